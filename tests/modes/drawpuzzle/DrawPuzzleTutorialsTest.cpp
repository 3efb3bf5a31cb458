/*
 * Checks the built-in tutorial boards from two sides. One test compares each board with literals
 * that spell out its paths and both grids; another uses no literals and rebuilds the grids from
 * the board's own paths, so a board and its literals cannot share a mistake unnoticed. The last
 * test covers which object a caller gets and which indices are refused. The grids are indexed
 * column first, and 0 in them means a cell that holds no id.
 */
#include "modes/drawpuzzle/DrawPuzzleTutorials.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

using namespace glintwork;

namespace {

using Point = DrawPuzzleGenerator::Point;
using Grid = DrawPuzzleGenerator::Grid;

// The pairs are compared by index, so they must stand in the order in which the board lists its
// paths.
struct ExpectedPair {
    int id;
    // Holds both ends as well as the cells between, so its size is the expected len: the five
    // cells of the second tutorial's pair 1 give 5, not its four steps.
    std::vector<Point> path;
};

struct Expected {
    int width, height;
    std::vector<ExpectedPair> pairs;
    std::vector<Point> singles;
    // Each inner list is one column from y = 0 up. In the second tutorial solved[0] is {2, 2, 1},
    // because pair 2 covers (0, 0) and (0, 1) and pair 1 starts at (0, 2).
    Grid solved, unsolved;
};

// The tutorials as drawn by hand: every path spelled out, the grids [x][y].
const std::vector<Expected>& Goldens() {
    static const std::vector<Expected> goldens = {
        {3,
         3,
         {{1, {{0, 1}, {1, 1}, {2, 1}}}, {2, {{0, 2}, {1, 2}, {2, 2}}}, {3, {{0, 0}, {1, 0}, {2, 0}}}},
         {},
         {{3, 1, 2}, {3, 1, 2}, {3, 1, 2}},
         {{3, 1, 2}, {0, 0, 0}, {3, 1, 2}}},
        {3,
         3,
         {{1, {{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}}, {2, {{0, 1}, {0, 0}, {1, 0}}}},
         {{2, 2}},
         {{2, 2, 1}, {2, 1, 1}, {1, 1, 0}},
         {{0, 2, 1}, {2, 0, 0}, {1, 0, 0}}},
        {5,
         5,
         {{1, {{0, 4}, {1, 4}, {2, 4}, {2, 3}}},
          {2, {{4, 4}, {3, 4}, {3, 3}}},
          {3, {{4, 0}, {3, 0}, {3, 1}, {4, 1}, {4, 2}, {4, 3}}},
          {4, {{0, 2}, {0, 3}, {1, 3}, {1, 2}}},
          {5, {{0, 0}, {0, 1}, {1, 1}}},
          {6, {{2, 0}, {2, 1}, {2, 2}, {3, 2}}}},
         {{1, 0}},
         {{5, 5, 4, 4, 1}, {0, 5, 4, 4, 1}, {6, 6, 6, 1, 1}, {3, 3, 6, 2, 2}, {3, 3, 3, 3, 2}},
         {{5, 0, 4, 0, 1}, {0, 5, 4, 0, 0}, {6, 0, 0, 1, 0}, {0, 0, 6, 2, 0}, {3, 0, 0, 3, 2}}},
    };
    return goldens;
}

TEST(DrawPuzzleTutorialsTest, EachTutorialEqualsItsLiteralGrids) {
    DrawPuzzleTutorials tutorials;
    for (int k = 0; k < DrawPuzzleTutorials::COUNT; ++k) {
        SCOPED_TRACE("tutorial " + std::to_string(k));
        const auto& want = Goldens()[k];
        const auto& r = tutorials.GetResolutions(k);
        EXPECT_EQ(r.solved, want.solved);
        EXPECT_EQ(r.unsolved, want.unsolved);
        EXPECT_EQ(r.singles, want.singles);
        // Must stop the test on a mismatch, since the loop below indexes r.paths by the expected
        // count.
        ASSERT_EQ(r.paths.size(), want.pairs.size());
        for (std::size_t j = 0; j < want.pairs.size(); ++j) {
            SCOPED_TRACE("pair " + std::to_string(want.pairs[j].id));
            const auto& p = r.paths[j];
            const auto& path = want.pairs[j].path;
            EXPECT_EQ(p.id, want.pairs[j].id);
            EXPECT_EQ(p.len, static_cast<int>(path.size()));
            EXPECT_EQ(Point(p.x1, p.y1), path.front());
            EXPECT_EQ(Point(p.x2, p.y2), path.back());
            ASSERT_TRUE(p.positions);
            EXPECT_EQ(*p.positions, path);
        }
    }
}

// What the board relies on: each id on exactly its path in solved and its two ends in unsolved,
// paths of 4-neighbour steps, and the one uncovered cell the single.
TEST(DrawPuzzleTutorialsTest, GridsAgreeWithThePaths) {
    DrawPuzzleTutorials tutorials;
    for (int k = 0; k < DrawPuzzleTutorials::COUNT; ++k) {
        SCOPED_TRACE("tutorial " + std::to_string(k));
        const auto& r = tutorials.GetResolutions(k);
        // The size is read from the grid itself, so the board needs at least one column.
        int w = static_cast<int>(r.solved.size()), h = static_cast<int>(r.solved[0].size());
        Grid solved(w, std::vector<int>(h, 0)), unsolved(w, std::vector<int>(h, 0));
        for (const auto& p : r.paths) {
            const auto& cells = *p.positions;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (i > 0) {
                    // A step from (1, 2) to (1, 1) sums to 1; a diagonal would give 2 and a
                    // repeated cell 0.
                    auto d = cells[i] - cells[i - 1];
                    EXPECT_EQ(std::abs(d.x) + std::abs(d.y), 1) << "pair " << p.id << " step " << i;
                }
                // Has to run before the write below, while 0 still means that no earlier pair took
                // the cell.
                EXPECT_EQ(solved[cells[i].x][cells[i].y], 0) << "cell shared by two pairs";
                solved[cells[i].x][cells[i].y] = p.id;
            }
            unsolved[p.x1][p.y1] = p.id;
            unsolved[p.x2][p.y2] = p.id;
        }
        EXPECT_EQ(r.solved, solved);
        EXPECT_EQ(r.unsolved, unsolved);
        for (auto s : r.singles)
            EXPECT_EQ(r.solved[s.x][s.y], 0);
        int uncovered = 0;
        for (auto& col : solved)
            for (int v : col)
                uncovered += v == 0;
        // The singles were just found to be uncovered, so equal counts leave no uncovered cell off
        // the list, provided no single is listed twice.
        EXPECT_EQ(uncovered, static_cast<int>(r.singles.size()));
    }
}

TEST(DrawPuzzleTutorialsTest, OneInstanceHandsOutOneObjectEachNewInstanceItsOwn) {
    DrawPuzzleTutorials a, b;
    EXPECT_EQ(&a.GetResolutions(2), &a.GetResolutions(2));
    // Compares the pointers, not the cells, which are equal in both instances: changing one
    // instance's path must not reach the other's.
    EXPECT_NE(a.GetResolutions(2).paths[0].positions, b.GetResolutions(2).paths[0].positions);
    EXPECT_THROW(a.GetResolutions(3), std::out_of_range);
    EXPECT_THROW(a.GetResolutions(-1), std::out_of_range);
}

}  // namespace
