// The block-puzzle rules: shape lists, the anchor rule and fit tests, the dealers and the bag.
#include "TetrisTestSupport.h"
#include "modes/blockpuzzle/TetrisContent.h"
#include "modes/blockpuzzle/TetrisRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

using namespace glintwork;
using namespace glintwork::test;
using Level = Rules::Level;
using Point = Rules::Point;

namespace {

// Checks the block-puzzle rules from the ground up: shape lists first, then fit tests and line
// clearing, then the level bag, the deals and whole simulated games. Most tests build a Rules
// object from a seed, load hand-drawn shapes or the real assets, write its public fields to reach
// the wanted state, call one entry point and read the fields back. Where the outcome depends on
// random draws, the test repeats over several seeds and asserts what must hold for each of them.
// Deal tests lean on shared state that AddPieces reads and changes, such as turns, levels,
// hasClearLine and the tray, so the order of assignments and calls matters.
std::vector<std::pair<std::string, Rules::ShapeGrid>> AllIdsAsDots() {
    std::vector<std::pair<std::string, Rules::ShapeGrid>> sprites;
    for (int i = 1; i <= 41; ++i) {
        char id[3] = {char('0' + i / 10), char('0' + i % 10), 0};
        sprites.emplace_back(std::string(id) + "_piece", Grid({"#"}));
    }
    return sprites;
}

// Dereferences the shape, so the pointer must not be null.
int Blocks(const Rules::Shape& s) {
    return Rules::BlockCount(*s);
}

// EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
// function that returns one. A failed load is therefore reported, and the rules still come back to
// the caller.
std::unique_ptr<Rules> RulesWithAssets(uint32_t seed) {
    auto rules = MakeRules(seed);
    std::string error;
    EXPECT_TRUE(TetrisContent::Load(*rules, GLINT_ASSETS_DIR, &error)) << error;
    return rules;
}

}  // namespace

// ---------------------------------------------------------------- shapes

TEST(TetrisShapes, WeightedCopiesFollowTheGroupsDivisor) {
    const struct {
        const char* id;
        int group;
        int copies;
    } cases[] = {
        {"18", 0, 22}, {"07", 0, 22}, {"02", 1, 12}, {"31", 1, 12}, {"04", 2, 14}, {"17", 2, 14},
        {"13", 3, 5},  {"37", 3, 5},  {"38", 4, 5},  {"41", 4, 5},  {"99", 0, 22},  // an id in no list takes the first
                                                                                    // group's copies
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rules::WeightGroup(c.id), c.group) << c.id;
        EXPECT_EQ(Rules::PercentCopies(c.id), c.copies) << c.id;
    }

    auto rules = MakeRules();
    rules->LoadShapes(AllIdsAsDots());
    // Each shape is stored once here however many weighted copies it gets in the other lists.
    EXPECT_EQ(rules->allShapes.size(), 41u);
    // The total also proves that the id is read from the start of the sprite name. If the "_piece"
    // suffix broke the lookup, all 41 shapes would fall to the first group and give 41 * 22 = 902
    // entries.
    EXPECT_EQ(rules->groupByPercentShapes.size(), 488u);

    auto extra = AllIdsAsDots();
    extra.emplace_back("99", Grid({"#"}));
    rules->LoadShapes(extra);
    // The unlisted id adds the first group's 22 copies and leaves the other shapes' weights alone.
    EXPECT_EQ(rules->groupByPercentShapes.size(), 488u + 22u);
}

TEST(TetrisShapes, SizeListsAndCountCopies) {
    auto rules = MakeRules();
    rules->LoadShapes(Sprites({{"01", {"#"}},
                               {"03", {"##"}},
                               {"18", {"##", "#."}},
                               {"07", {"##", "##"}},
                               {"13", {"#####"}},
                               {"35", {"###", "###"}},
                               {"09", {"###", "###", "###"}}}));
    // copies by size: 1 block 1, 2..4 blocks 2, 5 and 6 blocks 3, 7 and more 1
    EXPECT_EQ(rules->groupByCountShapes.size(), size_t(1 + 2 + 2 + 2 + 3 + 3 + 1));
    // Zero blocks lies outside the sizes listed above and gets the same 2 copies as the middle
    // sizes.
    EXPECT_EQ(Rules::CountCopies(0), 2);
    auto sizes = [](const std::vector<Rules::Shape>& list) {
        std::vector<int> n;
        for (const auto& s : list)
            n.push_back(Blocks(s));
        return n;
    };
    // For these seven shapes the lists start at 4, 5 and 6 blocks, so the 9-block square is in all
    // three. Unlike the weighted lists they hold each shape once, in load order.
    EXPECT_EQ(sizes(rules->hardShapes), (std::vector<int>{4, 5, 6, 9}));
    EXPECT_EQ(sizes(rules->veryHardShapes), (std::vector<int>{5, 6, 9}));
    EXPECT_EQ(sizes(rules->deadShapes), (std::vector<int>{6, 9}));
    // Every list shares the one array per shape.
    for (const auto& s : rules->groupByCountShapes)
        EXPECT_NE(std::find(rules->allShapes.begin(), rules->allShapes.end(), s), rules->allShapes.end());
}

TEST(TetrisShapes, ImagePixelsBecomeShapeRowsFromTheTop) {
    // Bottom row first: only pixel (column 1, row 4 from the bottom) and (column 3, row 0) set.
    std::vector<glint::Color32> pixels(25, {0, 0, 0, 0});
    // Index 21 is the fifth row from the bottom, which becomes grid row 0. The red value of 1
    // shows that any small amount of red is enough for a block.
    pixels[4 * 5 + 1] = {1, 0, 0, 255};
    pixels[0 * 5 + 3] = {255, 255, 255, 255};
    // Fully opaque, with green and blue at their highest, so only the missing red can keep this
    // cell empty.
    pixels[2 * 5 + 2] = {0, 255, 255, 255};  // red 0: no block
    Rules::ShapeGrid g = Rules::ShapeFromPixels(pixels);
    EXPECT_TRUE(g[0][1]);
    EXPECT_TRUE(g[4][3]);
    EXPECT_FALSE(g[2][2]);
    EXPECT_EQ(Rules::BlockCount(g), 2);
}

TEST(TetrisShapes, TutorialIdsPickTheTutorialPieces) {
    auto rules = MakeRules();
    // Loaded in a different order from the tutorial steps on purpose: the slots must be filled by
    // id, 06 then 02 then 10, and not by position in the list.
    rules->LoadShapes(Sprites({{"10", {"#", "#", "#", "#"}}, {"06", {"###"}}, {"02", {"#", "#", "#"}}}));
    EXPECT_EQ(*rules->tutorialShapes[0], Grid({"###"}));
    EXPECT_EQ(*rules->tutorialShapes[1], Grid({"#", "#", "#"}));
    EXPECT_EQ(*rules->tutorialShapes[2], Grid({"#", "#", "#", "#"}));
}

// ---------------------------------------------------------------- fit tests

TEST(TetrisFit, AnchorIsTheCentreCellAndBlocksMustLandOnFreeCells) {
    const auto corner = Grid({"##", "#."});  // cells (1,1), (1,2), (2,1) of the 5x5 grid
    // A cell lands at anchor + cell - 2, since the centre of the 5x5 grid is (2,2). For anchor
    // (5,3), cell (1,2) gives (4,3). Cells does no bounds check, so negative coordinates come out
    // as they are.
    EXPECT_EQ(Rules::Cells(0, 0, corner), (std::vector<Point>{{-1, -1}, {-1, 0}, {0, -1}}));
    EXPECT_EQ(Rules::Cells(5, 3, corner), (std::vector<Point>{{4, 2}, {4, 3}, {5, 2}}));

    Rules::Board board = EmptyBoard();
    EXPECT_FALSE(Rules::CheckPlace(0, 0, corner, board));  // over the top-left edge
    // One step in from the corner the blocks take (0,0), (0,1) and (1,0), the first position on
    // the diagonal that stays on the board.
    EXPECT_TRUE(Rules::CheckPlace(1, 1, corner, board));
    // A shape whose centre cell is empty still anchors there.
    EXPECT_TRUE(Rules::CheckPlace(7, 7, corner, board));
    // At anchor (7,7) the piece covers (6,6), (6,7) and (7,6), so one taken cell among them is
    // enough to refuse it.
    board[6][6] = true;
    EXPECT_FALSE(Rules::CheckPlace(7, 7, corner, board));
    EXPECT_TRUE(Rules::CheckPlace(6, 6, Grid({"#.", ".."}), EmptyBoard()));
}

TEST(TetrisFit, TryPlaceByLevel) {
    auto rules = MakeRules(3);
    const auto bar = Grid({"##"});
    // Row 7 lacks two cells; elsewhere room for the bar without a line.
    const auto start =
        BoardOf({"........", "........", "........", "........", "........", "........", "........", "###..###"});

    Rules::Board normal = start;
    // A null anchor list means the whole board is open to the search.
    Point at = rules->TryPlace(bar, normal, Level::Normal, nullptr);
    ASSERT_NE(at, rules->invalidPosition);
    EXPECT_EQ(Rules::Occupied(normal), Rules::Occupied(start) + 2);  // the piece stays on the panel

    // Twenty seeds, because the anchor search draws on the random source. A Hard try has to find
    // the one gap whatever order it looks in.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        auto r = MakeRules(seed);
        Rules::Board hard = start;
        Point h = r->TryPlace(bar, hard, Level::Hard, nullptr);
        // Only the gap completes a line; the line is gone from the panel.
        EXPECT_EQ(h, Point(7, 4)) << seed;
        // The row held 6 blocks and the bar adds 2, so a full row of 8 is stripped and nothing
        // remains.
        EXPECT_EQ(Rules::Occupied(hard), 0) << seed;

        Rules::Board dead = start;
        // A Dead try only answers whether the piece fits: it returns a real anchor but does not
        // leave the piece on the board, unlike Normal and Hard.
        Point d = r->TryPlace(bar, dead, Level::Dead, nullptr);
        EXPECT_NE(d, r->invalidPosition);
        EXPECT_EQ(dead, start) << seed;  // left as it was
    }

    // Hard without any line to complete: no anchor and the panel unchanged.
    Rules::Board noLine = BoardOf({"#.......", "", "", "", "", "", "", ""});
    // The bar fits in many places here, so the refusal comes from the missing line and not from
    // lack of room. Blocks tried along the way have to be taken back.
    const Rules::Board before = noLine;
    EXPECT_EQ(rules->TryPlace(bar, noLine, Level::Hard, nullptr), rules->invalidPosition);
    EXPECT_EQ(noLine, before);

    // Anchors given: only those are tried.
    std::vector<Point> anchors{{3, 3}};
    Rules::Board board = EmptyBoard();
    EXPECT_EQ(rules->TryPlace(bar, board, Level::Normal, &anchors), Point(3, 3));
    // Anchor (3,3) puts the bar on columns 2 and 3, since an even width leans to the left of the
    // centre.
    EXPECT_TRUE(board[3][2] && board[3][3]);
}

// Row 0 and column 3 share the cell (0,3). Both lines must be found before anything is erased:
// clearing the row first would leave the column at 7 of 8 and its blocks would stay.
TEST(TetrisFit, FullLinesAndStripClearCrossingLinesTogether) {
    Rules::Board board =
        BoardOf({"########", "...#....", "...#....", "...#....", "...#....", "...#....", "...#....", "...#...."});
    auto lines = Rules::FullLines(board);
    EXPECT_EQ(lines.rows, std::vector<int>{0});
    EXPECT_EQ(lines.columns, std::vector<int>{3});
    EXPECT_TRUE(Rules::TryStrip(board));
    EXPECT_EQ(Rules::Occupied(board), 0);
    // With the first strip done no line is full, so the second call reports that it did nothing.
    EXPECT_FALSE(Rules::TryStrip(board));
}

TEST(TetrisFit, GameOverIsWhenNoTrayPieceFitsAnywhere) {
    auto rules = MakeRules();
    // Full but for one cell.
    Rules::Board full{};
    for (auto& row : full)
        row.fill(true);
    full[2][5] = false;
    SetBoard(*rules, full);
    rules->combos = 3;
    EXPECT_FALSE(rules->CheckGameOver());  // an empty tray waits for its deal
    // Each of these pieces needs at least two cells and only (2,5) is free.
    rules->currentShapes = {ShapeOf({"##"}), ShapeOf({"###"}), ShapeOf({"#", "#"})};
    EXPECT_TRUE(rules->CheckGameOver());
    // CheckGameOver is not a pure query: finding the game over also ends the combo chain. The
    // later check, where a piece fits, leaves the 3 combos alone.
    EXPECT_EQ(rules->combos, 0);

    // Only the last piece fits: the game goes on.
    rules->combos = 3;
    rules->currentShapes.push_back(ShapeOf({"#"}));
    EXPECT_FALSE(rules->CheckGameOver());
    EXPECT_EQ(rules->combos, 3);
    EXPECT_EQ(rules->states, full);  // the test works on a copy
}

// The fifth argument of CheckPlace switches the tutorial rule on. The upright piece covers the
// rows anchor - 1 to anchor + 1, so anchor 6 completes rows 5, 6 and 7, anchor 5 completes two of
// them and anchor 4 only row 5.
TEST(TetrisFit, DragCheckCountsLinesAndTutorialStepsNeedTheirMinimum) {
    auto rules = MakeRules();
    // Rows 5..7 lack column 0.
    const auto board = BoardOf({"", "", "", "", "", ".#######", ".#######", ".#######"});
    const auto three = Grid({"#", "#", "#"});
    Rules::Lines lines;
    rules->lastTutorialStep = 3;  // no tutorial
    EXPECT_TRUE(rules->CheckPlace(6, 0, three, board, true, &lines));
    EXPECT_EQ(lines.rows, (std::vector<int>{5, 6, 7}));
    EXPECT_TRUE(rules->CheckPlace(5, 0, three, board, true, &lines));
    // Two and not five: each call starts the line lists afresh instead of adding to what the
    // caller passed in.
    EXPECT_EQ(lines.Count(), 2);

    // Step 0 takes three lines and refuses two. Step 1 takes three and refuses one. Step 2 refuses
    // even three, so this piece cannot satisfy it on this board.
    const struct {
        int step;
        int anchorX;
        bool accepted;
    } cases[] = {{0, 6, true}, {0, 5, false}, {1, 6, true}, {1, 4, false}, {2, 6, false}};
    for (const auto& c : cases) {
        rules->lastTutorialStep = c.step;
        EXPECT_EQ(rules->CheckPlace(c.anchorX, 0, three, board, true), c.accepted) << c.step << " " << c.anchorX;
        // The plain fit ignores the step's minimum.
        EXPECT_TRUE(rules->CheckPlace(c.anchorX, 0, three, board, false));
    }
}

// ---------------------------------------------------------------- the bag and deals

TEST(TetrisBag, HardeningEveryOtherDealOutsideTheWindow) {
    // The first bag entry is always drawn (a Normal here), so the deal itself leaves the bag alone.
    auto rules = std::make_unique<Rules>(std::make_unique<FixedRandom>());
    rules->LoadShapes(Sprites({{"01", {"#"}}}));
    rules->lastTutorialStep = 3;
    rules->preferClearShapeTurns = {0, 0};
    rules->hasClearLine = true;

    const struct {
        int turnsBefore;
        int normals;
        int normalsAfter;
    } cases[] = {
        {3, 2, 1},  // turns becomes 4, 2 Normal: one more Hard
        {3, 1, 1},  // only 1 Normal: no change
        {2, 5, 5},  // turns 3: odd
        {1, 5, 5},  // turns 2: below 4
        {5, 5, 4},  // turns 6
    };
    for (const auto& c : cases) {
        // AddPieces raises turns before testing it, so the table holds the turn before the one
        // that counts: 3 here is judged as 4.
        rules->turns = c.turnsBefore;
        // Builds a bag with the Normals in front and Hard up to BAG_SIZE. With a first entry that
        // is always drawn, at least one Normal has to stand at the front.
        rules->levels.assign(size_t(c.normals), Level::Normal);
        rules->levels.resize(Rules::BAG_SIZE, Level::Hard);
        rules->AddPieces(nullptr, false);
        EXPECT_EQ(rules->turns, c.turnsBefore + 1);
        EXPECT_EQ(std::count(rules->levels.begin(), rules->levels.end(), Level::Normal), c.normalsAfter)
            << c.turnsBefore << " " << c.normals;
        // Hardening replaces an entry and does not add one, so the bag keeps its size.
        EXPECT_EQ(rules->levels.size(), size_t(Rules::BAG_SIZE));
    }

    // Inside the window no hardening.
    rules->preferClearShapeTurns = {4, 12};
    // The deal becomes turn 6 with a bag full of Normals, which would harden outside the window,
    // so only the window 4 to 12 can hold it back.
    rules->turns = 5;
    rules->levels.assign(Rules::BAG_SIZE, Level::Normal);
    rules->AddPieces(nullptr, false);
    EXPECT_EQ(std::count(rules->levels.begin(), rules->levels.end(), Level::Hard), 0);
}

// ReduceHard removes the first Hard and appends a Normal, so the size stays the same and later
// entries move up by one. With a single Hard it does nothing, which keeps at least one in the bag.
TEST(TetrisBag, ReduceHardNeedsTwoHard) {
    auto rules = MakeRules();
    rules->levels = {Level::Normal, Level::Hard,   Level::Normal, Level::Normal, Level::Normal,
                     Level::Normal, Level::Normal, Level::Normal, Level::Normal, Level::Normal};
    const auto one = rules->levels;
    rules->ReduceHard();
    EXPECT_EQ(rules->levels, one);

    // Hard now stands at 1 and 4. Removing entry 1 shifts the other to 3, and the new Normal takes
    // the last place.
    rules->levels[4] = Level::Hard;
    rules->ReduceHard();
    EXPECT_EQ(std::count(rules->levels.begin(), rules->levels.end(), Level::Hard), 1);
    EXPECT_EQ(rules->levels[3], Level::Hard);  // the first Hard went, the second moved up
    EXPECT_EQ(rules->levels.back(), Level::Normal);
}

TEST(TetrisBag, HardDealHoldsAPieceThatClearsALine) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        auto rules = MakeRules(seed);
        rules->LoadShapes(Sprites({{"01", {"#"}}, {"03", {"##"}}, {"11", {"####"}}, {"13", {"#####"}}}));
        rules->isEditor = true;  // keep the dealt order
        rules->levels.assign(Rules::BAG_SIZE, Level::Hard);
        // Row 3 lacks four cells: only the 4-bar clears, the 5-bar (third, very hard) fits elsewhere.
        SetBoard(*rules, BoardOf({"", "", "", "####....", "", "", "", ""}));
        auto pieces = rules->NextShapesByLevel();
        // ASSERT, because the next checks index into the tray and would read past the end of a
        // shorter one.
        ASSERT_EQ(pieces.size(), 3u) << seed;
        // The second piece has at least 4 blocks and the third at least 5, matching the hard and
        // very hard lists.
        EXPECT_GE(Blocks(pieces[1]), 4);
        EXPECT_GE(Blocks(pieces[2]), 5);
        EXPECT_EQ(std::count(rules->levels.begin(), rules->levels.end(), Level::Hard), 9);  // ReduceHard ran
    }
}

TEST(TetrisBag, DeadNeedsAQuarterOfTheBoard) {
    // Rows 2 and 5 hold blocks in columns 1..6, so no 3x3 fits anywhere; single blocks fit.
    const auto sixteen = BoardOf({"#......#", "", ".######.", "", "", ".######.", "", "#......#"});
    // One corner block fewer takes the board below a quarter, 15 of 64, without making room for
    // the 3x3. The two boards thus differ only in what the threshold sees.
    auto fifteen = sixteen;
    fifteen[0][0] = false;
    ASSERT_EQ(Rules::Occupied(sixteen), 16);

    for (uint32_t seed = 1; seed <= 10; ++seed) {
        auto rules = MakeRules(seed);
        rules->LoadShapes(Sprites({{"01", {"#"}}, {"09", {"###", "###", "###"}}}));
        rules->isEditor = true;
        rules->levels.assign(Rules::BAG_SIZE, Level::Dead);

        SetBoard(*rules, fifteen);
        // The bag holds nothing but Dead, yet below the quarter the deal falls back to pieces that
        // fit, which here can only be single blocks.
        auto normal = rules->NextShapesByLevel();
        ASSERT_EQ(normal.size(), 3u);
        for (const auto& s : normal)
            EXPECT_EQ(Blocks(s), 1);
        EXPECT_FALSE(rules->designToHard);

        SetBoard(*rules, sixteen);
        auto dead = rules->NextShapesByLevel();
        ASSERT_EQ(dead.size(), 3u);
        // The first two pieces of a Dead deal still fit, and only the third is meant to be
        // unplaceable. The isEditor flag keeps them in this order so that the slots can be
        // checked.
        EXPECT_EQ(Blocks(dead[0]), 1);
        EXPECT_EQ(Blocks(dead[1]), 1);
        EXPECT_EQ(Blocks(dead[2]), 9);  // fits nowhere
        EXPECT_TRUE(rules->designToHard);
        // The dealer's tries work on copies.
        EXPECT_EQ(rules->states, sixteen);
    }
}

TEST(TetrisBag, NotResolveDealsTheWholeSourceAfterTheAcceptedPieces) {
    auto rules = MakeRules(5);
    rules->LoadShapes(Sprites({{"09", {"###", "###", "###"}}}));
    rules->lastTutorialStep = 3;
    rules->hasClearLine = true;
    // With turns already at 1 and a window that holds no turn, this is neither a run's first deal
    // nor one for an all-clear, so the pieces are dealt by level.
    rules->preferClearShapeTurns = {-1, -1};
    rules->turns = 1;
    // Nothing fits on this board: the deal gives up and deals from the whole list.
    SetBoard(*rules,
             BoardOf({"..#..#..", "..#..#..", "########", "..#..#..", "..#..#..", "########", "..#..#..", "..#..#.."}));
    auto deal = rules->AddPieces(nullptr, false);
    // An unresolved deal still fills the tray with three pieces. The flag is how a caller learns
    // that none of them was proven to fit.
    EXPECT_FALSE(deal.resolved);
    EXPECT_EQ(deal.pieces.size(), 3u);
    EXPECT_EQ(rules->currentShapes.size(), 3u);
}

TEST(TetrisBag, ReviveResetsBagAndChanceOnly) {
    // Each pair of values straddles a boundary: up to 10 cleared levels gives 0.5, 11 to 30 gives
    // 0.3, and more gives 0.1.
    const struct {
        int clearLevels;
        float chance;
    } cases[] = {{0, 0.5f}, {10, 0.5f}, {11, 0.3f}, {30, 0.3f}, {31, 0.1f}};
    for (const auto& c : cases) {
        auto rules = MakeRules();
        rules->clearLevels = c.clearLevels;
        rules->turns = 9;
        rules->preferClearShapeTurns = {4, 12};
        rules->currentShapes = {ShapeOf({"#"})};
        rules->levels.assign(Rules::BAG_SIZE, Level::Hard);
        // The second call must leave the same ten entries, so Revive replaces the bag and does not
        // append to it or build on what it held.
        for (int twice = 0; twice < 2; ++twice) {
            rules->Revive();
            EXPECT_EQ(rules->levels,
                      (std::vector<Level>{Level::Normal, Level::Normal, Level::Normal, Level::Normal, Level::Normal,
                                          Level::Normal, Level::Normal, Level::Normal, Level::Hard, Level::Hard}));
        }
        EXPECT_FLOAT_EQ(rules->clearPossibilityAfterClearHard, c.chance);
        EXPECT_TRUE(rules->currentShapes.empty());
        // The run goes on after a revive: the turn count and the open window stay, while the tray
        // is emptied so that the next deal fills it.
        EXPECT_EQ(rules->turns, 9);
        EXPECT_EQ(rules->preferClearShapeTurns, (std::array<int, 2>{4, 12}));
    }
}

TEST(TetrisBag, StartRunSetsChancesByClearedLevels) {
    // Same boundaries as for Revive, but here the chance rises with the cleared levels instead of
    // falling.
    const struct {
        int clearLevels;
        float chance;
    } cases[] = {{0, 0.1f}, {10, 0.1f}, {11, 0.2f}, {30, 0.2f}, {31, 0.3f}};
    for (const auto& c : cases) {
        auto rules = MakeRules();
        rules->clearLevels = c.clearLevels;
        rules->turns = 7;
        rules->combos = 4;
        rules->designToHard = true;
        rules->levels.assign(Rules::BAG_SIZE, Level::Hard);
        rules->StartRun();
        EXPECT_FLOAT_EQ(rules->clearPossibilityAfterClearHard, c.chance);
        EXPECT_EQ(rules->levels, std::vector<Level>(Rules::BAG_SIZE, Level::Normal));
        EXPECT_EQ(rules->turns, 0);
        EXPECT_EQ(rules->combos, 0);
        EXPECT_FALSE(rules->designToHard);
        // From 11 cleared levels on the window is not certain, so its value is checked only below
        // that.
        if (c.clearLevels < 11) {  // the window opens for sure
            EXPECT_EQ(rules->preferClearShapeTurns, (std::array<int, 2>{4, 12}));
        }
    }
}

// NextShapes may open a window after a deal marked designToHard, and doing so spends the chance.
// At a constant 0.1, 2000 deals would open about 200 windows, so the limit of 2 fails if the
// chance is not used up.
TEST(TetrisBag, WindowsAfterHardDealsUseUpTheChance) {
    auto rules = MakeRules(11);
    rules->clearPossibilityAfterClearHard = 0.1f;
    int opened = 0;
    for (int deal = 0; deal < 2000; ++deal) {
        // Has to be set again in each round, because NextShapes clears it once it has been
        // considered.
        rules->designToHard = true;
        rules->turns = 100 + deal;
        // Turns starts at 100, so a first value equal to turns can only come from a window opened
        // in this round.
        rules->preferClearShapeTurns = {0, 0};
        // NextShapes opens the window before dealing; no shapes, so both dealers give nothing.
        rules->NextShapes();
        if (rules->preferClearShapeTurns[0] == rules->turns) {
            ++opened;
            EXPECT_EQ(rules->preferClearShapeTurns[1], rules->turns + 8);
        }
        EXPECT_FALSE(rules->designToHard);
    }
    EXPECT_LE(opened, 2);
    EXPECT_LE(rules->clearPossibilityAfterClearHard, 0.0001f);
}

// ---------------------------------------------------------------- deals

TEST(TetrisDeal, TrayComesFromTutorialSavedOrDealer) {
    auto rules = RulesWithAssets(2);
    rules->StartRun();

    // Tutorial: the step's single piece; turns unchanged.
    rules->lastTutorialStep = 1;
    // Tutorial deals do not count as turns, which leaves the next deal below as the first of the
    // run and still allowed to read a saved tray.
    auto tutorial = rules->AddPieces(nullptr, false);
    ASSERT_EQ(tutorial.pieces.size(), 1u);
    // Compares pointers: the tray shares the tutorial shape's array. The restored pieces further
    // down are compared by content instead.
    EXPECT_EQ(tutorial.pieces[0], rules->tutorialShapes[1]);
    EXPECT_EQ(rules->turns, 0);
    ASSERT_EQ(tutorial.colors.size(), 1u);
    EXPECT_TRUE(tutorial.colors[0] >= 0 && tutorial.colors[0] < 7);

    // First deal of a run takes the saved tray.
    rules->lastTutorialStep = 3;
    rules->currentShapes = {ShapeOf({"##"}), ShapeOf({"#", "#", "#"})};
    // Encoded from the live tray, which is then cleared so that the restored pieces can only come
    // from the bytes.
    const auto saved = rules->EncodePieces();
    rules->currentShapes.clear();
    auto restored = rules->AddPieces(&saved, false);
    // A saved tray of two comes back as two: it is not topped up to three.
    ASSERT_EQ(restored.pieces.size(), 2u);
    EXPECT_EQ(*restored.pieces[0], Grid({"##"}));
    EXPECT_EQ(*restored.pieces[1], Grid({"#", "#", "#"}));
    EXPECT_FALSE(restored.drewNew);
    EXPECT_EQ(rules->turns, 1);

    // A later deal ignores it.
    auto later = rules->AddPieces(&saved, false);
    EXPECT_EQ(later.pieces.size(), 3u);
    EXPECT_EQ(rules->turns, 2);
}

TEST(TetrisDeal, EmptySavedTrayDrawsUnlessTheGameEnded) {
    auto rules = RulesWithAssets(4);
    rules->StartRun();
    rules->lastTutorialStep = 3;
    const std::vector<uint8_t> none;
    // A saved tray that is present but empty is ambiguous, and the second argument settles it:
    // true for an ended game keeps the tray empty, false means the pieces were used up and new
    // ones are drawn.
    auto ended = rules->AddPieces(&none, true);
    EXPECT_TRUE(ended.pieces.empty());
    EXPECT_TRUE(rules->currentShapes.empty());

    // Puts turns back to 0, since only a run's first deal looks at the saved tray. The tutorial
    // step is not touched and stays at 3.
    rules->StartRun();
    auto drawn = rules->AddPieces(&none, false);
    EXPECT_EQ(drawn.pieces.size(), 3u);
    EXPECT_TRUE(drawn.drewNew);
}

TEST(TetrisDeal, ComboChainBreaksOnATrayWithoutAClear) {
    auto rules = RulesWithAssets(6);
    rules->StartRun();
    rules->lastTutorialStep = 3;
    rules->combos = 3;
    // AddPieces reads this flag for the tray just played and then clears it. The first deal
    // therefore keeps the 3 combos, and the second, with no clear in between, resets them.
    rules->hasClearLine = true;
    EXPECT_FALSE(rules->AddPieces(nullptr, false).comboReset);
    EXPECT_EQ(rules->combos, 3);
    EXPECT_FALSE(rules->hasClearLine);
    EXPECT_TRUE(rules->AddPieces(nullptr, false).comboReset);
    EXPECT_EQ(rules->combos, 0);
}

// ---------------------------------------------------------------- all-clear plans

TEST(TetrisPlan, CheckAllClearSolutionFixtures) {
    auto rules = MakeRules(8);

    // Empty board: horizontal, every row empty, nothing to fill.
    auto empty = rules->CheckAllClearSolution();
    EXPECT_TRUE(empty.isHorizontal);
    EXPECT_EQ(empty.emptyRows.size(), 8u);
    EXPECT_EQ(empty.toBeFillCount, 0);

    // One row of 5 whose gaps hold an adjacent pair: 3 to fill, a neighbouring empty row joins.
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        auto r = MakeRules(seed);
        SetBoard(*r, BoardOf({"", "", "", "", "##.###..", "", "", ""}));
        auto plan = r->CheckAllClearSolution();
        EXPECT_TRUE(plan.isHorizontal);
        // The row's own 3 gaps plus 8 cells of the row that joins make 11. Of the 7 empty rows 6
        // remain.
        EXPECT_EQ(plan.toBeFillCount, 11);
        EXPECT_EQ(plan.emptyRows.size(), 6u);
        const bool dropped3 = std::find(plan.emptyRows.begin(), plan.emptyRows.end(), 3) == plan.emptyRows.end();
        const bool dropped5 = std::find(plan.emptyRows.begin(), plan.emptyRows.end(), 5) == plan.emptyRows.end();
        // Exactly one of the two neighbours joins. Which one may vary with the seed, so the check
        // is for one or the other and never both.
        EXPECT_NE(dropped3, dropped5);
        EXPECT_EQ(plan.emptyColumns, (std::vector<int>{2, 6, 7}));
    }

    // As many empty rows as columns: horizontal. Rows 0..3 and columns 0..3 hold blocks.
    SetBoard(*rules, BoardOf({"#.......", ".#......", "..#.....", "...#....", "", "", "", ""}));
    auto tie = rules->CheckAllClearSolution();
    EXPECT_TRUE(tie.isHorizontal);
    // Rows 0 to 3 each hold one block and lack 7, and 4 * 7 = 28. None of them is near full, so no
    // empty row joins.
    EXPECT_EQ(tie.toBeFillCount, 28);

    // More empty columns: vertical. A near-full column with empty neighbours takes one in.
    SetBoard(*rules,
             BoardOf({"...#....", "...#....", "...#....", "........", "...#....", "...#....", "...#....", "...#...."}));
    auto vertical = rules->CheckAllClearSolution();
    EXPECT_FALSE(vertical.isHorizontal);
    // Column 3 lacks one cell and an empty neighbour adds 8, which leaves 6 of the 7 empty
    // columns.
    EXPECT_EQ(vertical.toBeFillCount, 1 + 8);
    EXPECT_EQ(vertical.emptyColumns.size(), 6u);
    // Calling rfind with position 0 tests for a prefix.
    EXPECT_EQ(vertical.ToString().rfind("vertical rows:", 0), 0u);

    // A near-full row whose neighbour holds blocks does not qualify.
    SetBoard(*rules, BoardOf({"", "", "", "", "", "", "#.######", "#......."}));
    // Row 5 above is empty but row 7 below is not, so one occupied neighbour is enough to rule the
    // extension out. The plan only fills the gaps of rows 6 and 7, 1 + 7, and rows 0 to 5 all stay
    // empty.
    auto blocked = rules->CheckAllClearSolution();
    EXPECT_TRUE(blocked.isHorizontal);
    EXPECT_EQ(blocked.toBeFillCount, 1 + 7);
    EXPECT_EQ(blocked.emptyRows.size(), 6u);
}

TEST(TetrisPlan, FitDealFillsExactlyThePlan) {
    const struct {
        std::vector<std::string> rows;
        bool always;  // only single blocks can fill it, so every try succeeds
    } cases[] = {
        {{"", "", "", "", "", "", "#.######", "##.#####"}, true},
        {{"", "", "", "", "", "##.###..", "", ""}, false},
        {{"", "", "", "", "", "", "", "###.###."}, false},
        {{"", "", "", "", "", "....####", "....####", "....####"}, false},
    };
    for (const auto& c : cases) {
        int solved = 0;
        for (uint32_t seed = 1; seed <= 10; ++seed) {
            auto rules = RulesWithAssets(seed);
            SetBoard(*rules, BoardOf(c.rows));
            const auto plan = rules->CheckAllClearSolution();
            auto fit = rules->SolveFit(plan);
            // The solver picks pieces at random and may miss, so an empty result is accepted
            // except where single blocks are the only possible filling.
            if (!fit) {
                EXPECT_FALSE(c.always) << seed;
                continue;
            }
            ++solved;
            int blocks = 0;
            for (const auto& s : fit->pieces)
                blocks += Blocks(s);
            // Equal totals mean that the pieces neither overlap nor spill beyond the plan.
            EXPECT_EQ(blocks, plan.toBeFillCount);
            // Every cell outside the plan's empty lines is now filled: its lines all complete.
            const auto& closed = plan.isHorizontal ? plan.emptyRows : plan.emptyColumns;
            // Works on a copy and fills the lines the plan leaves empty. Reaching 64 then proves
            // that all other cells were filled, and also that the solver returns its board before
            // any line is stripped.
            Rules::Board open = fit->board;
            for (int line : closed)
                for (int k = 0; k < 8; ++k)
                    (plan.isHorizontal ? open[size_t(line)][size_t(k)] : open[size_t(k)][size_t(line)]) = true;
            EXPECT_EQ(Rules::Occupied(open), 64) << seed;
            // The pieces went only where the plan needs blocks.
            for (int x = 0; x < 8; ++x)
                for (int y = 0; y < 8; ++y)
                    if (rules->states[size_t(x)][size_t(y)]) {
                        EXPECT_TRUE(fit->board[size_t(x)][size_t(y)]);
                    }
        }
        // Since misses are skipped, this keeps the loop from passing without a single solution
        // being checked.
        EXPECT_GT(solved, 0) << c.rows[7];
    }
}

TEST(TetrisPlan, EmptyBoardInAWindowFallsBackToDealingByLevel) {
    auto rules = RulesWithAssets(9);
    // With nothing to fill there is no fit deal to build, and the solver returns no value.
    // NextFitShapes must still give a full tray.
    EXPECT_FALSE(rules->SolveFit(rules->CheckAllClearSolution()).has_value());
    auto pieces = rules->NextFitShapes();
    EXPECT_EQ(pieces.size(), 3u);
}

TEST(TetrisPlan, FitDealGivesThreePiecesThatFitInTurn) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        auto rules = RulesWithAssets(seed);
        SetBoard(*rules, BoardOf({"", "", "", "", "", "", "#.######", "##.#####"}));
        auto pieces = rules->NextFitShapes();
        ASSERT_EQ(pieces.size(), 3u);
        int placed = 0;
        // Each piece is tried on the board the earlier ones left behind. They may land anywhere
        // they fit rather than where the plan wants them, so only one placement is required.
        Rules::Board board = rules->states;
        for (const auto& p : pieces)
            if (rules->TryPlace(*p, board, Level::Normal, nullptr) != rules->invalidPosition)
                ++placed;
        EXPECT_GE(placed, 1) << seed;
    }
}

// ---------------------------------------------------------------- whole runs

TEST(TetrisRun, EveryResolvedDealHoldsAPieceThatFits) {
    int deals = 0, unresolved = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        auto rules = RulesWithAssets(seed);
        rules->lastTutorialStep = 3;
        // Seeds 1 to 30 cover both the band up to 10 cleared levels and the one from 11 to 30. It
        // has to be set before StartRun, which derives the chances from it.
        rules->clearLevels = int(seed);
        rules->StartRun();
        rules->InitState(std::nullopt, false);
        for (int step = 0; step < 300; ++step) {
            if (rules->currentShapes.empty()) {
                auto deal = rules->AddPieces(nullptr, false);
                ++deals;
                // Unresolved deals are counted but not checked, because they are given out when no
                // fitting set was found and may well end the game.
                if (!deal.resolved) {
                    ++unresolved;
                } else {
                    EXPECT_FALSE(rules->CheckGameOver()) << "seed " << seed << " deal " << rules->turns;
                }
            }
            // Play the first piece that fits at its first anchor, as a plain player would.
            bool played = false;
            // Walks a copy, because AddPiece takes the played piece out of currentShapes and would
            // change the list under the loop.
            for (const auto& piece : std::vector<Rules::Shape>(rules->currentShapes)) {
                for (const Point& a : rules->availablePlacePositions)
                    if (Rules::CheckPlace(a.x, a.y, *piece, rules->states)) {
                        rules->AddPiece(a.x, a.y, piece, 0);
                        // AddPiece leaves completed lines on the board, so the strip has to follow
                        // before the next piece is tested.
                        rules->CheckStrip();
                        played = true;
                        break;
                    }
                if (played)
                    break;
            }
            if (!played)
                break;  // game over
        }
    }
    // These two limits keep the run meaningful: enough deals were made, and at least one was
    // resolved and so went through the game-over check.
    EXPECT_GT(deals, 100);
    EXPECT_LT(unresolved, deals);
}

TEST(TetrisDeal, DamagedTutorialStepPlaysStepZero) {
    auto rules = RulesWithAssets(3);
    // Set before InitState, so that the damaged value is what the board setup and the following
    // deal get to see.
    rules->lastTutorialStep = -4;
    rules->InitState(std::nullopt, false);
    auto deal = rules->AddPieces(nullptr, false);
    ASSERT_EQ(deal.pieces.size(), 1u);
    EXPECT_EQ(deal.pieces[0], rules->tutorialShapes[0]);
    // The tutorial rule is on, so the piece must complete step 0's minimum of lines here and not
    // merely fit. The board therefore has to be that step's board too.
    EXPECT_TRUE(rules->CheckPlace(4, 3, *deal.pieces[0], rules->states, true));
}

TEST(TetrisDeal, NoWindowStillMakesARunsFirstDealAFitDeal) {
    // Only (6, 1) and (7, 2) are missing from the two bottom rows: the plan needs two single blocks.
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        auto rules = RulesWithAssets(seed);
        rules->lastTutorialStep = 3;
        // No StartRun here, since it can set a window of its own and hide what is being tested.
        rules->preferClearShapeTurns = {0, 0};
        SetBoard(*rules, BoardOf({"", "", "", "", "", "", "#.######", "##.#####"}));
        auto deal = rules->AddPieces(nullptr, false);
        ASSERT_EQ(deal.pieces.size(), 3u);
        // At least two and not exactly two: the plan uses two single blocks, and the piece that
        // completes the tray may be a single block as well.
        EXPECT_GE(
            std::count_if(deal.pieces.begin(), deal.pieces.end(), [](const Rules::Shape& s) { return Blocks(s) == 1; }),
            2)
            << seed;
    }
}
