// Drawing paths and the two tools on a hand-made board, through the controller's cell rules: the
// start, the steps forward and back, the refused entries, letting go, committing, the eraser and
// the hint tool, and what a drag or a tap does while zoomed out, busy or with a tool on.
#include "DrawPuzzleControllerTestSupport.h"

#include <gtest/gtest.h>

namespace glintwork::testing {
namespace {

constexpr glint::Color32 RED{200, 0, 0, 255};

// 7 x 7, one area. Red fours A, C and J, blue four B, red three F, green two D, purple five I,
// and the red four H still hidden; the single (5, 2) is red too.
Fixture Board7() {
    Fixture f;
    f.width = 7;
    f.height = 7;
    f.pairs = {
        {{3, 3}, {3, 4}, {3, 5}, {3, 6}},          // A
        {{1, 2}, {0, 2}, {0, 1}, {0, 0}},          // B
        {{2, 1}, {2, 0}, {1, 0}},                  // F
        {{4, 1}, {5, 1}, {5, 0}, {6, 0}},          // C
        {{6, 6}, {5, 6}},                          // D
        {{6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}},  // I
        {{1, 4}, {1, 5}, {1, 6}, {2, 6}},          // J
        {{3, 2}, {3, 1}, {3, 0}, {4, 0}},          // H, hidden
    };
    f.pairColours = {RED, {0, 0, 128, 255}, RED, RED, {0, 160, 0, 255}, {128, 0, 128, 255}, RED, RED};
    f.singles = {{5, 2}};
    f.singleColour = RED;
    return f;
}
constexpr int SHOWN = 7;

class DrawPuzzlePlay7 : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        Play(Board7(), SHOWN, 0);
        Zoom({0, 0});
    }
    Points Committed(size_t i) const { return *b->drawPaths.at(i); }
};

TEST_F(DrawPuzzlePlay7, AFourCommitsOnItsFourthCellOnAnyRedFour) {
    // From A's 4 to C's 4: the second number need not be the generated partner.
    Drag({{3, 3}, {4, 3}, {4, 2}}, false);
    EXPECT_EQ(puzzle->drawingPath.size(), 3u);
    EXPECT_TRUE(b->drawPaths.empty());
    DrawPuzzlePlay::PanAt(*puzzle, {4, 1});
    ASSERT_EQ(b->drawPaths.size(), 1u);
    EXPECT_EQ(Committed(0), (Points{{3, 3}, {4, 3}, {4, 2}, {4, 1}}));
    EXPECT_EQ(State({3, 3}), int(Connect::R));
    EXPECT_EQ(State({4, 3}), int(Connect::BL));
    EXPECT_EQ(State({4, 2}), int(Connect::TB));
    EXPECT_EQ(State({4, 1}), int(Connect::T));
    // The pieces stay: they are the committed path now. The rest of the drag is ignored.
    EXPECT_TRUE(puzzle->drawingPath.empty());
    EXPECT_FALSE(puzzle->handlePan);
    DrawPuzzlePlay::PanAt(*puzzle, {5, 2});
    EXPECT_TRUE(puzzle->drawingPath.empty());
    puzzle->OnPanEnd();
    EXPECT_TRUE(puzzle->handlePan);
    EXPECT_EQ(page->indicators.back(), (std::pair<int, int>{4, 4}));
}

TEST_F(DrawPuzzlePlay7, RefusedEntries) {
    struct Case {
        const char* what;
        Points drawn;
        Point target;
    } cases[] = {
        {"a four of another colour", {{3, 3}, {2, 3}, {2, 2}}, {1, 2}},
        {"a red number of another value", {{3, 3}, {2, 3}, {2, 2}}, {2, 1}},
        {"a hidden number", {{3, 3}, {2, 3}, {2, 2}}, {3, 2}},
        {"a single of the same colour", {{3, 3}, {4, 3}, {4, 2}}, {5, 2}},
        {"a matching number as the second cell", {{3, 6}}, {2, 6}},
        {"an empty cell after four cells", {{3, 6}, {4, 6}, {4, 5}, {4, 4}}, {5, 4}},
        {"a cell that is not a neighbour", {{3, 3}, {2, 3}}, {2, 5}},
        {"a cell of the path other than the second-last", {{6, 5}, {5, 5}, {5, 4}, {6, 4}}, {6, 5}},
    };
    for (const auto& c : cases) {
        puzzle->ClearDrawingPath(true);
        puzzle->newStart = true;
        Drag(c.drawn, false);
        ASSERT_EQ(puzzle->drawingPath, c.drawn) << c.what;
        const int before = State(c.target);
        EXPECT_TRUE(DrawPuzzlePlay::PanAt(*puzzle, c.target)) << c.what;
        EXPECT_EQ(puzzle->drawingPath, c.drawn) << c.what;
        EXPECT_TRUE(b->drawPaths.empty()) << c.what;
        EXPECT_EQ(State(c.target), before) << c.what;
        puzzle->OnPanEnd();
    }
}

TEST_F(DrawPuzzlePlay7, ADragFromAnEmptyCellStartsOnTheFirstFreeNumber) {
    Drag({{2, 4}, {2, 3}, {3, 3}, {4, 3}}, false);
    EXPECT_EQ(puzzle->drawingPath, (Points{{3, 3}, {4, 3}}));
    EXPECT_EQ(puzzle->activePath->len, 4);
    EXPECT_EQ(puzzle->lastActivePoint, (Point{4, 3}));
}

TEST_F(DrawPuzzlePlay7, SteppingBackShortensThePathAndRepaintsTheEnd) {
    Drag({{3, 3}, {2, 3}, {2, 2}}, false);
    EXPECT_EQ(State({2, 3}), int(Connect::BR));
    DrawPuzzlePlay::PanAt(*puzzle, {2, 3});
    EXPECT_EQ(puzzle->drawingPath, (Points{{3, 3}, {2, 3}}));
    EXPECT_EQ(State({2, 2}), int(Connect::BG));
    EXPECT_EQ(State({2, 3}), int(Connect::R));
    EXPECT_EQ(puzzle->lastActivePoint, (Point{2, 3}));
    DrawPuzzlePlay::PanAt(*puzzle, {3, 3});
    EXPECT_EQ(puzzle->drawingPath, (Points{{3, 3}}));
    EXPECT_EQ(State({3, 3}), int(Connect::ZERO));
    EXPECT_EQ(page->indicators.back(), (std::pair<int, int>{1, 4}));
}

TEST_F(DrawPuzzlePlay7, ALetGoPathContinuesFromItsEndOrRestartsOnAnotherNumber) {
    Drag({{3, 3}, {2, 3}});
    EXPECT_EQ(page->hiddenIndicators.back(), Connect::R);  // the arrow points back along the path
    EXPECT_EQ(puzzle->lastActivePoint, (Point{2, 3}));
    // A drag that starts away from the end does nothing.
    Drag({{0, 4}, {0, 5}});
    EXPECT_EQ(puzzle->drawingPath, (Points{{3, 3}, {2, 3}}));
    // Next to the end it goes on.
    Drag({{2, 4}}, false);
    EXPECT_EQ(puzzle->drawingPath, (Points{{3, 3}, {2, 3}, {2, 4}}));
    puzzle->OnPanEnd();
    // On another free number it starts anew and the old path goes.
    Drag({{4, 1}}, false);
    EXPECT_EQ(puzzle->drawingPath, (Points{{4, 1}}));
    EXPECT_EQ(State({2, 3}), int(Connect::BG));
    EXPECT_EQ(State({2, 4}), int(Connect::BG));
    EXPECT_EQ(State({3, 3}), int(Connect::ZERO));
}

TEST_F(DrawPuzzlePlay7, ATwoCommitsOnItsSecondCellWithoutTheIndicator) {
    Drag({{6, 6}, {5, 6}});
    ASSERT_EQ(b->drawPaths.size(), 1u);
    EXPECT_EQ(Committed(0), (Points{{6, 6}, {5, 6}}));
    EXPECT_TRUE(page->indicators.empty());
    EXPECT_EQ(State({6, 6}), int(Connect::L));
    EXPECT_EQ(State({5, 6}), int(Connect::R));
    // A committed number starts no path.
    Drag({{5, 6}, {4, 6}});
    EXPECT_EQ(b->drawPaths.size(), 1u);
    EXPECT_TRUE(puzzle->drawingPath.empty());
}

TEST_F(DrawPuzzlePlay7, DragsAreIgnoredWhileBusyWithAToolOrZoomedOut) {
    struct Case {
        const char* what;
        std::function<void(DrawPuzzle&)> set;
        bool result;
    } cases[] = {
        {"busy", [](DrawPuzzle& p) { p.busy = true; }, true},
        {"eraser", [](DrawPuzzle& p) { p.mode = DrawPuzzle::Mode::ERASER; }, true},
        {"hint", [](DrawPuzzle& p) { p.mode = DrawPuzzle::Mode::AUTO; }, true},
        {"zoomed out", [](DrawPuzzle& p) { p.currentArea = DrawPuzzle::invalidValue; }, true},
        {"after a commit", [](DrawPuzzle& p) { p.handlePan = false; }, true},
        {"touch off", [](DrawPuzzle& p) { p.touchEnable = false; }, false},
    };
    for (const auto& c : cases) {
        puzzle->busy = false;
        puzzle->mode = DrawPuzzle::Mode::NORMAL;
        puzzle->currentArea = {0, 0};
        puzzle->handlePan = true;
        puzzle->touchEnable = true;
        c.set(*puzzle);
        EXPECT_EQ(DrawPuzzlePlay::PanAt(*puzzle, {3, 3}), c.result) << c.what;
        EXPECT_EQ(puzzle->OnPan({10.f, 10.f}, {}), c.result) << c.what;
        EXPECT_TRUE(puzzle->drawingPath.empty()) << c.what;
    }
}

TEST_F(DrawPuzzlePlay7, TheEraserTakesACommittedOrAPartPathOnceThenTurnsItselfOff) {
    Drag({{6, 6}, {5, 6}});
    page->SetEraserOn(true);
    EXPECT_EQ(puzzle->mode, DrawPuzzle::Mode::ERASER);
    // An empty cell: nothing, the eraser stays on.
    EXPECT_TRUE(DrawPuzzlePlay::TapAt(*puzzle, {2, 2}));
    EXPECT_TRUE(page->eraserOn);
    EXPECT_EQ(puzzle->mode, DrawPuzzle::Mode::ERASER);
    EXPECT_EQ(b->drawPaths.size(), 1u);

    DrawPuzzlePlay::TapAt(*puzzle, {5, 6});
    EXPECT_TRUE(b->drawPaths.empty());
    EXPECT_EQ(State({6, 6}), int(Connect::ZERO));
    EXPECT_EQ(State({5, 6}), int(Connect::ZERO));
    EXPECT_FALSE(page->eraserOn);
    EXPECT_EQ(puzzle->mode, DrawPuzzle::Mode::NORMAL);

    Drag({{3, 3}, {2, 3}, {2, 4}});
    page->SetEraserOn(true);
    DrawPuzzlePlay::TapAt(*puzzle, {2, 3});
    EXPECT_TRUE(puzzle->drawingPath.empty());
    EXPECT_EQ(puzzle->lastActivePoint, DrawPuzzle::invalidValue);
    EXPECT_EQ(State({2, 3}), int(Connect::BG));
    EXPECT_EQ(State({3, 3}), int(Connect::ZERO));
    EXPECT_FALSE(page->eraserOn);
}

TEST_F(DrawPuzzlePlay7, TheHintErasesWhatCrossesTheSolutionAndDrawsItACellAFrame) {
    b->AddPath({{2, 4}, {3, 4}, {4, 4}}, true);
    b->AddPath({{2, 5}, {3, 5}}, true);
    ASSERT_EQ(b->drawPaths.size(), 2u);
    page->SetHintOn(true);
    // Tapped on A's far end: the solution is drawn from there.
    DrawPuzzlePlay::TapAt(*puzzle, {3, 6});
    EXPECT_TRUE(b->drawPaths.empty());
    EXPECT_TRUE(puzzle->busy);
    EXPECT_EQ(puzzle->drawingPath, (Points{{3, 6}}));
    EXPECT_EQ(page->toolsUsed, 1);

    // A cell every 1/60 s; meanwhile drags and taps are ignored.
    engine.Run(1);
    EXPECT_EQ(puzzle->drawingPath, (Points{{3, 6}, {3, 5}}));
    EXPECT_EQ(State({3, 5}), int(Connect::T));
    DrawPuzzlePlay::PanAt(*puzzle, {6, 6});
    EXPECT_TRUE(DrawPuzzlePlay::TapAt(*puzzle, {6, 6}));
    engine.Run(1);
    EXPECT_EQ(puzzle->drawingPath.size(), 3u);
    EXPECT_TRUE(puzzle->busy);
    EXPECT_TRUE(b->drawPaths.empty());

    engine.Run(1);
    EXPECT_FALSE(puzzle->busy);
    ASSERT_EQ(b->drawPaths.size(), 1u);
    EXPECT_EQ(Committed(0), (Points{{3, 6}, {3, 5}, {3, 4}, {3, 3}}));
    EXPECT_EQ(State({3, 5}), int(Connect::TB));
    EXPECT_EQ(State({3, 3}), int(Connect::T));
    EXPECT_FALSE(page->hintOn);
    EXPECT_EQ(puzzle->mode, DrawPuzzle::Mode::NORMAL);
    // The board's own solution keeps its order.
    EXPECT_EQ(b->resolution.paths[0].positions->front(), (Point{3, 3}));
}

TEST_F(DrawPuzzlePlay7, TheHintInATutorialSpendsNothingAndIgnoresOtherCells) {
    puzzle->tutorialIndex = 1;
    page->SetHintOn(true);
    DrawPuzzlePlay::TapAt(*puzzle, {2, 3});  // an empty cell
    EXPECT_FALSE(puzzle->busy);
    EXPECT_EQ(puzzle->mode, DrawPuzzle::Mode::AUTO);
    DrawPuzzlePlay::TapAt(*puzzle, {3, 2});  // a hidden number
    EXPECT_FALSE(puzzle->busy);
    DrawPuzzlePlay::TapAt(*puzzle, {6, 6});
    EXPECT_TRUE(puzzle->busy);
    engine.Run(3);
    EXPECT_EQ(b->drawPaths.size(), 1u);
    EXPECT_EQ(page->toolsUsed, 0);
}

TEST_F(DrawPuzzlePlay7, TapsWithoutAToolOrOnAFinishedAreaDoNothing) {
    Drag({{6, 6}, {5, 6}});
    EXPECT_TRUE(DrawPuzzlePlay::TapAt(*puzzle, {5, 6}));
    EXPECT_EQ(b->drawPaths.size(), 1u);
    page->SetEraserOn(true);
    puzzle->completeAreas = {{0, 0}};
    DrawPuzzlePlay::TapAt(*puzzle, {5, 6});
    EXPECT_EQ(b->drawPaths.size(), 1u);
    puzzle->touchEnable = false;
    EXPECT_FALSE(DrawPuzzlePlay::TapAt(*puzzle, {5, 6}));
    EXPECT_FALSE(puzzle->OnTap({1.f, 1.f}));
}

TEST_F(DrawPuzzlePlay7, LettingGoOfNothingOffersTheLongestNumberAsAHint) {
    Drag({{2, 2}});
    ASSERT_EQ(page->autoHints.size(), 1u);
    EXPECT_EQ(page->autoHints[0].size(), 5u);  // I, the only five
    EXPECT_EQ(page->hiddenIndicators.back(), Connect::ZERO);
    // Not in a tutorial, and not for a part path.
    puzzle->tutorialIndex = 0;
    Drag({{2, 2}});
    EXPECT_EQ(page->autoHints.size(), 1u);
    puzzle->tutorialIndex = -1;
    Drag({{3, 3}, {2, 3}});
    EXPECT_EQ(page->autoHints.size(), 1u);
}

TEST_F(DrawPuzzlePlay7, ToolsHighlightThroughTheBoard) {
    puzzle->SetMode(DrawPuzzle::Mode::ERASER);
    EXPECT_EQ(puzzle->mode, DrawPuzzle::Mode::ERASER);
    puzzle->SetMode(DrawPuzzle::Mode::NORMAL);
    EXPECT_EQ(puzzle->mode, DrawPuzzle::Mode::NORMAL);
    // Without a board nothing changes.
    puzzle->QuitGame();
    puzzle->SetMode(DrawPuzzle::Mode::AUTO);
    EXPECT_EQ(puzzle->mode, DrawPuzzle::Mode::NORMAL);
}

// ---- zoomed out ----------------------------------------------------------------------------------------

// 13 x 11 in 2 x 2 areas of 6 x 5: column 12 and row 10 lie past the last areas.
TEST_F(ControllerTest, AZoomedOutTapPicksItsAreaAndIgnoresCellsPastTheLast) {
    Fixture f;
    f.width = 13;
    f.height = 11;
    f.grid = {2, 2};
    f.pairs = {{{0, 0}, {1, 0}}, {{6, 0}, {7, 0}}, {{0, 5}, {1, 5}}, {{6, 5}, {7, 5}}};
    f.pairColours = {RED};
    Play(f, DrawPuzzleBoard::NUM_ALL, 0);
    ASSERT_EQ(puzzle->areaW(), 6);
    ASSERT_EQ(puzzle->areaH(), 5);
    EXPECT_TRUE(DrawPuzzlePlay::TapAt(*puzzle, {12, 3}));
    EXPECT_FALSE(puzzle->zoomedIn());
    EXPECT_TRUE(DrawPuzzlePlay::TapAt(*puzzle, {3, 10}));
    EXPECT_FALSE(puzzle->zoomedIn());
    // Finished or not, a tapped area is zoomed into.
    puzzle->completeAreas = {{1, 1}};
    EXPECT_TRUE(DrawPuzzlePlay::TapAt(*puzzle, {7, 9}));
    EXPECT_EQ(puzzle->currentArea, (Point{1, 1}));
    EXPECT_EQ(b->currentArea, (Point{1, 1}));
    EXPECT_FALSE(puzzle->busy);
    // Zoomed in, a cell of another area is none.
    page->SetEraserOn(true);
    b->AddPath({{0, 0}, {1, 0}}, true);
    puzzle->completeAreas.clear();
    DrawPuzzlePlay::TapAt(*puzzle, {0, 0});
    EXPECT_EQ(b->drawPaths.size(), 1u);
}

}  // namespace
}  // namespace glintwork::testing
