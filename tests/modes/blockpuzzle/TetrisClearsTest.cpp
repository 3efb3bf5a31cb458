// A clear after a placement: its lines and cells, its score with the combo chain, the bag and
// window it changes, and the numbers its presentation plays (digits, fractions, positions).
#include "TetrisTestSupport.h"
#include "modes/blockpuzzle/TetrisRules.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace glintwork;
using namespace glintwork::test;
using Level = Rules::Level;
using Point = Rules::Point;

// Checks what a clear does to the rules and which numbers its presentation gets. The board tests
// set a known board on a fresh rules object, call CheckStrip, and compare both the returned clear
// and the fields it changed: combos, hasClearLine, the levels bag and the board with its step
// bytes. CheckStrip raises combos before it scores, so these tests set combos to one less than the
// chain length they mean to check. The remaining tests call the score and layout helpers directly
// with plain numbers and need no board. Points are (row, column), with row 0 at the top.
TEST(TetrisClears, ScoreOfAClear) {
    // Row 7 and column 0 full; the rest as the case needs.
    const auto oneRow = BoardOf({"", "", "", "#.......", "", "", "", "########"});
    // The full row and column share the corner (7, 0), so the two lines hold 15 distinct cells.
    // The lone block at (3, 7) survives and keeps this from counting as an emptied board.
    const auto rowAndColumn =
        BoardOf({"#.......", "#.......", "#.......", "#......#", "#.......", "#.......", "#.......", "########"});
    const auto onlyRow = BoardOf({"", "", "", "", "", "", "", "########"});
    // The two emptying cases differ only in the tutorial step. At step 3 the bonus of 100 comes
    // back in extra beside a score of 48; at step 1 it is folded into addCount, 48 + 100 = 148,
    // and extra stays 0.
    const struct {
        const char* name;
        Rules::Board board;
        int combosBefore;
        int tutorialStep;
        int addCount;
        int extra;
        bool allClear;
    } cases[] = {
        {"first clear of one row", oneRow, 0, 3, 12, 0, false},
        {"row and column at combos 3", rowAndColumn, 2, 3, 64, 0, false},
        {"row and column at combos 1", rowAndColumn, 0, 3, 32, 0, false},
        {"emptying the board", onlyRow, 0, 3, 48, 100, true},
        {"emptying the board in the tutorial", onlyRow, 0, 1, 148, 0, true},
    };
    for (const auto& c : cases) {
        auto rules = MakeRules();
        rules->lastTutorialStep = c.tutorialStep;
        // A start value of 2 is scored as combo 3, which doubles the 32 of a row and a column to
        // 64; from 0 the same lines score at combo 1 and stay at 32.
        rules->combos = c.combosBefore;
        // Nonzero values, so that a reset to zero shows and so does an unwanted change.
        rules->preferClearShapeTurns = {4, 12};
        SetBoard(*rules, c.board);
        const int before = Rules::Occupied(rules->states);
        auto clear = rules->CheckStrip();
        EXPECT_EQ(clear.addCount, c.addCount) << c.name;
        EXPECT_EQ(clear.extra, c.extra) << c.name;
        EXPECT_EQ(clear.allClear, c.allClear) << c.name;
        EXPECT_EQ(rules->combos, c.combosBefore + 1) << c.name;
        EXPECT_EQ(clear.combos, rules->combos);
        EXPECT_TRUE(rules->hasClearLine);
        // The window closes only when the board emptied.
        EXPECT_EQ(rules->preferClearShapeTurns, c.allClear ? (std::array<int, 2>{0, 0}) : (std::array<int, 2>{4, 12}))
            << c.name;
        // Cleared cells leave the board and the step bytes alike.
        EXPECT_EQ(Rules::Occupied(rules->states), before - (clear.LineCount() == 2 ? 15 : 8)) << c.name;
        // The step bytes run from the bottom row up: cell (7, 0) is byte 0 and cell (0, 7) is byte
        // 63. The two stores have to agree on every cell, because a run is saved from the bytes
        // but played on the states.
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                EXPECT_EQ(rules->stepBytes[size_t((7 - x) * 8 + y)] != 0, rules->states[size_t(x)][size_t(y)]);
    }
}

// A row lists its cells from the left and a column from the top. The crossing (2, 2) appears once
// in each list, so the lists hold 16 entries for 15 blocks, and anything that walks both meets
// that cell twice.
TEST(TetrisClears, CellsOfRowsThenColumnsWithTheCrossingTwice) {
    auto rules = MakeRules();
    SetBoard(*rules,
             BoardOf({"..#.....", "..#.....", "########", "..#.....", "..#.....", "..#.....", "..#.....", "..#....."}));
    auto clear = rules->CheckStrip();
    EXPECT_EQ(clear.lines.rows, std::vector<int>{2});
    EXPECT_EQ(clear.lines.columns, std::vector<int>{2});
    ASSERT_EQ(clear.rowCells.size(), 8u);
    ASSERT_EQ(clear.columnCells.size(), 8u);
    EXPECT_EQ(clear.rowCells.front(), Point(2, 0));
    EXPECT_EQ(clear.columnCells.front(), Point(0, 2));
    EXPECT_EQ(std::count(clear.columnCells.begin(), clear.columnCells.end(), Point(2, 2)), 1);
    EXPECT_EQ(std::count(clear.rowCells.begin(), clear.rowCells.end(), Point(2, 2)), 1);
    EXPECT_TRUE(clear.allClear);
}

// Seven of eight cells is not a line. CheckStrip then leaves the chain as it was: combos stays at
// 2 and is neither raised nor reset here.
TEST(TetrisClears, NoFullLineChangesNothing) {
    auto rules = MakeRules();
    SetBoard(*rules, BoardOf({"#######.", "", "", "", "", "", "", ""}));
    rules->combos = 2;
    rules->hasClearLine = false;
    const auto before = rules->states;
    auto clear = rules->CheckStrip();
    EXPECT_EQ(clear.LineCount(), 0);
    EXPECT_EQ(clear.addCount, 0);
    EXPECT_EQ(rules->combos, 2);
    EXPECT_FALSE(rules->hasClearLine);
    EXPECT_EQ(rules->states, before);
}

// In these cases the reduction comes at chain lengths 4, 7, 10 and 13, every third clear after the
// first three, and takes one Hard entry out of the count of ten.
TEST(TetrisClears, LongChainsSoftenTheBag) {
    const struct {
        int combosAfter;
        bool reduces;
    } cases[] = {{3, false}, {4, true}, {5, false}, {6, false}, {7, true}, {8, false}, {10, true}, {13, true}};
    for (const auto& c : cases) {
        auto rules = MakeRules();
        rules->levels.assign(Rules::BAG_SIZE, Level::Hard);
        rules->combos = c.combosAfter - 1;
        // The block at (0, 0) outlives the clear of row 7, so the board does not empty and only
        // the chain length is at work.
        SetBoard(*rules, BoardOf({"#.......", "", "", "", "", "", "", "########"}));
        auto clear = rules->CheckStrip();
        EXPECT_EQ(clear.reducedHard, c.reduces) << c.combosAfter;
        EXPECT_EQ(std::count(rules->levels.begin(), rules->levels.end(), Level::Hard), c.reduces ? 9 : 10)
            << c.combosAfter;
    }
}

// One line gives 8 cells times 1.5 = 12; from two lines on, the factor is the line count, as in 24
// times 3 = 72. Emptying the board multiplies that by four, 12 to 48 and 32 to 128, and the second
// of these shows that combo 3 adds no doubling on top. Combo 2 does not double either: 48 times 6
// is 288.
TEST(TetrisClears, ScoreFactorsByLineCount) {
    auto rules = MakeRules();
    const struct {
        int lines;
        int cells;
        bool allClear;
        int combos;
        int score;
    } cases[] = {
        {1, 8, false, 1, 12},   {2, 16, false, 1, 32},  {3, 24, false, 1, 72},
        {4, 32, false, 1, 128}, {5, 40, false, 1, 200}, {6, 48, false, 2, 288},
        {1, 8, true, 1, 48},    {2, 16, true, 3, 128},  {0, 0, false, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules->Score(c.lines, c.cells, c.allClear, c.combos), c.score) << c.lines << " " << c.combos;
}

// Chains of 1 and 2 show no digits. The cases from 3 to 10 show one less than the count, so 10
// gives a single 9, while 11 and up show the count's own two digits, held at 99.
TEST(TetrisClears, ComboDigits) {
    const struct {
        int combos;
        const char* first;
        const char* second;
    } cases[] = {
        {1, "", ""},          {2, "", ""},          {3, "com2", ""},      {4, "com3", ""},       {10, "com9", ""},
        {11, "com1", "com1"}, {42, "com4", "com2"}, {99, "com9", "com9"}, {150, "com9", "com9"},
    };
    for (const auto& c : cases) {
        auto d = Rules::ComboDigitsFor(c.combos);
        EXPECT_EQ(d.first, c.first) << c.combos;
        EXPECT_EQ(d.second, c.second) << c.combos;
    }
}

// The fractions climb by 0.2 from 0.5, so the fourth would be 1.1, past the end of the range.
TEST(TetrisClears, AlmostEndFractionsOnlyTheFirstThreeLand) {
    EXPECT_FLOAT_EQ(Rules::AlmostEndFraction(0), 0.5f);
    EXPECT_FLOAT_EQ(Rules::AlmostEndFraction(1), 0.7f);
    EXPECT_FLOAT_EQ(Rules::AlmostEndFraction(2), 0.9f);
    EXPECT_GT(Rules::AlmostEndFraction(3), 1.f);
}

// Cells are 120 units apart: row 0 at 417 and row 7 at -423 differ by 7 times 120. In the label
// cases column 7 is nudged to 6 and held to 5, giving x = -423 + 5 * 120 = 177, and column 4 is
// nudged to 3, giving -63. Without a row the cheer lies on the combo label.
TEST(TetrisClears, PopDelaysStripsAndLabelPositions) {
    EXPECT_FLOAT_EQ(Rules::RowPopDelay(0), 0.55f);
    EXPECT_FLOAT_EQ(Rules::RowPopDelay(4), 0.25f);
    EXPECT_FLOAT_EQ(Rules::ColumnPopDelay(7), 0.55f);
    EXPECT_FLOAT_EQ(Rules::StripRowY(7), -423.f);
    EXPECT_FLOAT_EQ(Rules::StripRowY(0), 417.f);
    EXPECT_FLOAT_EQ(Rules::StripColumnX(7), 417.f);
    EXPECT_TRUE(Rules::ColumnFlightFromRight(2));
    EXPECT_FALSE(Rules::ColumnFlightFromRight(3));

    const struct {
        std::vector<int> rows, columns;
        glint::Vector2 combo, cheer;
    } cases[] = {
        {{}, {}, {0, 0}, {0, 0}},
        // row 0 sits 7 rows up: the cheer goes one further up
        {{0}, {}, {0, 417}, {0, 537}},
        // row 6 sits 1 row up: the cheer goes one down
        {{6}, {}, {0, -303}, {0, -423}},
        // the last row and column win; columns are held to 3..5 after the nudge inwards
        {{7, 1}, {0, 7}, {177, 297}, {177, 417}},
        {{}, {0}, {-63, 0}, {-63, 0}},
        {{}, {4}, {-63, 0}, {-63, 0}},
    };
    for (const auto& c : cases) {
        Rules::Lines lines{c.rows, c.columns};
        auto [combo, cheer] = Rules::LabelPositions(lines);
        EXPECT_EQ(combo, c.combo) << c.rows.size() << " " << c.columns.size();
        EXPECT_EQ(cheer, c.cheer);
    }
}

// An index of -1 means nothing is shown or played. Two, three and four lines take entries 0 to 2,
// and six lines stay on 2, because entry 3 belongs to the emptied board, which has a sprite but no
// cheer sound.
TEST(TetrisClears, CheersAndSounds) {
    const struct {
        int lines;
        bool allClear;
        int sprite;
        int sound;
    } cases[] = {
        {1, false, -1, -1}, {2, false, 0, 0}, {3, false, 1, 1}, {4, false, 2, 2},
        {6, false, 2, 2},   {1, true, 3, -1}, {3, true, 3, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rules::CheerSpriteIndex(c.lines, c.allClear, 4), c.sprite) << c.lines << c.allClear;
        EXPECT_EQ(Rules::CheerSoundIndex(c.lines, c.allClear, 4), c.sound) << c.lines << c.allClear;
    }
    EXPECT_EQ(Rules::ComboSoundIndex(1, 5), 0);
    EXPECT_EQ(Rules::ComboSoundIndex(2, 5), 1);
    // Long chains stay on the last of the five sounds, index 4.
    EXPECT_EQ(Rules::ComboSoundIndex(40, 5), 4);
}

// Each group of eight entries is one row, starting at row 7. Its frame grows by the step, so the
// top row comes at frame 24 normally and at 16 on a low-end device.
TEST(TetrisClears, AllClearFillRowsFromTheBottom) {
    auto rules = MakeRules(3);
    for (bool lowEnd : {false, true}) {
        auto data = rules->AllClearFillData(lowEnd);
        ASSERT_EQ(data.size(), 64u);
        const int step = lowEnd ? 2 : 3;
        for (size_t k = 0; k < data.size(); ++k) {
            const int a = int(k / 8);
            EXPECT_EQ(data[k].frames, (a + 1) * step);
            EXPECT_EQ(data[k].x, 7 - a);
            EXPECT_EQ(data[k].y, int(k % 8));
            EXPECT_EQ(data[k].color, data[size_t(a * 8)].color);  // one colour per row
            EXPECT_TRUE(data[k].color >= 0 && data[k].color < 7);
        }
    }
}
