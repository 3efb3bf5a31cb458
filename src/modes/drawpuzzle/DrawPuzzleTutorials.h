#pragma once
// The fixed solutions of the three small tutorial puzzles, used instead of generating.
//
//   DrawPuzzleTutorials tutorials;                       // one instance per tutorial opened
//   const auto& r = tutorials.GetResolutions(1);         // two pairs and the single (2, 2)
#include "modes/drawpuzzle/DrawPuzzleGenerator.h"

#include <array>
#include <vector>

namespace glintwork {

class DrawPuzzleTutorials {
public:
    using Result = DrawPuzzleGenerator::Result;
    using Grid = DrawPuzzleGenerator::Grid;
    using Points = DrawPuzzleGenerator::Points;
    // Each pair as x1, y1, x2, y2, then the inner cells of its path as x, y.
    using PairsData = std::vector<std::vector<int>>;

    static constexpr int COUNT = 3;

    DrawPuzzleTutorials();

    // The result of tutorial 0, 1 or 2: the same object on every call to one instance, its pairs'
    // positions lists this instance's own. std::out_of_range for another index.
    Result& GetResolutions(int index);

    std::array<Result, COUNT> resolutions;

    // Tutorial 0: three straight rows, no singles.
    PairsData pairsData = {{0, 1, 2, 1, 1, 1}, {0, 2, 2, 2, 1, 2}, {0, 0, 2, 0, 1, 0}};
    Grid resolveData = {{3, 1, 2}, {3, 1, 2}, {3, 1, 2}};
    Grid unsolveData = {{3, 1, 2}, {0, 0, 0}, {3, 1, 2}};
    Points singleData = {};

    // Tutorial 1: a winding five and a corner three around the single (2, 2).
    PairsData pairsData2 = {{0, 2, 2, 0, 1, 2, 1, 1, 2, 1}, {0, 1, 1, 0, 0, 0}};
    Grid resolveData2 = {{2, 2, 1}, {2, 1, 1}, {1, 1, 0}};
    Grid unsolveData2 = {{0, 2, 1}, {2, 0, 0}, {1, 0, 0}};
    Points singleData2 = {{2, 2}};

    // Tutorial 2: 5 x 5, six pairs and the single (1, 0).
    PairsData pairsData3 = {
        {0, 4, 2, 3, 1, 4, 2, 4}, {4, 4, 3, 3, 3, 4}, {4, 0, 4, 3, 3, 0, 3, 1, 4, 1, 4, 2},
        {0, 2, 1, 2, 0, 3, 1, 3}, {0, 0, 1, 1, 0, 1}, {2, 0, 3, 2, 2, 1, 2, 2},
    };
    Grid resolveData3 = {{5, 5, 4, 4, 1}, {0, 5, 4, 4, 1}, {6, 6, 6, 1, 1}, {3, 3, 6, 2, 2}, {3, 3, 3, 3, 2}};
    Grid unsolveData3 = {{5, 0, 4, 0, 1}, {0, 5, 4, 0, 0}, {6, 0, 0, 1, 0}, {0, 0, 6, 2, 0}, {3, 0, 0, 3, 2}};
    Points singleData3 = {{1, 0}};
};

}  // namespace glintwork
