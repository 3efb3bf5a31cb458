// The board's committed paths: counters per area, completion, the wrong-path and two-cell
// checks, the hint query and its counting, and the timers after Dispose.
#include "DrawPuzzleBoardTestSupport.h"

#include <algorithm>

namespace glintwork::testing {
namespace {

using Board = DrawPuzzleBoard;

// Cell queries on the five-pair board with D and E not revealed yet.
TEST_F(BoardTest, CellQueries) {
    Open(Board5(), 3, 0);
    board->AddPath(Path(0), true);
    struct Case {
        Point cell;
        bool occupied, validEnd, empty;
        int defaultId;  // 0 = none
    } cases[] = {
        {{0, 0}, true, true, false, 1},    // end of the committed path A
        {{1, 0}, true, false, true, 0},    // inside A
        {{0, 1}, false, true, false, 2},   // revealed end of B
        {{1, 1}, false, false, true, 0},   // a cell B's solution passes
        {{0, 2}, false, false, false, 4},  // end of D, not revealed
        {{3, 1}, false, false, false, 0},  // a single
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cell.x << "," << c.cell.y);
        EXPECT_EQ(board->IsOccupied(c.cell), c.occupied);
        EXPECT_EQ(board->IsValidPathEndPoint(c.cell), c.validEnd);
        EXPECT_EQ(board->IsEmpty(c.cell), c.empty);
        const auto* pair = board->GetDefaultPath(c.cell);
        EXPECT_EQ(pair ? pair->id : 0, c.defaultId);
    }
    EXPECT_EQ(*board->GetPath({2, 0}), Path(0));
}

// Completion counts committed paths, right or wrong; the wrong-path counter follows only wrong
// ones and never goes below 0.
TEST_F(BoardTest, CountsCompletionAndWrongPaths) {
    Fixture f = Board5();
    f.pairs.resize(3);
    Open(f, Board::NUM_ALL, 0);
    Points wrong1 = {{0, 0}, {0, 1}}, wrong2 = {{1, 0}, {1, 1}, {1, 2}}, wrong3 = {{3, 0}, {3, 1}};
    EXPECT_FALSE(board->AddPath(wrong1, false));
    EXPECT_FALSE(board->AddPath(wrong2, false));
    EXPECT_TRUE(board->AddPath(wrong3, false));
    EXPECT_EQ(board->CurrentPathCount(), 3);
    EXPECT_EQ(board->GetCurrentErrorCount(), 3);

    board->RemovePath(board->GetPath({1, 1}));
    EXPECT_EQ(board->CurrentPathCount(), 2);
    EXPECT_EQ(board->GetCurrentErrorCount(), 2);
    EXPECT_TRUE(board->AddPath(Path(1, true), false));  // B walked from its other end: not wrong
    EXPECT_EQ(board->GetCurrentErrorCount(), 2);

    board->RemovePath(board->GetPath({1, 1}));  // a right path: the wrong count stays
    EXPECT_EQ(board->GetCurrentErrorCount(), 2);
    board->RemovePath(board->GetPath({0, 1}));
    board->RemovePath(board->GetPath({3, 1}));
    EXPECT_EQ(board->CurrentPathCount(), 0);
    EXPECT_EQ(board->GetCurrentErrorCount(), 0);
    // A path taken back twice cannot push the counters below 0.
    auto again = std::make_shared<const Points>(wrong1);
    board->RemovePath(again);
    EXPECT_EQ(board->CurrentPathCount(), 0);
    EXPECT_EQ(board->GetCurrentErrorCount(), 0);
    EXPECT_TRUE(board->drawPaths.empty());
}

// ClearCount ends an area's dirtiness but keeps its wrong-path count.
TEST_F(BoardTest, ClearCountKeepsTheWrongCount) {
    Open(Board5(), Board::NUM_ALL, 0);
    EXPECT_FALSE(board->IsDirty());
    board->AddPath({{0, 0}, {0, 1}}, false);
    EXPECT_TRUE(board->IsDirty());
    board->ClearCount({0, 0});
    EXPECT_FALSE(board->IsDirty());
    EXPECT_EQ(board->CurrentPathCount(), 0);
    EXPECT_EQ(board->GetCurrentErrorCount(), 1);
}

// The page's hints: every path stops a running tool hint; while a wrong path is in the area
// every path re-arms the eraser hint; a tutorial board asks for nothing.
TEST_F(BoardTest, WrongPathsArmTheEraserHint) {
    Open(Board5(), Board::NUM_ALL, 0);
    board->AddPath(Path(0), false);
    EXPECT_EQ(hints->stops, 1);
    EXPECT_EQ(hints->eraserHints, 0);
    board->AddPath({{0, 1}, {0, 2}}, false);
    board->AddPath(Path(2), false);
    EXPECT_EQ(hints->stops, 3);
    EXPECT_EQ(hints->eraserHints, 2);

    hints->stops = hints->eraserHints = 0;
    Open(Board5(), Board::NUM_ALL, 0, true);
    board->AddPath({{0, 1}, {0, 2}}, false);
    EXPECT_EQ(hints->stops + hints->eraserHints, 0);
    EXPECT_EQ(board->GetCurrentErrorCount(), 0);
    EXPECT_FALSE(board->pendingTimer);
}

// The hint query: the longest revealed pair not started, the first of equal lengths.
TEST_F(BoardTest, LongestRemindPath) {
    struct Case {
        int initActiveNums;
        std::vector<size_t> committed;
        int expected;  // pair index, -1 = none
        bool tutorial = false;
    } cases[] = {
        {Board::NUM_ALL, {}, 0},
        {Board::NUM_ALL, {0}, 1},  // B before C: equal length, first in the list
        {Board::NUM_ALL, {0, 1}, 2},
        {Board::NUM_ALL, {0, 1, 2, 3, 4}, -1},
        {3, {0, 1, 2}, -1},  // D and E are not revealed
        {0, {}, -1},
        {Board::NUM_ALL, {0}, 0, true},  // a tutorial records no used ends
    };
    for (const Case& c : cases) {
        Open(Board5(), c.initActiveNums, 0, c.tutorial);
        for (size_t i : c.committed)
            board->AddPath(Path(i), true);
        auto got = board->GetLongestRemindPath();
        ASSERT_EQ(got.has_value(), c.expected >= 0) << c.initActiveNums << " " << c.committed.size();
        if (got) {
            EXPECT_EQ(*got, Path(size_t(c.expected)));
        }
    }
}

// Committing a hint path counts it under "autoPathCount" and the user property "sum_pathtips"
// up to 20; any committed path clears the hint path.
TEST_F(BoardTest, HintPathCounting) {
    struct Case {
        int stored;  // -1 = never set
        bool drawHint;
        int after;
        bool property;
    } cases[] = {
        {-1, true, 1, true},
        {19, true, 20, true},
        {20, true, 20, false},
        {5, false, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs.DeleteAll();
        sdk.properties.clear();
        if (c.stored >= 0)
            prefs.SetInt("autoPathCount", c.stored);
        Open(Board5(), Board::NUM_ALL, 0);
        board->SetAutoPath(Path(0));
        board->AddPath(c.drawHint ? Path(0, true) : Path(1), false);
        EXPECT_TRUE(board->autoPath.empty());
        EXPECT_EQ(prefs.GetInt("autoPathCount", 0), std::max(c.after, 0));
        std::vector<std::pair<std::string, ParamValue>> expected;
        if (c.property)
            expected.emplace_back("sum_pathtips", c.after);
        EXPECT_EQ(sdk.properties, expected);
    }
}

// Only two-cell pairs left: their ends light after 2 s, unrevealed ones included; when nothing
// is left the timer still runs and lights nothing.
TEST_F(BoardTest, TwoCellHintLightsRemainingEnds) {
    struct Case {
        int initActiveNums;
        std::vector<size_t> committed;
        Points lit;
        bool timer;
    } cases[] = {
        {Board::NUM_ALL, {0, 1}, {}, false},  // C (3 cells) remains
        {Board::NUM_ALL, {0, 2, 1}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}, true},
        {3, {0, 1, 2}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}, true},  // D and E still pending
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.committed.size());
        Open(Board5(), c.initActiveNums, 0);
        for (size_t i : c.committed)
            board->AddPath(Path(i), false);
        EXPECT_EQ(board->pendingTimer != nullptr, c.timer);
        StepSeconds(1.9f);
        EXPECT_TRUE(CellsWith(board->highlightMaskTex, 255).empty());
        StepSeconds(0.2f);
        Points lit = CellsWith(board->highlightMaskTex, 255);
        std::sort(lit.begin(), lit.end(), PointLess());
        Points want = c.lit;
        std::sort(want.begin(), want.end(), PointLess());
        EXPECT_EQ(lit, want);
        EXPECT_FALSE(board->pendingTimer);
        EXPECT_EQ(board->WaitingTimerCount(), 0u);
    }
}

TEST_F(BoardTest, TwoCellHintAfterTheLastPairLightsNothing) {
    Open(Board5(), Board::NUM_ALL, 0);
    for (size_t i : {0u, 1u, 2u, 3u})
        board->AddPath(Path(i), false);
    StepSeconds(2.1f);
    board->CancelTempHighlight(false);
    EXPECT_TRUE(board->AddPath(Path(4), false));
    EXPECT_TRUE(board->pendingTimer);
    StepSeconds(2.1f);
    EXPECT_FALSE(board->pendingTimer);
    EXPECT_TRUE(CellsWith(board->highlightMaskTex, 255).empty());
}

// Dispose stops every two-cell timer still waiting, also those started before the newest;
// CancelTempHighlight stops only the newest.
TEST_F(BoardTest, DisposeStopsEveryWaitingTimer) {
    auto twoTimers = [this] {
        Open(Board5(), Board::NUM_ALL, 0);
        for (size_t i : {0u, 1u, 2u})
            board->AddPath(Path(i), false);
        StepSeconds(1.f);
        board->AddPath(Path(3), false);
        ASSERT_EQ(board->WaitingTimerCount(), 2u);
    };

    twoTimers();
    board->CancelTempHighlight(true);
    StepSeconds(1.5f);  // the older one fires
    EXPECT_EQ(board->tempHighlightPositions.size(), 4u);

    twoTimers();
    auto highlight = board->highlightMaskTex;
    board->Dispose();
    EXPECT_EQ(board->WaitingTimerCount(), 0u);
    EXPECT_FALSE(board->pendingTimer);
    StepSeconds(3.f);
    EXPECT_TRUE(board->tempHighlightPositions.empty());
    EXPECT_TRUE(highlight->destroyed());

    // A board dropped without Dispose takes its timers with it.
    twoTimers();
    board.reset();
    StepSeconds(3.f);
}

// The controller may end its routines itself; a later stop of the board's timer must not reach
// a routine the controller started since.
TEST_F(BoardTest, StoppingAnEndedTimerLeavesTheHostsOtherRoutines) {
    Open(Board5(), Board::NUM_ALL, 0);
    for (size_t i : {0u, 1u, 2u})
        board->AddPath(Path(i), false);
    ASSERT_TRUE(board->pendingTimer);
    host->StopAllRoutines();
    StepSeconds(0.1f);
    bool ran = false;
    host->StartRoutine(Utils::ExecuteAfterTime(0.5f, [&ran] { ran = true; }));
    board->CancelTempHighlight(true);
    board->Dispose();
    StepSeconds(1.f);
    EXPECT_TRUE(ran);
}

// Dispose also ends the running fade and destroys the eight textures.
TEST_F(BoardTest, DisposeEndsTheFadeAndDestroysTheTextures) {
    Open(Board5(), 1, 1);
    board->AddPath(Path(0), false);
    auto tween = board->lastTweenState;
    ASSERT_TRUE(tween);
    auto textures = board->textures;
    board->Dispose();
    EXPECT_FALSE(tween->IsActive());
    EXPECT_FALSE(board->lastTweenState);
    for (const auto& t : textures)
        EXPECT_TRUE(t->destroyed());
    StepSeconds(0.5f);
}

}  // namespace
}  // namespace glintwork::testing
