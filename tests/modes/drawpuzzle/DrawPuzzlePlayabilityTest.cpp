// Checks generated areas with the player's rules, on plain ints only: a validator replays every
// solution path as a drag would draw it, and a small solver completes each area from its numbers
// alone. Nothing here reuses generator code, so a fault shared by both cannot hide.
#include "modes/drawpuzzle/DrawPuzzleGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace glintwork {
namespace {

using glint::Color32;

// What the player sees of an area: colours, the numbers at path ends, the singles.
struct Puzzle {
    int w = 0, h = 0;
    std::vector<uint32_t> colour;  // x + y * w
    std::vector<int> number;       // 0 when no number
    std::vector<bool> single;
    int at(int x, int y) const { return x + y * w; }
};

struct Path {
    std::vector<std::pair<int, int>> cells;
    int len = 0;
};

uint32_t Key(Color32 c) {
    return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
}

// Copies the generator's output into plain values once; everything after works on those.
void Extract(const std::vector<Color32>& image, int w, int h, const DrawPuzzleGenerator::Result& r, Puzzle& puzzle,
             std::vector<Path>& paths) {
    puzzle.w = w;
    puzzle.h = h;
    for (auto c : image)
        puzzle.colour.push_back(Key(c));
    puzzle.number.assign(size_t(w * h), 0);
    puzzle.single.assign(size_t(w * h), false);
    for (const auto& s : r.singles)
        puzzle.single[size_t(puzzle.at(s.x, s.y))] = true;
    for (const auto& p : r.paths) {
        Path path;
        path.len = p.len;
        for (const auto& q : *p.positions)
            path.cells.push_back({q.x, q.y});
        paths.push_back(path);
        puzzle.number[size_t(puzzle.at(p.x1, p.y1))] = p.len;
        puzzle.number[size_t(puzzle.at(p.x2, p.y2))] = p.len;
    }
}

// Replays each path as a drag: start on a number, step to 4-neighbours through free cells, end
// on a number of the same colour and value at exactly that length. Returns the first fault.
std::string Validate(const Puzzle& pz, const std::vector<Path>& paths) {
    std::vector<int> taken(pz.number.size(), -1);
    for (size_t i = 0; i < paths.size(); ++i) {
        const auto& c = paths[i].cells;
        const int n = int(c.size());
        if (n != paths[i].len || n < 2)
            return "path " + std::to_string(i) + ": length";
        for (int k = 0; k < n; ++k) {
            auto [x, y] = c[size_t(k)];
            if (x < 0 || y < 0 || x >= pz.w || y >= pz.h)
                return "path " + std::to_string(i) + ": outside";
            const int cell = pz.at(x, y);
            if (k > 0 && std::abs(x - c[size_t(k - 1)].first) + std::abs(y - c[size_t(k - 1)].second) != 1)
                return "path " + std::to_string(i) + ": not a 4-neighbour step";
            const bool end = k == 0 || k == n - 1;
            if (end && pz.number[size_t(cell)] != n)
                return "path " + std::to_string(i) + ": end is not its number";
            if (!end && (pz.number[size_t(cell)] != 0 || pz.single[size_t(cell)]))
                return "path " + std::to_string(i) + ": crosses a number or single";
            if (taken[size_t(cell)] != -1)
                return "path " + std::to_string(i) + ": meets another path";
            taken[size_t(cell)] = int(i);
        }
        if (pz.colour[size_t(pz.at(c[0].first, c[0].second))] !=
            pz.colour[size_t(pz.at(c.back().first, c.back().second))])
            return "path " + std::to_string(i) + ": ends of two colours";
    }
    return "";
}

// Depth-first: join the first open number with some path of its length to an open number of the
// same colour and value, through empty cells, then the rest. Any complete set will do.
class Solver {
public:
    explicit Solver(const Puzzle& pz) : pz_(pz), used_(pz.number.size(), false) {}

    bool Solve(long long budget) {
        budget_ = budget;
        return Next();
    }
    long long steps() const { return steps_; }

private:
    bool Free(int cell) const {
        return !used_[size_t(cell)] && pz_.number[size_t(cell)] == 0 && !pz_.single[size_t(cell)];
    }

    bool Next() {
        int start = -1;
        for (size_t i = 0; i < pz_.number.size() && start < 0; ++i)
            if (pz_.number[i] != 0 && !used_[i])
                start = int(i);
        if (start < 0)
            return true;
        used_[size_t(start)] = true;
        const bool ok = Extend(start, start, 1);
        used_[size_t(start)] = false;
        return ok;
    }

    bool Extend(int start, int cell, int cells) {
        if (++steps_ > budget_)
            return false;
        const int len = pz_.number[size_t(start)];
        const int x = cell % pz_.w, y = cell / pz_.w;
        const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
            const int nx = x + dx[d], ny = y + dy[d];
            if (nx < 0 || ny < 0 || nx >= pz_.w || ny >= pz_.h)
                continue;
            const int next = pz_.at(nx, ny);
            if (cells + 1 == len) {
                if (!used_[size_t(next)] && pz_.number[size_t(next)] == len &&
                    pz_.colour[size_t(next)] == pz_.colour[size_t(start)]) {
                    used_[size_t(next)] = true;
                    const bool ok = Next();
                    used_[size_t(next)] = false;
                    if (ok)
                        return true;
                }
            } else if (cells + 1 < len && Free(next)) {
                used_[size_t(next)] = true;
                const bool ok = Extend(start, next, cells + 1);
                used_[size_t(next)] = false;
                if (ok)
                    return true;
            }
        }
        return false;
    }

    const Puzzle& pz_;
    std::vector<bool> used_;
    long long budget_ = 0, steps_ = 0;
};

std::vector<Color32> Image(const std::vector<std::string>& rows) {
    std::vector<Color32> out;
    for (const auto& row : rows)
        for (char c : row)
            out.push_back(c == 'r'   ? Color32(220, 40, 50)
                          : c == 'b' ? Color32(40, 90, 220)
                          : c == 'g' ? Color32(30, 200, 60)
                                     : Color32(0, 0, 0, 0));
    return out;
}

TEST(DrawPuzzlePlayability, FixtureAreasReplayAndSolveFromTheirNumbers) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int maxSeq;
        uint32_t seed;
    };
    const Case cases[] = {
        {"one colour 5x5", {"rrrrr", "rrrrr", "rrrrr", "rrrrr", "rrrrr"}, 5, 2},
        {"three colours 5x5", {"rrbbb", "rrbbb", "rggbb", "gggbr", "ggrrr"}, 5, 0xD7EB4630u},
        {"holes 6x5", {"rr..rr", "rrrrrr", "b.bbbb", "bbbb.b", "rrrrrr"}, 8, 11},
        {"one colour 6x6 long", {"gggggg", "gggggg", "gggggg", "gggggg", "gggggg", "gggggg"}, 12, 5},
        {"stripes 6x6", {"rbrbrb", "rbrbrb", "rbrbrb", "rbrbrb", "rbrbrb", "rbrbrb"}, 10, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = Image(c.rows);
        const int w = int(c.rows[0].size()), h = int(c.rows.size());
        const auto r = DrawPuzzleGenerator::GenerateBoard(image, {w, h}, c.maxSeq, std::nullopt, 1.f, c.seed);
        Puzzle pz;
        std::vector<Path> paths;
        Extract(image, w, h, r, pz, paths);
        ASSERT_FALSE(paths.empty());
        EXPECT_EQ(Validate(pz, paths), "");
        Solver solver(pz);
        EXPECT_TRUE(solver.Solve(20'000'000)) << "steps " << solver.steps();
    }
}

TEST(DrawPuzzlePlayability, RandomAreasReplayUnderTheDrawingRules) {
    std::mt19937 rng(4242);
    const Color32 palette[] = {{220, 40, 50}, {40, 90, 220}, {30, 200, 60}};
    for (int round = 0; round < 200; ++round) {
        const int w = int(rng() % 9) + 1, h = int(rng() % 9) + 1;
        const int colours = int(rng() % 3) + 1;
        std::vector<Color32> image;
        for (int i = 0; i < w * h; ++i)
            image.push_back(rng() % 6 == 0 ? Color32(0, 0, 0, 0) : palette[rng() % colours]);
        const int maxSeq = int(rng() % 11) + 2;
        const auto r =
            DrawPuzzleGenerator::GenerateBoard(image, {w, h}, maxSeq, std::nullopt, 1.f, uint32_t(rng()) | 1u);
        Puzzle pz;
        std::vector<Path> paths;
        Extract(image, w, h, r, pz, paths);
        EXPECT_EQ(Validate(pz, paths), "") << "round " << round;
        // Every path keeps to its own colour, and a single is a cell of the picture.
        for (const auto& p : paths)
            for (auto [x, y] : p.cells)
                EXPECT_EQ(pz.colour[size_t(pz.at(x, y))],
                          pz.colour[size_t(pz.at(p.cells[0].first, p.cells[0].second))]);
        for (const auto& s : r.singles)
            EXPECT_GE(image[size_t(s.x + s.y * w)].a, 30);
    }
}

}  // namespace
}  // namespace glintwork
