/*
 * Splits the equally coloured cells of an image into strikes, which are paths of side-by-side
 * cells, and returns them as numbered pairs with a solved and an unsolved grid. GenerateBoard
 * takes the colours one at a time: it cuts the cells into straight pieces by rows and by columns,
 * keeps the cut with less energy and improves it by simulated annealing. The annealing lets
 * strikes take cells from each other and undoes moves it does not accept. Strikes cache their
 * energy, and one set of parameters and counters is shared by a whole call.
 */
#include "modes/drawpuzzle/DrawPuzzleGenerator.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <unordered_set>

namespace glintwork {

using Point = DrawPuzzleGenerator::Point;
using Points = DrawPuzzleGenerator::Points;
using Strike = DrawPuzzleGenerator::Strike;
using Pair = DrawPuzzleGenerator::Pair;

// Shared by all calls and raised before use, so the first id is 1 and 0 in the grids can mean no
// path.
std::atomic<int> DrawPuzzleGenerator::id_{0};

namespace {

// Alpha is part of the value, so two cells that differ only in alpha count as different colours.
uint32_t Pack(glint::Color32 c) {
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}

// True for cells that share a side. A diagonal gives 2 and the same cell gives 0, so both are
// refused.
bool IsNeighbour(Point a, Point b) {
    return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1;
}

// Any changing value serves as a seed; 100-nanosecond ticks like a date-time clock.
uint32_t ClockSeed() {
    auto ticks = std::chrono::system_clock::now().time_since_epoch().count() / 100;
    return static_cast<uint32_t>(ticks);
}

std::string PointText(Point p) {
    return fmt::format("({}, {})", p.x, p.y);
}

std::string JoinPoints(const Points* points) {
    std::string out;
    if (!points)
        return out;
    for (size_t i = 0; i < points->size(); ++i) {
        if (i)
            out += ',';
        out += PointText((*points)[i]);
    }
    return out;
}

// One colour of one area: its cells, the cuts, the annealing and the output.
class ColourRun {
public:
    ColourRun(std::span<const glint::Color32> image, DrawPuzzleGenerator::Size size, glint::Color32 colour,
              DrawPuzzleGenerator::Params& params)
        : image_(image), size_(size), colour_(Pack(colour)), params_(params) {}

    // The bounds are tested first, because Move asks about cells just outside the image.
    bool Has(Point p) const {
        return p.x >= 0 && p.x < size_.width && p.y >= 0 && p.y < size_.height &&
               Pack(image_[size_t(p.x) + size_t(p.y) * size_t(size_.width)]) == colour_;
    }

    // The temperature starts at 1 and falls by 1 / SWEEPS after each sweep, so the last sweep
    // still runs at about 1 / SWEEPS and Move does not divide by zero. The same seed and list give
    // the same result.
    void Anneal(std::vector<Strike>& list, uint32_t seed) {
        DrawPuzzleGenerator::Random random(seed);
        double t = 1.0;
        for (int sweep = 0; sweep < DrawPuzzleGenerator::SWEEPS; ++sweep) {
            // The count is read again before every move: moves add and remove strikes.
            for (size_t m = 0; m < list.size(); ++m)
                Move(list, random, t);
            t -= 1.0 / DrawPuzzleGenerator::SWEEPS;
        }
    }

private:
    static double Energy(std::vector<Strike>& list) {
        double e = 0;
        for (auto& s : list)
            e += s.energy();
        return e;
    }

    // A rejected move touched at most two strikes, removed one or appended one: those are put
    // back instead of restoring a copy of the whole list, which gives the same list.
    void Move(std::vector<Strike>& list, DrawPuzzleGenerator::Random& random, double t) {
        // Counts attempts, including those that return early, so moves can exceed accept plus
        // reject.
        ++params_.moves;
        const float n = static_cast<float>(list.size());
        // The fraction is below 1, and the min keeps the index in range. The list is not empty
        // here, since Anneal calls Move only while m < list.size(). The order of the random draws
        // in this method is part of the result: changing it changes the puzzle a seed gives.
        size_t idx = static_cast<size_t>(std::floor(random.Fraction() * n));
        idx = std::min(idx, list.size() - 1);
        // A strike at the limit may not grow; any other gains at most one cell in a move, so none
        // passes the limit here.
        if (list[idx].length() >= params_.maxSequence)
            return;
        const double e0 = Energy(list);

        const bool horizontal = random.Bit();
        const int sign = random.Bit() ? 1 : -1;
        bool head = random.Bit();
        const Point step = horizontal ? Point{sign, 0} : Point{0, sign};

        // This reference is good only until the list changes: appending or erasing below can move
        // the strikes, which is why the undo goes through list[idx].
        Strike& s = list[idx];
        Point target = (head ? s.first() : s.last()) + step;
        if (!Has(target)) {
            // The drawn end has no cell of this colour in that direction, so the other end tries
            // the same direction, and head flips to match.
            target = (head ? s.last() : s.first()) + step;
            head = !head;
            if (!Has(target))
                return;
        }
        // The list's size stands for no other strike holding the target.
        size_t other = list.size();
        for (size_t j = 0; j < list.size(); ++j) {
            if (j != idx && list[j].Contains(target)) {
                other = j;
                break;
            }
        }
        // The target lies in the strike itself; taking it would make the path cross its own cells.
        if (other == list.size() && s.Contains(target))
            return;

        // Saved before any change. Only the strike itself and the one holding the target can be
        // altered.
        savedS_.CopyFrom(s);
        bool appended = false;
        bool erased = false;
        if (other == list.size()) {
            s.AddPoint(target, head);
        } else {
            savedO_.CopyFrom(list[other]);
            auto split = list[other].RemovePoint(target);
            if (!split) {
                s.AddPoint(target, head);
                // The target was that strike's only cell. An empty strike must leave the list, as
                // it would still add energy to the sum.
                if (list[other].length() == 0) {
                    erasedO_.emplace(std::move(list[other]));
                    list.erase(list.begin() + std::ptrdiff_t(other));
                    erased = true;
                }
            } else {
                list.push_back(std::move(*split));
                appended = true;
            }
        }

        // Less or equal energy gives p >= 1, which the draw below 1 always accepts. A rise of 0.5
        // at temperature 0.5 passes with exp(-1), about 0.37, and the same rise at 0.1 with
        // exp(-5), about 0.007.
        const double e1 = Energy(list);
        const double p = std::exp(-(e1 - e0) / t);
        if (random.Acceptance() < p) {
            ++params_.accept;
            return;
        }
        // The list's length is restored before anything is read by index. Only then do idx and
        // other point at the same strikes as at the start, and only then does comparing other with
        // the size tell again whether a second strike was involved.
        ++params_.reject;
        if (appended)
            list.pop_back();
        if (erased) {
            list.insert(list.begin() + std::ptrdiff_t(other), std::move(*erasedO_));
            erasedO_.reset();
        }
        if (other != list.size())
            list[other].CopyFrom(savedO_);
        list[idx].CopyFrom(savedS_);
    }

    std::span<const glint::Color32> image_;
    DrawPuzzleGenerator::Size size_;
    uint32_t colour_;
    DrawPuzzleGenerator::Params& params_;
    // Declared after params_ because the initialisers take its address, and members are set up in
    // the order of declaration. Kept as members so that their storage is reused from move to move.
    Strike savedS_{&params_};
    Strike savedO_{&params_};
    std::optional<Strike> erasedO_;
};

// Walks each row or column and ends a piece at a gap or when it holds maxCells. With maxCells 3, a
// run of 7 cells gives pieces of 3, 3 and 1.
std::vector<Strike> Cut(std::span<const glint::Color32> image, DrawPuzzleGenerator::Size size, glint::Color32 colour,
                        int maxCells, const DrawPuzzleGenerator::Params* params, bool rows) {
    const uint32_t c = Pack(colour);
    const int outer = rows ? size.height : size.width;
    const int inner = rows ? size.width : size.height;
    std::vector<Strike> out;
    for (int o = 0; o < outer; ++o) {
        Strike strike(params);
        Point previous = DrawPuzzleGenerator::INVALID_POINT;
        for (int i = 0; i < inner; ++i) {
            const Point p = rows ? Point{i, o} : Point{o, i};
            if (Pack(image[size_t(p.x) + size_t(p.y) * size_t(size.width)]) != c)
                continue;
            if (previous != DrawPuzzleGenerator::INVALID_POINT && !IsNeighbour(previous, p)) {
                out.push_back(std::move(strike));
                strike = Strike(params);
            }
            strike.AddPoint(p, false);
            if (strike.length() == maxCells) {
                out.push_back(std::move(strike));
                strike = Strike(params);
                // The piece in hand is empty now. Forgetting the previous cell keeps a gap right
                // after a full piece from pushing that empty strike.
                previous = DrawPuzzleGenerator::INVALID_POINT;
            } else {
                previous = p;
            }
        }
        if (strike.length() > 0)
            out.push_back(std::move(strike));
    }
    return out;
}

// Takes the list as mutable because energy() stores what it computes.
double SumEnergy(std::vector<Strike>& list) {
    double e = 0;
    for (auto& s : list)
        e += s.energy();
    return e;
}

}  // namespace

// --- Random ---

uint32_t DrawPuzzleGenerator::Random::Next() {
    // A xorshift step. Zero would map to itself for ever, so the state must not be zero.
    uint32_t s = state_;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    state_ = s;
    return s;
}

float DrawPuzzleGenerator::Random::Fraction() {
    // Puts 23 random bits into the mantissa of a float between 1 and 2, then subtracts 1, giving a
    // value from 0 up to but not including 1. A draw of 0x80000000 gives 1.5 - 1 = 0.5.
    const uint32_t bits = (127u << 23) | (Next() >> 9);
    return std::bit_cast<float>(bits) - 1.0f;
}

bool DrawPuzzleGenerator::Random::Bit() {
    return (Next() & 1u) != 0;
}

// The same method with 52 bits for a double. It uses up two draws, and their order matters for
// repeating a result.
double DrawPuzzleGenerator::Random::Acceptance() {
    const uint32_t a = Next();
    const uint32_t b = Next();
    const uint64_t bits = (uint64_t(1023) << 52) | (uint64_t(a >> 12) << 32) | uint64_t((a << 20) ^ b);
    return std::bit_cast<double>(bits) - 1.0;
}

// --- Strike ---

Strike::Strike(const Params* params) : params_(params), points_(std::make_shared<Points>()) {}

Strike::Strike(const Params* params, Points points)
    : params_(params), points_(std::make_shared<Points>(std::move(points))) {}

// Recomputes only after a change, so summing a list costs real work just for the strikes a move
// touched. Code that alters the cells must set dirty_.
double Strike::energy() {
    return dirty_ ? CalculateEnergy() : energy_;
}

// Lower is better: turns and length lower the energy, ends far apart raise it. With Init(10) the
// weights are 0.12, 0.1 and 0.5, so a straight strike of 3 cells costs 0.12 * 9 + 0.1 * 1 + 0.5 *
// 7 = 4.68, and one with a corner costs 0.12 * 8 + 0.1 + 3.5 = 4.56.
double Strike::CalculateEnergy() {
    const Points& p = *points_;
    const int m = params_->maxSequence;
    const int l = length();
    int turns = 0;
    for (int i = 2; i < l; ++i) {
        // A step is vertical when x stays the same; a turn is a vertical step next to a horizontal
        // one. Fewer than 3 cells cannot turn.
        const bool into = p[i - 1].x == p[i].x;
        const bool before = p[i - 2].x == p[i - 1].x;
        if (into != before)
            ++turns;
    }
    const int distance = l > 0 ? std::abs(first().x - last().x) + std::abs(first().y - last().y) : 0;
    double f = 1;
    // Both ends of the range are included. The factor scales only the term for missing length.
    if (params_->preferRange && (*params_->preferRange)[0] <= l && l <= (*params_->preferRange)[1])
        f = params_->preferFactor;
    energy_ = params_->noTurnEnergy * (m - 1 - turns) + params_->distanceEnergy * (distance - 1) +
              f * params_->shortEnergy * (m - l);
    dirty_ = false;
    return energy_;
}

// Does not check that p touches the chosen end; the caller must see to that, as Move and Cut do.
void Strike::AddPoint(Point p, bool head) {
    if (head)
        points_->insert(points_->begin(), p);
    else
        points_->push_back(p);
    dirty_ = true;
}

// Removing an end cell shortens the strike and returns nothing; a strike of one cell becomes
// empty, which the caller has to handle. Removing an inner cell splits it: from A, B, C, D, E
// without C, the result is A, B and this strike keeps D, E.
std::optional<Strike> Strike::RemovePoint(Point p) {
    Points& pts = *points_;
    auto it = std::find(pts.begin(), pts.end(), p);
    if (it == pts.end())
        throw std::invalid_argument("no such point");
    dirty_ = true;
    if (it == pts.begin()) {
        pts.erase(it);
        return std::nullopt;
    }
    if (it + 1 == pts.end()) {
        pts.pop_back();
        return std::nullopt;
    }
    // The front part is copied before the erase, which invalidates the iterator and drops those
    // cells.
    Strike before(params_, Points(pts.begin(), it));
    pts.erase(pts.begin(), it + 1);
    return before;
}

bool Strike::Contains(Point p) const {
    return std::find(points_->begin(), points_->end(), p) != points_->end();
}

Strike Strike::Clone() const {
    Strike c(params_, *points_);
    c.energy_ = energy_;
    c.dirty_ = dirty_;
    return c;
}

// Writes into the existing vector and reuses its memory. The parameters pointer is left as it is,
// so both strikes should belong to the same run.
void Strike::CopyFrom(const Strike& other) {
    *points_ = *other.points_;
    energy_ = other.energy_;
    dirty_ = other.dirty_;
}

std::string Strike::ToString() {
    return fmt::format("length:{}, energy:{}, points:{}", length(), energy(), JoinPoints(points_.get()));
}

// --- Pair ---

Pair::Pair(int x1_, int y1_, int x2_, int y2_, int id_, int len_)
    : x1(x1_), y1(y1_), x2(x2_), y2(y2_), id(id_), len(len_) {}

Pair Pair::FromStrike(const Strike& strike, int id) {
    Pair p(strike.first().x, strike.first().y, strike.last().x, strike.last().y, id, strike.length());
    p.positions = strike.pointsList();
    return p;
}

// The data holds both ends first and then the cells between them, as x, y pairs. Eight numbers
// give (8 - 4) / 2 + 2 = 4 cells. At least four numbers are required; a single left-over number at
// the end is ignored, in the length as well.
Pair Pair::FromData(std::span<const int> data, int id) {
    const int n = static_cast<int>(data.size());
    Pair p(data[0], data[1], data[2], data[3], id, (n - 4) / 2 + 2);
    auto positions = std::make_shared<Points>();
    positions->push_back({p.x1, p.y1});
    for (int i = 4; i + 1 < n; i += 2)
        positions->push_back({data[i], data[i + 1]});
    positions->push_back({p.x2, p.y2});
    p.positions = std::move(positions);
    return p;
}

// The path must not be empty, as its first and last cells become the ends. The vector is shared,
// not copied, so later changes by another owner show in the pair.
Pair Pair::FromPath(std::shared_ptr<Points> path, int id, bool showNumber) {
    const Points& cells = *path;
    Pair p(cells.front().x, cells.front().y, cells.back().x, cells.back().y, id, static_cast<int>(cells.size()));
    p.showNumber = showNumber;
    p.positions = std::move(path);
    return p;
}

// Expects six numbers: both ends, the id and the length. The cells of the path are not filled in.
Pair Pair::FromList(std::span<const int> list) {
    return Pair(list[0], list[1], list[2], list[3], list[4], list[5]);
}

Pair Pair::Clone(Point offset) const {
    Pair p(x1 + offset.x, y1 + offset.y, x2 + offset.x, y2 + offset.y, id, len);
    // The clone gets its own vector, so it can be changed without affecting the source; a source
    // without cells yields an empty vector here.
    p.positions = std::make_shared<Points>();
    if (positions) {
        p.positions->reserve(positions->size());
        for (Point q : *positions)
            p.positions->push_back(q + offset);
    }
    return p;
}

// A path drawn from either end counts: A, B, C matches C, B, A. A pair without cells matches
// nothing.
bool Pair::IsSame(std::span<const Point> path) const {
    if (!positions || positions->size() != path.size())
        return false;
    return std::equal(path.begin(), path.end(), positions->begin()) ||
           std::equal(path.begin(), path.end(), positions->rbegin());
}

// The comparison is exact, so the point must already be rounded to whole cells; 2.5 matches no
// end.
bool Pair::MatchEndPoint(glint::Vector2 point) const {
    return (point.x == float(x1) && point.y == float(y1)) || (point.x == float(x2) && point.y == float(y2));
}

std::string Pair::ToString() const {
    return fmt::format("(id:{},len:{},{}-{} {}-{} pos:{})", id, len, x1, y1, x2, y2, JoinPoints(positions.get()));
}

// positions is compared as a pointer: two pairs with equal cells in separate vectors are not
// equal. IsSame compares the cells themselves.
bool Pair::Equals(const Pair& other) const {
    return x1 == other.x1 && y1 == other.y1 && x2 == other.x2 && y2 == other.y2 && id == other.id && len == other.len &&
           showNumber == other.showNumber && positions == other.positions;
}

// Mixes the same fields as Equals, the pointer included, so equal pairs get equal hashes. A field
// added to one belongs in the other.
std::size_t Pair::GetHashCode() const {
    std::size_t h = 17;
    auto mix = [&h](std::size_t v) { h = h * 31 + v; };
    for (int v : {x1, y1, x2, y2, id, len})
        mix(std::hash<int>{}(v));
    mix(std::hash<bool>{}(showNumber));
    mix(std::hash<const void*>{}(positions.get()));
    return h;
}

// --- The generator ---

void DrawPuzzleGenerator::ResetId() {
    id_.store(0);
}

// The weights grow with the longest allowed sequence: for 10, x is 0.1, which gives 0.5 for
// shortness, 0.12 for missing turns and 0.1 for distance.
DrawPuzzleGenerator::Params DrawPuzzleGenerator::Init(int maxSequence) {
    Params p;
    p.maxSequence = maxSequence;
    const double x = maxSequence * 0.01;
    p.shortEnergy = x * 5;
    p.noTurnEnergy = x * 1.2;
    p.distanceEnergy = x;
    return p;
}

// The first cut stays shorter than the limit to leave strikes room to grow: a limit of 10 gives
// pieces of up to 6 cells, 12 gives 7 (from 7.2).
int DrawPuzzleGenerator::MaxCells(int maxSeq) {
    // Single precision as the stored numbers were made; nearbyint rounds halves to even.
    const float product = static_cast<float>(maxSeq) * 0.6f;
    return static_cast<int>(std::nearbyint(product));
}

std::vector<Strike> DrawPuzzleGenerator::CutRows(std::span<const glint::Color32> image, Size size,
                                                 glint::Color32 colour, int maxCells, const Params* params) {
    return Cut(image, size, colour, maxCells, params, true);
}

std::vector<Strike> DrawPuzzleGenerator::CutColumns(std::span<const glint::Color32> image, Size size,
                                                    glint::Color32 colour, int maxCells, const Params* params) {
    return Cut(image, size, colour, maxCells, params, false);
}

DrawPuzzleGenerator::Result DrawPuzzleGenerator::GenerateBoard(std::span<const glint::Color32> image, Point dimen,
                                                               int maxSeq,
                                                               std::optional<std::array<int, 2>> preferRange,
                                                               float preferFactor, uint32_t seed, Params* diagnostics) {
    const Size size{dimen.x, dimen.y};
    // The strikes keep a pointer to this object, so it has to outlive the lists made below.
    Params params = Init(maxSeq);
    // A range that covers all lengths from 2 to the limit prefers nothing and is dropped; with a
    // limit of 10, (2, 10) is ignored and (4, 10) is kept.
    if (preferRange && ((*preferRange)[0] > 2 || (*preferRange)[1] < maxSeq))
        params.preferRange = preferRange;
    params.preferFactor = preferFactor;

    // Negative sides count as zero, so such an image gives an empty result.
    const size_t cells = size_t(std::max(0, size.width)) * size_t(std::max(0, size.height));
    // A short image would be read past its end.
    if (image.size() < cells)
        throw std::invalid_argument("area image holds fewer than width x height colours");
    std::vector<glint::Color32> colours;
    std::unordered_set<uint32_t> seen;
    for (size_t i = 0; i < cells; ++i) {
        // Colours are kept in the order they first appear, which fixes the order of the ids; the
        // set alone would not.
        if (image[i].a >= MIN_ALPHA && seen.insert(Pack(image[i])).second)
            colours.push_back(image[i]);
    }

    Result result;
    // The grids are indexed by x first and then y, unlike the image, which is stored row after
    // row.
    result.solved.assign(size_t(std::max(0, size.width)), std::vector<int>(size_t(std::max(0, size.height)), 0));
    result.unsolved = result.solved;
    const int maxCells = MaxCells(maxSeq);
    for (glint::Color32 colour : colours) {
        // Each colour starts its own stream from the same seed.
        const uint32_t runSeed = seed != 0 ? seed : ClockSeed();
        auto rows = CutRows(image, size, colour, maxCells, &params);
        auto columns = CutColumns(image, size, colour, maxCells, &params);
        // On equal energy the rows win.
        std::vector<Strike>& list = SumEnergy(columns) < SumEnergy(rows) ? columns : rows;

        int total = 0;
        for (const auto& s : list)
            total += s.length();
        ColourRun run(image, size, colour, params);
        // Fewer than four cells are left as they were cut.
        if (total < 4)
            ++params.skipCount;
        else
            run.Anneal(list, runSeed);

        // Colours never share a cell, so each writes its own cells of the grids.
        for (const auto& s : list) {
            // A lone cell has no second end, so it gets no id, and both grids keep 0 there.
            if (s.length() == 1) {
                ++params.singleCount;
                result.singles.push_back(s.first());
                continue;
            }
            const int id = id_.fetch_add(1) + 1;
            result.paths.push_back(Pair::FromStrike(s, id));
            // The unsolved grid marks just the two ends of a path, the solved grid all of its
            // cells.
            result.unsolved[size_t(s.first().x)][size_t(s.first().y)] = id;
            result.unsolved[size_t(s.last().x)][size_t(s.last().y)] = id;
            for (Point p : s.points())
                result.solved[size_t(p.x)][size_t(p.y)] = id;
        }
    }
    std::stable_sort(result.paths.begin(), result.paths.end(),
                     [](const Pair& a, const Pair& b) { return a.id < b.id; });
    // Copied at the end, so the counters cover all colours; a call that throws leaves it
    // untouched.
    if (diagnostics)
        *diagnostics = params;
    return result;
}

}  // namespace glintwork
