/*
 * Turns the hand-written tables of the tutorial puzzles into generator results, so that those
 * boards can open without generating.
 */
#include "modes/drawpuzzle/DrawPuzzleTutorials.h"

#include <span>
#include <stdexcept>
#include <string>

namespace glintwork {

namespace {
DrawPuzzleGenerator::Result Build(const DrawPuzzleTutorials::PairsData& pairs, const DrawPuzzleGenerator::Grid& solved,
                                  const DrawPuzzleGenerator::Grid& unsolved,
                                  const DrawPuzzleGenerator::Points& singles) {
    DrawPuzzleGenerator::Result r;
    r.singles = singles;
    // Pair numbers start at 1 to match the solved grids, where 0 marks a single cell.
    for (std::size_t j = 0; j < pairs.size(); ++j)
        r.paths.push_back(DrawPuzzleGenerator::Pair::FromData(std::span<const int>(pairs[j]), static_cast<int>(j) + 1));
    r.solved = solved;
    r.unsolved = unsolved;
    return r;
}
}  // namespace

// The tables are ready here although declared after resolutions, since member initialisers run
// before this body.
DrawPuzzleTutorials::DrawPuzzleTutorials() {
    resolutions[0] = Build(pairsData, resolveData, unsolveData, singleData);
    resolutions[1] = Build(pairsData2, resolveData2, unsolveData2, singleData2);
    resolutions[2] = Build(pairsData3, resolveData3, unsolveData3, singleData3);
}

DrawPuzzleTutorials::Result& DrawPuzzleTutorials::GetResolutions(int index) {
    if (index < 0 || index >= COUNT)
        throw std::out_of_range("no tutorial puzzle " + std::to_string(index));
    // Refers into this instance, so a caller that outlives it needs a copy.
    return resolutions[index];
}

}  // namespace glintwork
