// The engine's runs on a recording screen: dealing and game over, fly-backs and their blocker,
// the tutorial's line minimum, clears with their count-up, completion, saving and restoring.
#include "TetrisEngineTestSupport.h"

#include "modes/blockpuzzle/TetrisArt.h"
#include "modes/blockpuzzle/TetrisContent.h"

#include <functional>
#include <set>

using namespace glintwork;
using namespace glintwork::testing;

namespace {

// Both boards must be eight strings of eight characters, because SetBoard reads rows[0..7][0..7]
// without checking sizes.
const std::vector<std::string> EMPTY(8, "........");
const std::vector<std::string> FULL(8, "########");

// Occupies the centre of the 5 by 5 grid and nothing else, so the position given to a drop is the
// very cell that fills: at (0, 7) it closes the gap in a row 0 of "#######.".
Tetris::ShapeRef Dot() {
    return TetrisEngineTest::MakeShape({".....", ".....", "..#..", ".....", "....."});
}

// Looks for a live child whose name starts with the prefix; rfind with position 0 can match at the
// start alone. Board blocks are named row-column, so "0-" asks about the whole of row 0 and "7-0"
// about one cell. Destroyed children are skipped, since they may still be in the list.
bool HasBlockNamed(glint::RectTransform* container, const std::string& prefix) {
    for (const auto& c : container->gameObject()->children())
        if (!c->destroyed() && c->name().rfind(prefix, 0) == 0)
            return true;
    return false;
}

}  // namespace

TEST_F(TetrisEngineTest, OpeningDealsAFittingTrayAndEndsBusy) {
    Start(NewPic());
    EXPECT_EQ(TrayCount(), 3);
    EXPECT_EQ(tetris->currentShapes().size(), 3u);
    EXPECT_EQ(screen->fails, 0);
    // front() and back() on an empty vector are undefined, so this check has to stop the test.
    ASSERT_FALSE(screen->busy.empty());
    // The digits are the busy, block and global arguments of SetBusy: the opening starts with all
    // three set and ends with busy and global off while block stays on.
    EXPECT_EQ(screen->busy.front(), "111");
    EXPECT_EQ(screen->busy.back(), "010");
    // The opening's temporary blocks are gone again.
    EXPECT_FALSE(HasBlockNamed(screen->cellContainer, "t"));
}

// A full board has no room even for a single cell, so the run fails, and the pieces dealt by
// Revive meet the same board. That must lead to a second fail page rather than to a tray that
// cannot be played.
TEST_F(TetrisEngineTest, ReviveOntoABoardWhereNothingFitsFailsAgain) {
    Start(NewPic());
    SetBoard(FULL);
    SetTray({Dot()});
    ASSERT_TRUE(tetris->CheckGameOver());
    Run(0.5f);
    ASSERT_EQ(screen->fails, 1);
    ASSERT_TRUE(screen->pendingFailEnd);
    // The fake screen holds back the callback of the fail page. Running it here stands for the
    // page having finished, and the tracked save is expected after it.
    screen->pendingFailEnd();
    EXPECT_EQ(screen->savesTracked, 1);

    tetris->Revive();
    EXPECT_EQ(TrayCount(), 3);
    // The dealt pieces can no longer be dragged, and the fail page follows again.
    for (TetrisCell* c : tetris->TrayPieces())
        EXPECT_EQ(c->drag, nullptr);
    Run(0.5f);
    EXPECT_EQ(screen->fails, 2);
    EXPECT_TRUE(tetris->currentShapes().empty());
}

TEST_F(TetrisEngineTest, GameOverOnlyWhenNoTrayPieceFits) {
    Start(NewPic());
    // The single gap at (0, 7) takes the dot but leaves no room for the 3 by 3 piece.
    SetBoard({"#######.", "########", "########", "########", "########", "########", "########", "########"});
    auto big = MakeShape({".....", ".###.", ".###.", ".###.", "....."});
    // Only the last piece fits: the game goes on.
    SetTray({big, big, Dot()});
    EXPECT_FALSE(tetris->CheckGameOver());
    SetTray({big, big});
    EXPECT_TRUE(tetris->CheckGameOver());
    Run(0.5f);
    EXPECT_EQ(screen->fails, 1);
}

// Every path that takes a piece away while it flies back releases the app-wide blocker.
TEST_F(TetrisEngineTest, NoBlockerLeftWhenAFlyBackIsCutShort) {
    // The ways a flight can be cut short. The lambdas get the fixture as an argument and use its
    // public members, so the table needs no capture.
    const std::vector<std::pair<const char*, std::function<void(TetrisEngineTest&)>>> cases = {
        {"a deal", [](TetrisEngineTest& t) { t.tetris->AddPieces(); }},
        {"dispose", [](TetrisEngineTest& t) { t.tetris->Dispose(false); }},
        {"game over",
         [](TetrisEngineTest& t) {
             t.SetBoard(FULL);
             t.tetris->CheckGameOver();
         }},
    };
    for (const auto& [name, cut] : cases) {
        SCOPED_TRACE(name);
        Start(NewPic());
        TetrisCell* piece = tetris->TrayPieces().front();
        piece->OnDown();
        // With no drag in between, the piece was never given a cell to land on.
        piece->OnUp();  // never over the board: back to the tray
        ASSERT_TRUE(piece->isFlyingBack());
        // The count is static and carries over between the cases, so a blocker leaked by one case
        // would show up as 2 in the next.
        EXPECT_EQ(Tetris::flyBackBlocks(), 1);
        ASSERT_FALSE(shell->blockTouch.empty());
        EXPECT_TRUE(shell->blockTouch.back());
        cut(*this);
        Run(0.5f);
        EXPECT_EQ(Tetris::flyBackBlocks(), 0);
        EXPECT_FALSE(shell->blockTouch.back());
        // The next case opens a picture on the same Tetris, so the run is closed first. After the
        // dispose case this is a second call in a row, which has to be tolerated.
        tetris->Dispose(false);
    }
}

TEST_F(TetrisEngineTest, AFinishedFlyBackReleasesItsBlockerOnce) {
    Start(NewPic());
    auto pieces = tetris->TrayPieces();
    pieces[0]->OnDown();
    pieces[0]->OnUp();
    pieces[1]->OnDown();
    pieces[1]->OnUp();
    // Two flights overlap, so the count reaches 2. The shell hears of the first block and the last
    // release alone, which is why its record below is one true and one false rather than two of
    // each.
    EXPECT_EQ(Tetris::flyBackBlocks(), 2);
    Run(0.5f);
    EXPECT_EQ(Tetris::flyBackBlocks(), 0);
    EXPECT_FALSE(pieces[0]->isFlyingBack());
    EXPECT_EQ(shell->blockTouch, (std::vector<bool>{true, false}));
}

// Tutorial step 0 takes a drop only when it completes 3 lines.
TEST_F(TetrisEngineTest, TutorialStepZeroRefusesATwoLineDrop) {
    Start(NewPic());
    // Set after Start, so the opening still ran as one past the tutorial; the stored preference
    // keeps its value of 3.
    tetris->rules.lastTutorialStep = 0;
    const Tetris::ShapeRef shape = tetris->rules.tutorialShapes[0];
    ASSERT_TRUE(shape);
    // The cells are used below as unchecked board indices, so the anchor must keep the whole shape
    // inside 0 to 7.
    const int ax = 3, ay = 3;
    auto cells = TetrisRules::Cells(ax, ay, *shape);
    // The distinct rows and columns that the shape touches. A drop can complete no other lines, so
    // the boards below are built from these.
    std::vector<int> rows, columns;
    for (const auto& p : cells) {
        if (std::find(rows.begin(), rows.end(), p.x) == rows.end())
            rows.push_back(p.x);
        if (std::find(columns.begin(), columns.end(), p.y) == columns.end())
            columns.push_back(p.y);
    }
    // With fewer than three touched lines the second pass could not set up its three-line board.
    ASSERT_GE(rows.size() + columns.size(), 3u);
    for (int lines : {2, 3}) {
        SCOPED_TRACE(lines);
        std::vector<std::string> board = EMPTY;
        int made = 0;
        // Fills touched rows first and then touched columns until the wanted number of lines is
        // reached.
        for (int x : rows)
            if (made < lines) {
                board[size_t(x)] = "########";
                ++made;
            }
        for (int y : columns)
            if (made < lines) {
                for (auto& r : board)
                    r[size_t(y)] = '#';
                ++made;
            }
        // Carving the shape's cells out leaves the filled lines lacking exactly what the drop
        // supplies, so it completes 2 lines in the first pass and 3 in the second.
        for (const auto& p : cells)
            board[size_t(p.x)][size_t(p.y)] = '.';
        SetBoard(board);
        EXPECT_EQ(tetris->CheckPlace(ax, ay, *shape, TetrisRules::AllColors()[1]), lines >= 3);
        // The preview tints the lines either way.
        EXPECT_EQ(int(tetris->temporalChangedCubes.size()) > 0, true);
        // Leftover tints would satisfy the check above in the next pass without CheckPlace having
        // done anything.
        tetris->ClearTemporal(true);
        tetris->ClearTable();
    }
}

TEST_F(TetrisEngineTest, OneRowRevealsTwelveCellsThenDealsAndEndsBusy) {
    Start(NewPic());
    // The dot completes row 0. The block at (7, 0) lies outside that row and stays, so the board
    // does not become empty and the bonus of an emptied board stays out of the count of 12.
    SetBoard({"#######.", "........", "........", "........", "........", "........", "........", "#......."});
    auto dot = Dot();
    SetTray({dot});
    int turns = tetris->rules.turns;
    tetris->AddPiece(0, 7, dot, TetrisRules::AllColors()[2]);
    EXPECT_TRUE(tetris->IsClearing());
    EXPECT_EQ(screen->busy.back(), "111");  // the tray is empty: app-wide
    Run(2.5f);
    EXPECT_EQ(screen->revealed, 12);
    EXPECT_FALSE(tetris->IsClearing());
    EXPECT_FALSE(HasBlockNamed(screen->cellContainer, "0-"));
    EXPECT_TRUE(HasBlockNamed(screen->cellContainer, "7-0"));
    EXPECT_EQ(tetris->rules.turns, turns + 1);
    EXPECT_EQ(TrayCount(), 3);
    EXPECT_TRUE(tetris->IsChanged);
}

// The same clear as in the test before, but without the block at (7, 0), so nothing is left on the
// board. The expected reveal grows from 12 to 148 cells, well under the screen's total of 1000, so
// the cap does not hide a wrong sum. One more turn, not two, shows that the second pass brings no
// second deal.
TEST_F(TetrisEngineTest, EmptyingTheBoardRevealsTheBonusInASecondPassAndDealsOnce) {
    Start(NewPic());
    SetBoard({"#######.", "........", "........", "........", "........", "........", "........", "........"});
    auto dot = Dot();
    SetTray({dot});
    int turns = tetris->rules.turns;
    tetris->AddPiece(0, 7, dot, TetrisRules::AllColors()[0]);
    Run(4.f);
    EXPECT_EQ(screen->revealed, 48 + 100);
    EXPECT_EQ(tetris->rules.turns, turns + 1);
    EXPECT_FALSE(tetris->IsClearing());
    EXPECT_FALSE(HasBlockNamed(screen->cellContainer, "t"));
}

TEST_F(TetrisEngineTest, AClearThatCompletesThePictureShowsSuccessAndDealsNoMore) {
    Start(NewPic());
    // This clear reveals 12 cells, so a total just 12 ahead makes it the one that completes the
    // picture.
    screen->total = screen->revealed + 12;
    int levels = tetris->clearLevels;
    SetBoard({"#######.", "........", "........", "........", "........", "........", "........", "#......."});
    auto dot = Dot();
    SetTray({dot});
    int turns = tetris->rules.turns;
    tetris->AddPiece(0, 7, dot, TetrisRules::AllColors()[0]);
    Run(2.5f);
    EXPECT_EQ(screen->successes, 1);
    EXPECT_EQ(screen->savesTracked, 1);
    EXPECT_EQ(tetris->clearLevels, levels + 1);
    EXPECT_EQ(prefs->GetInt(Tetris::KEY_CLEAR_LEVELS, 0), levels + 1);
    // An unchanged turn count together with the empty shape list shows that no deal followed,
    // although the drop had emptied the tray.
    EXPECT_EQ(tetris->rules.turns, turns);
    EXPECT_TRUE(tetris->currentShapes().empty());
    EXPECT_FALSE(screen->isBusy);
}

TEST_F(TetrisEngineTest, QuittingWithAChangedRunSavesIt) {
    Start(NewPic());
    // Nothing has been placed since the deal, so there is nothing to save yet.
    tetris->OnAppQuit();
    EXPECT_EQ(screen->saves, 0);
    SetBoard(EMPTY);
    auto dot = Dot();
    // The second dot keeps the tray from running empty, and a lone block at (4, 4) completes no
    // line, so the drop changes the run without starting a clear or a deal.
    SetTray({dot, Dot()});
    tetris->AddPiece(4, 4, dot, TetrisRules::AllColors()[0]);
    tetris->OnAppQuit();
    EXPECT_EQ(screen->saves, 1);
    EXPECT_EQ(screen->savesTracked, 0);
}

TEST_F(TetrisEngineTest, ASavedBoardAndTrayComeBackOnReopening) {
    Start(NewPic());
    // The board and the piece are lopsided on purpose: a flipped or transposed decoding would not
    // compare equal.
    SetBoard({"#.......", ".#......", "..#.....", "........", "........", "........", "........", "##.....#"});
    auto l = MakeShape({".....", "..#..", "..#..", "..##.", "....."});
    SetTray({l, Dot()});
    pic->Steps.Set(tetris->EncodeStepBytes());
    pic->ErrorSnapshot.Set(tetris->EncodePieces());
    // Taken by value, because reopening writes to the same rules.states that it is compared with.
    Tetris::Board saved = tetris->rules.states;
    tetris->Dispose(false);

    Start(pic);
    EXPECT_EQ(tetris->rules.states, saved);
    ASSERT_EQ(tetris->currentShapes().size(), 2u);
    // Compares the grids behind the pointers, as a decoded shape need not be the same object as
    // the one encoded.
    EXPECT_EQ(*tetris->currentShapes()[0], *l);
    EXPECT_EQ(*tetris->currentShapes()[1], *Dot());
    EXPECT_TRUE(HasBlockNamed(screen->cellContainer, "7-7"));
}

TEST_F(TetrisEngineTest, AFailedPictureReopensWithItsBoardAndNoTray) {
    auto p = NewPic();
    p->RewardCount.Set(1);
    // A reward count of 1 with an empty tray snapshot is how a failed picture is set up here.
    p->ErrorSnapshot.Set(std::vector<uint8_t>{});
    Start(p);
    EXPECT_EQ(TrayCount(), 0);
    EXPECT_EQ(screen->fails, 0);  // the screen shows its own fail state
}

// The combo digits a clear shows for the chain it extends (none below 3).
TEST_F(TetrisEngineTest, AChainShowsItsComboDigits) {
    struct Case {
        // The chain length that the clear reaches; an empty sprite name below means that image
        // stays hidden.
        int combos;
        const char* first;
        const char* second;
    };
    const Case cases[] = {{2, "", ""}, {3, "com2", ""}, {10, "com9", ""}, {11, "com1", "com1"}, {150, "com9", "com9"}};
    Start(NewPic());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combos);
        SetBoard({"#######.", "........", "........", "........", "........", "........", "........", "#......."});
        auto dot = Dot();
        SetTray({dot, Dot()});
        // The clear itself adds one to the chain: for the case of 11 the count starts at 10.
        // hasClearLine marks the chain as still running, so the clear extends it.
        tetris->rules.combos = c.combos - 1;
        tetris->rules.hasClearLine = true;
        tetris->AddPiece(0, 7, dot, TetrisRules::AllColors()[0]);
        glint::GameObject* layer = screen->gameObject();
        glint::GameObject* group = layer->Find("ComboGroup");
        ASSERT_TRUE(group);
        // Yields null for an image that is absent or switched off, so hidden images compare equal
        // to the nullptr expected for an empty name.
        auto shown = [&](const char* name) -> std::shared_ptr<glint::Sprite> {
            glint::GameObject* g = group->Find(std::string("ComboDigits/") + name);
            return g && g->activeSelf() ? g->GetComponent<glint::Image>()->sprite() : nullptr;
        };
        EXPECT_EQ(shown("ComboImage"), *c.first ? TetrisArt::Get(c.first) : nullptr);
        EXPECT_EQ(shown("ComboImage2"), *c.second ? TetrisArt::Get(c.second) : nullptr);
        // The group already shows at a chain of 2, where both digit images are still hidden.
        EXPECT_EQ(group->activeSelf(), c.combos >= 2);
        // Lets the clear finish before the next case lays out a new board.
        Run(2.5f);
    }
}

// The board's surface spans −5..5 on the board's local x and z; column 0 lies at +x.
TEST(TetrisCellTest, BoardCellOfALocalPoint) {
    struct Case {
        glint::Vector3 local;
        glint::Vector2Int cell;
    };
    // A cell is 10 / 8 = 1.25 wide. For (0.1, 0.1) the row is floor(5.1 / 1.25) = 4 and the column
    // 7 - 4 = 3. At z = -6 the quotient is -0.8, which must round down to -1; cutting it towards
    // zero would put a point off the board into row 0.
    const Case cases[] = {
        {{4.9f, 0.f, -4.9f}, {0, 0}},  {{-4.9f, 0.f, 4.9f}, {7, 7}}, {{0.1f, 0.f, 0.1f}, {4, 3}},
        {{-0.1f, 0.f, -0.1f}, {3, 4}}, {{6.f, 0.f, 0.f}, {4, -1}},   {{0.f, 0.f, -6.f}, {-1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cell.x) + "," + std::to_string(c.cell.y));
        EXPECT_EQ(TetrisCell::BoardCellOfLocalPoint(c.local), c.cell);
    }
}

// A drop right after another is refused and flies back; an accepted drop that clears keeps the
// screen busy past the drag's end.
TEST_F(TetrisEngineTest, ASecondDropWithinAHundredMillisecondsFliesBack) {
    Start(NewPic());
    // Row 0 lacks columns 6 and 7, so it takes both drops to fill it, and the block at (7, 0)
    // keeps the clear from emptying the board.
    SetBoard({"######..", "........", "........", "........", "........", "........", "........", "#......."});
    auto dot = Dot();
    auto cells = SetTray({dot, Dot(), Dot()});
    cells[0]->OnDown();
    cells[0]->OnDragBegin();
    // Set by hand in place of a real drag: OnUp takes the drop from these two fields.
    cells[0]->isCanPlace = true;
    cells[0]->lastDragPosition = {0, 7};
    cells[0]->OnUp();  // the handle goes with the drop: no end of drag follows
    EXPECT_FALSE(screen->isBusy);
    EXPECT_EQ(tetris->currentShapes().size(), 2u);
    EXPECT_FALSE(cells[0]->isFlyingBack());

    // No time is let pass since the first drop, so this one is refused although its cell is free
    // and marked as placeable.
    cells[1]->OnDown();
    cells[1]->isCanPlace = true;
    cells[1]->lastDragPosition = {0, 6};
    cells[1]->OnUp();
    EXPECT_TRUE(cells[1]->isFlyingBack());
    EXPECT_EQ(tetris->currentShapes().size(), 2u);
    EXPECT_FALSE(tetris->rules.states[0][6]);

    // Later, the same drop is taken: row 0 fills and clears.
    TetrisCell::lastPlaceTime -= 200;
    // Gives the refused piece time to land in the tray before it is picked up again.
    Run(0.5f);
    cells[1]->OnDown();
    cells[1]->OnDragBegin();
    cells[1]->isCanPlace = true;
    cells[1]->lastDragPosition = {0, 6};
    cells[1]->OnUp();
    // The end of the drag arrives when the clear has already begun, and it must not switch off the
    // busy state that the clear relies on.
    cells[1]->OnDragEnd();
    EXPECT_TRUE(tetris->IsClearing());
    EXPECT_TRUE(screen->isBusy);
    Run(2.5f);
    EXPECT_FALSE(screen->isBusy);
    EXPECT_EQ(screen->revealed, 12);
}
