// The number-link generator: fixtures with known answers, then properties over random areas.
#include "modes/drawpuzzle/DrawPuzzleGenerator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_set>

namespace glintwork {
namespace {

using glint::Color32;
using G = DrawPuzzleGenerator;
using Point = G::Point;

const Color32 RED(220, 40, 50), BLUE(40, 90, 220), GREEN(30, 200, 60), CLEAR(0, 0, 0, 0);

// Rows from y = 0, entry x + y * w; '.' is transparent.
std::vector<Color32> Image(const std::vector<std::string>& rows) {
    // Any character other than r, b and g becomes transparent. The rows must be equally long, or
    // the index x + y * w no longer finds the right cell.
    std::vector<Color32> out;
    for (const auto& row : rows) {
        for (char c : row)
            out.push_back(c == 'r' ? RED : c == 'b' ? BLUE : c == 'g' ? GREEN : CLEAR);
    }
    return out;
}

std::vector<std::vector<Point>> PointsOf(std::vector<G::Strike>& strikes) {
    std::vector<std::vector<Point>> out;
    for (auto& s : strikes)
        out.push_back(s.points());
    return out;
}

TEST(DrawPuzzleGenerator, RandomStreamMatchesItsAnchors) {
    struct Case {
        uint32_t seed;
        std::vector<uint32_t> draws;
    };
    // The draws fit a xorshift step with shifts 13 left, 17 right and 5 left. From 2, the first
    // gives 2 + 16384 = 16386, the second adds nothing, and the third adds 64 + 524288, which
    // makes 540738. Shifts and XORs of 0 stay 0, which is why the random tests below force their
    // seeds odd.
    const Case cases[] = {
        {2, {540738u, 134253570u, 697882754u}},
        {0xD7EB4630u, {0x5A8E2D66u}},
        {0, {0, 0, 0}},  // a zero state never leaves 0
    };
    for (const auto& c : cases) {
        G::Random r(c.seed);
        for (uint32_t d : c.draws)
            EXPECT_EQ(r.Next(), d) << c.seed;
    }

    // Fraction and acceptance value are the draws' bits read as a binary fraction.
    G::Random a(2), b(2);
    // a and b start alike and have to use up the same number of draws to stay in step: one for a
    // Fraction, two for an Acceptance. Shifting out 9 bits leaves 23, so a Fraction lies in [0,
    // 1).
    for (int i = 0; i < 50; ++i) {
        const uint32_t s = a.Next();
        EXPECT_EQ(b.Fraction(), float(s >> 9) / float(1 << 23));
    }
    for (int i = 0; i < 50; ++i) {
        const uint32_t hi = a.Next(), lo = a.Next();
        // The two draws make 52 bits: the top 20 of hi, then a word in which the low 12 bits of hi
        // are XORed into the top of lo. Scaled by 2^-52 the value is always below 1.
        const uint64_t mantissa = (uint64_t(hi >> 12) << 32) | uint32_t((hi << 20) ^ lo);
        EXPECT_EQ(b.Acceptance(), std::ldexp(double(mantissa), -52));
    }
    G::Random bits(2);
    // A bit is the lowest bit of one draw. Both anchors are even, so both bits are false.
    EXPECT_EQ(bits.Bit(), (540738u & 1) != 0);
    EXPECT_EQ(bits.Bit(), (134253570u & 1) != 0);
}

TEST(DrawPuzzleGenerator, ParametersFollowTheLongestPath) {
    // All four values equal seq / 2 + 1 in whole numbers, for example 5 / 2 + 1 = 3. Starting
    // strikes are cut no longer than this, which leaves them room to grow.
    const std::map<int, int> maxCells = {{5, 3}, {8, 5}, {10, 6}, {12, 7}};
    for (auto [seq, cells] : maxCells)
        EXPECT_EQ(G::MaxCells(seq), cells) << seq;

    auto p = G::Init(10);
    EXPECT_DOUBLE_EQ(p.shortEnergy, 0.5);
    EXPECT_DOUBLE_EQ(p.noTurnEnergy, 0.12);
    EXPECT_DOUBLE_EQ(p.distanceEnergy, 0.1);
    EXPECT_FALSE(p.preferRange);
}

TEST(DrawPuzzleGenerator, StrikeEnergyRewardsLengthTurnsAndCloseEnds) {
    struct Case {
        int maxSeq;
        std::vector<Point> points;
        double energy;
    };
    // Lower energy is better. For the straight 6 at longest length 10, the turn term is 0.12 * (10
    // - 1 - 0) = 1.08, the distance term 0.1 * (5 - 1) = 0.4 and the shortness term 0.5 * (10 - 6)
    // = 2, in all 3.48. A single cell has distance 0, so its distance term is negative: 0.24 -
    // 0.05 + 1 = 1.19.
    const Case cases[] = {
        {10, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, 3.48},  // straight 6
        {5, {{0, 0}, {1, 0}, {2, 0}}, 0.79},
        {5, {{0, 0}}, 1.19},
        // Two turns, ends one apart: 0.06 * 2 + 0 + 0.25 * 1.
        {5, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.37},
    };
    for (const auto& c : cases) {
        auto p = G::Init(c.maxSeq);
        G::Strike s(&p, c.points);
        EXPECT_NEAR(s.energy(), c.energy, 1e-12) << s.ToString();
        // Asking for the energy computes and stores it, which clears the dirty flag. Edits set the
        // flag again.
        EXPECT_FALSE(s.dirty());
    }

    // A preferred length scales the shortness term only.
    auto p = G::Init(5);
    // Length 3 lies in the preferred range, so its shortness term of 0.5 is doubled and the total
    // goes from 0.79 to 1.29.
    p.preferRange = std::array<int, 2>{3, 4};
    p.preferFactor = 2;
    G::Strike s(&p, {{0, 0}, {1, 0}, {2, 0}});
    EXPECT_NEAR(s.energy(), 0.24 + 0.05 + 2 * 0.25 * 2, 1e-12);
}

TEST(DrawPuzzleGenerator, StrikeEditsKeepOrderAndSplitInside) {
    auto p = G::Init(10);
    G::Strike s(&p, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    // Called for its side effect: it clears the dirty flag, so that the clone starts clean and the
    // first edit can be seen to set the flag.
    s.energy();
    auto c = s.Clone();
    EXPECT_FALSE(c.dirty());
    EXPECT_NE(c.pointsList(), s.pointsList());

    // Taking off an end cell only shortens the strike, so no second strike comes back.
    EXPECT_FALSE(s.RemovePoint({0, 0}));
    EXPECT_TRUE(s.dirty());
    // Removing an inner cell splits the strike. The cells before it come back as a new strike,
    // those after it stay, and (2, 0) itself is in neither.
    auto before = s.RemovePoint({2, 0});
    ASSERT_TRUE(before);
    EXPECT_EQ(before->points(), (std::vector<Point>{{1, 0}}));
    EXPECT_EQ(s.points(), (std::vector<Point>{{3, 0}, {4, 0}}));
    EXPECT_THROW(s.RemovePoint({9, 9}), std::invalid_argument);
    // True adds the cell at the front, false at the back.
    s.AddPoint({2, 0}, true);
    s.AddPoint({5, 0}, false);
    EXPECT_EQ(s.points(), (std::vector<Point>{{2, 0}, {3, 0}, {4, 0}, {5, 0}}));
    EXPECT_EQ(c.length(), 5);  // the clone kept its own list
}

TEST(DrawPuzzleGenerator, CutsGoldens) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int maxSeq;
        std::vector<std::vector<Point>> rowCut, columnCut;
    };
    // Runs are cut from the low end into pieces of at most MaxCells, so 7 cells at longest length
    // 5 give 3, 3 and 1. A transparent cell or another colour ends a run. An empty column list
    // means the columns are not checked for that case.
    const Case cases[] = {
        {"three in a row", {"rrr"}, 5, {{{0, 0}, {1, 0}, {2, 0}}}, {{{0, 0}}, {{1, 0}}, {{2, 0}}}},
        {"run of 7", {"rrrrrrr"}, 5, {{{0, 0}, {1, 0}, {2, 0}}, {{3, 0}, {4, 0}, {5, 0}}, {{6, 0}}}, {}},
        {"gap and other colour", {"rr.rbr"}, 10, {{{0, 0}, {1, 0}}, {{3, 0}}, {{5, 0}}}, {}},
        {"column from y 0 upward",
         {"r", "r", "r", "r"},
         5,
         {{{0, 0}}, {{0, 1}}, {{0, 2}}, {{0, 3}}},
         {{{0, 0}, {0, 1}, {0, 2}}, {{0, 3}}}},
    };
    for (const auto& c : cases) {
        auto img = Image(c.rows);
        const G::Size size{int(c.rows[0].size()), int(c.rows.size())};
        auto p = G::Init(c.maxSeq);
        auto rows = G::CutRows(img, size, RED, G::MaxCells(c.maxSeq), &p);
        EXPECT_EQ(PointsOf(rows), c.rowCut) << c.name;
        if (!c.columnCut.empty()) {
            auto cols = G::CutColumns(img, size, RED, G::MaxCells(c.maxSeq), &p);
            EXPECT_EQ(PointsOf(cols), c.columnCut) << c.name;
        }
    }

    // Three in a row: 0.79 for the row against 3.57 for three singles.
    auto img = Image({"rrr"});
    auto p = G::Init(5);
    auto rows = G::CutRows(img, {3, 1}, RED, 3, &p);
    auto cols = G::CutColumns(img, {3, 1}, RED, 3, &p);
    double columnEnergy = 0;
    for (auto& s : cols)
        columnEnergy += s.energy();
    // Each single costs 1.19, so the columns come to 3 * 1.19. The lower sum decides which cut is
    // used as the start, here the row.
    EXPECT_NEAR(rows[0].energy(), 0.79, 1e-12);
    EXPECT_NEAR(columnEnergy, 3.57, 1e-12);
}

TEST(DrawPuzzleGenerator, SmallColoursSkipTheAnnealing) {
    // Three in a row keeps the row; a lone cell is a single; neither draws a random number.
    G::ResetId();
    auto img = Image({"rrr.", "...b"});
    G::Params stats;
    auto r = G::GenerateBoard(img, {4, 2}, 5, std::nullopt, 1.f, 7, &stats);
    // The grids are indexed [x][y]. unsolved carries the id at the two ends only, solved along the
    // whole path. The blue cell has no partner, so it becomes a single, without a path.
    ASSERT_EQ(r.paths.size(), 1u);
    const auto& pair = r.paths[0];
    EXPECT_EQ(pair.id, 1);
    EXPECT_EQ(pair.len, 3);
    EXPECT_EQ(r.unsolved[0][0], 1);
    EXPECT_EQ(r.unsolved[1][0], 0);
    EXPECT_EQ(r.unsolved[2][0], 1);
    EXPECT_EQ(r.solved[1][0], 1);
    EXPECT_EQ(r.singles, (std::vector<Point>{{3, 1}}));
    // Both colours are skipped, since red has 3 cells and blue has 1, both under the 4 needed for
    // annealing. Without annealing there are no moves to accept or reject.
    EXPECT_EQ(stats.skipCount, 2);
    EXPECT_EQ(stats.singleCount, 1);
    EXPECT_EQ(stats.accept + stats.reject, 0);
    EXPECT_EQ(stats.moves, 0);

    // Nothing opaque: empty grids and lists.
    auto none = G::GenerateBoard(Image({"..", ".."}), {2, 2}, 5, std::nullopt, 1.f, 7);
    EXPECT_TRUE(none.paths.empty());
    EXPECT_TRUE(none.singles.empty());
    EXPECT_EQ(none.solved, (G::Grid{{0, 0}, {0, 0}}));

    // Fewer colours than cells are refused rather than read past the end.
    EXPECT_THROW(G::GenerateBoard(Image({"rrr"}), {2, 2}, 5, std::nullopt, 1.f, 7), std::invalid_argument);

    // Alpha 29 is transparent, 30 is a colour.
    std::vector<Color32> edge = {{9, 9, 9, 29}, {9, 9, 9, 29}, {9, 9, 9, 30}, {9, 9, 9, 30}};
    auto e = G::GenerateBoard(edge, {4, 1}, 5, std::nullopt, 1.f, 7);
    ASSERT_EQ(e.paths.size(), 1u);
    EXPECT_EQ(e.paths[0].positions->front(), Point(2, 0));
}

TEST(DrawPuzzleGenerator, PairRecords) {
    // FromData: ends first, then the inner cells.
    const int data[] = {0, 2, 2, 0, 1, 2, 1, 1, 2, 1};
    auto d = G::Pair::FromData(data, 4);
    EXPECT_EQ(d.len, 5);
    EXPECT_EQ(d.id, 4);
    EXPECT_EQ(*d.positions, (std::vector<Point>{{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}));
    EXPECT_EQ(d.ToString(), "(id:4,len:5,0-2 2-0 pos:(0, 2),(1, 2),(1, 1),(2, 1),(2, 0))");

    // Clone moves ends and positions into a new list.
    const int line[] = {0, 1, 2, 1, 1, 1};
    auto src = G::Pair::FromData(line, 9);
    // The offset is added to every cell: (0, 1) becomes (3, 7) and (2, 1) becomes (5, 7). The
    // clone must have its own list, or moving it would move the source too.
    auto moved = src.Clone({3, 6});
    EXPECT_EQ((std::array{moved.x1, moved.y1, moved.x2, moved.y2}), (std::array{3, 7, 5, 7}));
    EXPECT_EQ(moved.id, 9);
    EXPECT_EQ(moved.len, 3);
    EXPECT_FALSE(moved.showNumber);
    EXPECT_NE(moved.positions, src.positions);
    EXPECT_EQ(*moved.positions, (std::vector<Point>{{3, 7}, {4, 7}, {5, 7}}));
    EXPECT_EQ(*src.positions, (std::vector<Point>{{0, 1}, {1, 1}, {2, 1}}));

    // IsSame: either direction, but not another order of the same cells.
    struct Same {
        std::vector<Point> path;
        bool same;
    };
    // The third path has the same cells and ends but swaps two inner ones. The fourth stops one
    // cell short.
    const Same sames[] = {
        {{{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, true},
        {{{2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, true},
        {{{0, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 0}}, false},
        {{{0, 2}, {1, 2}, {1, 1}, {2, 1}}, false},
    };
    for (const auto& s : sames)
        EXPECT_EQ(d.IsSame(s.path), s.same);

    // Equal by value, the positions list by identity; the hash follows.
    G::Pair a(0, 0, 1, 0, 1, 2), b(0, 0, 1, 0, 1, 2);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<G::Pair>{}(a), std::hash<G::Pair>{}(b));
    // Pairs compare the pointer to the positions, not the cells, so two pairs with equal cells in
    // separate lists differ. IsSame is the way to compare the cells.
    a.positions = std::make_shared<G::Points>(G::Points{{0, 0}, {1, 0}});
    EXPECT_NE(a, b);
    b.positions = std::make_shared<G::Points>(*a.positions);
    EXPECT_NE(a, b);  // same cells, another list
    b.positions = a.positions;
    EXPECT_EQ(a, b);
    b.showNumber = true;
    EXPECT_NE(a, b);
    EXPECT_EQ(std::optional<G::Pair>(), std::optional<G::Pair>());  // two absent pairs

    const int list[] = {1, 2, 3, 2, 7, 3};
    auto l = G::Pair::FromList(list);
    EXPECT_EQ(l, G::Pair(1, 2, 3, 2, 7, 3));
    // (3, 2) is the second end. (2, 2) lies between the ends and does not match.
    EXPECT_TRUE(l.MatchEndPoint({3.f, 2.f}));
    EXPECT_FALSE(l.MatchEndPoint({2.f, 2.f}));
    auto path = std::make_shared<G::Points>(G::Points{{4, 4}, {4, 5}});
    auto fp = G::Pair::FromPath(path, 3, true);
    EXPECT_TRUE(fp.showNumber);
    // FromPath shares the list it is given, unlike Clone, so a later change to path would show in
    // the pair too. The length comes from the list.
    EXPECT_EQ(fp.positions, path);
    EXPECT_EQ(fp.len, 2);
}

TEST(DrawPuzzleGenerator, IdsRestartAtOneAndAscend) {
    auto img = Image({"rrrrr", "rrbbb", "rrbbb", "ggggg", "ggrrr"});
    G::ResetId();
    auto first = G::GenerateBoard(img, {5, 5}, 5, std::nullopt, 1.f, 3);
    ASSERT_FALSE(first.paths.empty());
    EXPECT_EQ(first.paths.front().id, 1);
    // The id counter lives on between boards until ResetId. If the first board used ids 1 to n,
    // the second one starts at n + 1 even with the same image and seed.
    auto second = G::GenerateBoard(img, {5, 5}, 5, std::nullopt, 1.f, 3);
    EXPECT_EQ(second.paths.front().id, int(first.paths.size()) + 1);
    G::ResetId();
    auto third = G::GenerateBoard(img, {5, 5}, 5, std::nullopt, 1.f, 3);
    EXPECT_EQ(third.paths.front().id, 1);
}

// --- Properties over random areas ---

struct Area {
    int w, h;
    std::vector<Color32> image;
};

Area RandomArea(std::mt19937& rng) {
    // The last colour has alpha 30, the lowest that still counts as a colour, while the
    // transparent cells get 0 to 29. Both sides of the limit are thus tried at random.
    const Color32 palette[] = {RED, BLUE, GREEN, {200, 200, 0, 30}};
    // Sides run from 1 to 8, so single cells and single lines come up too. The braces fix that the
    // width is drawn before the height, and plain remainders are used on the draws, so a given
    // seed yields the same areas everywhere.
    Area a{int(rng() % 8) + 1, int(rng() % 8) + 1, {}};
    const int colours = int(rng() % 4) + 1;
    const int transparentShare = int(rng() % 3);  // 0, 1 or 2 in 8
    for (int i = 0; i < a.w * a.h; ++i) {
        if (int(rng() % 8) < transparentShare)
            a.image.push_back(Color32(5, 5, 5, uint8_t(rng() % 30)));
        else
            a.image.push_back(palette[rng() % colours]);
    }
    return a;
}

// Leaves out the ids, which go on counting from one board to the next. Two runs can so be compared
// by their cells alone.
std::vector<std::vector<Point>> Strikes(const G::Result& r) {
    std::vector<std::vector<Point>> out;
    for (const auto& p : r.paths)
        out.push_back(*p.positions);
    return out;
}

TEST(DrawPuzzleGenerator, PropertiesOverRandomAreas) {
    std::mt19937 rng(20261227);
    const int seqs[] = {5, 8, 10, 12};
    for (int round = 0; round < 300; ++round) {
        const Area a = RandomArea(rng);
        const int maxSeq = seqs[rng() % 4];
        // The lowest bit is set so that the seed is never 0, from which the generator would draw
        // only zeros.
        const uint32_t seed = uint32_t(rng()) | 1u;
        SCOPED_TRACE(testing::Message() << "round " << round << " " << a.w << "x" << a.h << " maxSeq " << maxSeq
                                        << " seed " << seed);
        G::ResetId();
        const auto r = G::GenerateBoard(a.image, {a.w, a.h}, maxSeq, std::nullopt, 1.f, seed);

        // The expected grids are built again from the paths alone. uses counts how many paths and
        // singles hold a cell.
        G::Grid solved(a.w, std::vector<int>(a.h, 0)), unsolved = solved, uses = solved;
        int lastId = 0;
        for (const auto& p : r.paths) {
            EXPECT_EQ(p.id, lastId + 1);  // one thread: ids run 1, 2, 3, ...
            lastId = p.id;
            ASSERT_TRUE(p.positions);
            EXPECT_EQ(p.len, int(p.positions->size()));
            // Strikes of one cell are reported as singles, so a path has at least two.
            EXPECT_GE(p.len, 2);
            EXPECT_LE(p.len, maxSeq);
            EXPECT_EQ(p.positions->front(), Point(p.x1, p.y1));
            EXPECT_EQ(p.positions->back(), Point(p.x2, p.y2));
            for (Point q : *p.positions) {
                solved[q.x][q.y] = p.id;
                ++uses[q.x][q.y];
            }
            unsolved[p.x1][p.y1] = p.id;
            unsolved[p.x2][p.y2] = p.id;
        }
        for (Point s : r.singles)
            ++uses[s.x][s.y];
        EXPECT_EQ(r.solved, solved);
        EXPECT_EQ(r.unsolved, unsolved);
        for (int x = 0; x < a.w; ++x) {
            for (int y = 0; y < a.h; ++y) {
                // At most one, not exactly one: a split inside a strike during the annealing drops
                // the cell it splits at, and that cell may stay in no path and no single.
                EXPECT_LE(uses[x][y], 1) << x << "," << y;
                if (a.image[x + y * a.w].a < 30) {
                    EXPECT_EQ(uses[x][y], 0) << x << "," << y;
                }
            }
        }

        // The same seed gives the same strikes and singles.
        const auto again = G::GenerateBoard(a.image, {a.w, a.h}, maxSeq, std::nullopt, 1.f, seed);
        EXPECT_EQ(Strikes(again), Strikes(r));
        EXPECT_EQ(again.singles, r.singles);
    }
}

// The annealing as the rules state it: the whole list is copied before every move and put back
// when the move is rejected. The generator undoes only what a move touched; both must agree
// draw for draw, so every strike must come out the same.
struct RefStrike {
    std::vector<Point> pts;
};

// m is the longest length allowed. A turn is counted where one step keeps x and the next does not,
// or the other way round. The results are compared exactly and a last-bit difference could tip an
// acceptance, so keep the order of the arithmetic.
double RefEnergy(const RefStrike& s, int m) {
    const double x = m * 0.01;
    const int l = int(s.pts.size());
    int turns = 0;
    for (int i = 2; i < l; ++i)
        turns += (s.pts[i - 1].x == s.pts[i].x) != (s.pts[i - 2].x == s.pts[i - 1].x);
    const int dist = std::abs(s.pts.front().x - s.pts.back().x) + std::abs(s.pts.front().y - s.pts.back().y);
    return x * 1.2 * (m - 1 - turns) + x * (dist - 1) + 1.0 * (x * 5) * (m - l);
}

std::vector<std::vector<Point>> RefAnneal(const std::vector<std::vector<Point>>& start, int m, uint32_t seed,
                                          const std::function<bool(Point)>& has) {
    std::vector<RefStrike> list;
    for (const auto& s : start)
        list.push_back({s});
    auto sum = [&](const std::vector<RefStrike>& l) {
        double e = 0;
        for (const auto& s : l)
            e += RefEnergy(s, m);
        return e;
    };
    G::Random rnd(seed);
    // The temperature falls by 1/256 after each sweep. The last of the 256 sweeps still runs at
    // 1/256, so the division by t below never meets 0.
    double t = 1.0;
    for (int sweep = 0; sweep < 256; ++sweep) {
        // The size is read anew for each move, since moves add strikes by splitting and remove
        // emptied ones.
        for (size_t mv = 0; mv < list.size(); ++mv) {
            const size_t idx = size_t(std::floor(rnd.Fraction() * float(list.size())));
            // A full strike costs the one draw that chose it and nothing more. Every early
            // continue here has to leave out the same draws as the generator, or all later moves
            // differ.
            if (int(list[idx].pts.size()) >= m)
                continue;
            const auto backup = list;
            const double e0 = sum(list);
            // Axis, direction and end are drawn in this order, one draw each, before it is known
            // whether the move is possible.
            const bool hor = rnd.Bit();
            const int sign = rnd.Bit() ? 1 : -1;
            bool head = rnd.Bit();
            const Point step = hor ? Point{sign, 0} : Point{0, sign};
            auto& s = list[idx].pts;
            Point target = (head ? s.front() : s.back()) + step;
            // If the chosen end cannot go that way, the other end tries the same step. If neither
            // can, the move ends without an acceptance draw.
            if (!has(target)) {
                target = (head ? s.back() : s.front()) + step;
                head = !head;
                if (!has(target))
                    continue;
            }
            // The list size stands for "no other strike holds the target".
            size_t o = list.size();
            for (size_t j = 0; j < list.size(); ++j)
                if (j != idx && std::find(list[j].pts.begin(), list[j].pts.end(), target) != list[j].pts.end())
                    o = j;
            auto grow = [&] {
                if (head)
                    s.insert(s.begin(), target);
                else
                    s.push_back(target);
            };
            if (o == list.size()) {
                // A strike may not take a cell it already holds, as it would cross itself.
                // Otherwise the target is a cell dropped by an earlier split and can be picked up.
                if (std::find(s.begin(), s.end(), target) != s.end())
                    continue;
                grow();
            } else {
                auto& op = list[o].pts;
                auto k = std::find(op.begin(), op.end(), target) - op.begin();
                // The end cell of another strike simply changes owner. grow has to run before the
                // erase, because erasing an emptied strike shifts the list and s refers into it.
                if (k == 0 || k == std::ptrdiff_t(op.size()) - 1) {
                    op.erase(op.begin() + k);
                    grow();
                    if (op.empty())
                        list.erase(list.begin() + std::ptrdiff_t(o));
                } else {
                    // An inner cell splits the other strike: of 5 cells with k = 2, the first two
                    // go to the end of the list and the last two stay in place. Both parts hold at
                    // least one cell. The target is dropped and the moving strike does not grow.
                    RefStrike before{{op.begin(), op.begin() + k}};
                    op.erase(op.begin(), op.begin() + k + 1);
                    list.push_back(before);
                }
            }
            // A move that lowers the energy gives p above 1 and always passes, yet the acceptance
            // is still drawn. A rise of 0.5 passes with about 0.61 at t = 1 and hardly ever at t =
            // 1/256.
            const double p = std::exp(-(sum(list) - e0) / t);
            if (!(rnd.Acceptance() < p))
                list = backup;
        }
        t -= 1.0 / 256;
    }
    std::vector<std::vector<Point>> out;
    for (const auto& s : list)
        out.push_back(s.pts);
    return out;
}

TEST(DrawPuzzleGenerator, AnnealingEqualsWholeListCopies) {
    std::mt19937 rng(77);
    for (int round = 0; round < 40; ++round) {
        const Area a = RandomArea(rng);
        const int maxSeq = (round % 2) ? 5 : 12;
        const uint32_t seed = uint32_t(rng()) | 1u;
        // One colour at a time, as the generator runs them.
        const auto r = G::GenerateBoard(a.image, {a.w, a.h}, maxSeq, std::nullopt, 1.f, seed);
        std::vector<std::vector<Point>> expected;
        // Colours are taken in the order in which the image first shows them, which must match the
        // order of the paths, as the lists are compared in order.
        std::set<uint32_t> done;
        for (const Color32 c : a.image) {
            const uint32_t key = uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
            if (c.a < 30 || !done.insert(key).second)
                continue;
            auto has = [&](Point p) {
                // The bounds are checked before the index, because x = -1 would otherwise read a
                // cell of the row before.
                return p.x >= 0 && p.y >= 0 && p.x < a.w && p.y < a.h && a.image[p.x + p.y * a.w] == c;
            };
            // The strikes keep a pointer to these parameters, so they have to live as long as rows
            // and cols.
            auto params = G::Init(maxSeq);
            auto rows = G::CutRows(a.image, {a.w, a.h}, c, G::MaxCells(maxSeq), &params);
            auto cols = G::CutColumns(a.image, {a.w, a.h}, c, G::MaxCells(maxSeq), &params);
            double er = 0, ec = 0, cells = 0;
            for (auto& s : rows)
                er += s.energy(), cells += s.length();
            for (auto& s : cols)
                ec += s.energy();
            // The columns must be strictly better, so a tie goes to the rows.
            auto start = ec < er ? PointsOf(cols) : PointsOf(rows);
            // Each colour starts a new random stream from the same seed, so what one colour draws
            // does not affect the next.
            auto strikes = cells < 4 ? start : RefAnneal(start, maxSeq, seed, has);
            for (auto& s : strikes)
                if (s.size() > 1)
                    expected.push_back(s);
        }
        EXPECT_EQ(Strikes(r), expected) << "round " << round;
    }
}

}  // namespace
}  // namespace glintwork
