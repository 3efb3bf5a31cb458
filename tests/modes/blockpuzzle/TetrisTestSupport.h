#pragma once
// Small fixtures for the block-puzzle rules: shapes and boards drawn as text.
#include "modes/blockpuzzle/TetrisRules.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace glintwork::test {

using Rules = TetrisRules;

// A shape from rows of "#" and ".", centred in the 5x5 grid as the shape images are.
inline Rules::ShapeGrid Grid(const std::vector<std::string>& rows) {
    Rules::ShapeGrid g{};
    const int h = int(rows.size()), w = int(rows[0].size());
    const int top = (5 - h) / 2, left = (5 - w) / 2;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            g[size_t(top + i)][size_t(left + j)] = rows[size_t(i)][size_t(j)] == '#';
    return g;
}

inline Rules::Shape ShapeOf(const std::vector<std::string>& rows) {
    return std::make_shared<const Rules::ShapeGrid>(Grid(rows));
}

// A board from 8 rows of "#" and "." (row 0 at the top).
inline Rules::Board BoardOf(const std::vector<std::string>& rows) {
    Rules::Board b{};
    for (size_t x = 0; x < rows.size(); ++x)
        for (size_t y = 0; y < rows[x].size(); ++y)
            b[x][y] = rows[x][y] == '#';
    return b;
}

inline Rules::Board EmptyBoard() {
    return Rules::Board{};
}

// A source that always answers the first choice (Next = 0) and a fixed roll.
class FixedRandom : public TetrisRandom {
public:
    explicit FixedRandom(double roll = 0.99) : roll_(roll) {}
    int Next(int) override { return 0; }
    double NextDouble() override { return roll_; }

private:
    double roll_;
};

// Rules with a seeded source and no shapes.
inline std::unique_ptr<Rules> MakeRules(uint32_t seed = 1) {
    return std::make_unique<Rules>(std::make_unique<SeededTetrisRandom>(seed));
}

// Puts a board into the rules' state with colour 0, keeping the step bytes in step.
inline void SetBoard(Rules& rules, const Rules::Board& board) {
    rules.states = {};
    rules.stepBytes.fill(0);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if (board[size_t(x)][size_t(y)])
                rules.AddBlock(x, y, 0);
}

// Sprite list "01".."41" of the given grids (id order).
inline std::vector<std::pair<std::string, Rules::ShapeGrid>> Sprites(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& shapes) {
    std::vector<std::pair<std::string, Rules::ShapeGrid>> out;
    for (const auto& [id, rows] : shapes)
        out.emplace_back(id, Grid(rows));
    return out;
}

}  // namespace glintwork::test
