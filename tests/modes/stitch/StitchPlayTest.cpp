// The cross-stitch controller's rules against a fake board, palette, wallet and clock.
#include "modes/stitch/StitchPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace glintwork {
namespace {

using glint::Color32;
using glint::Vector2;

// Puts StitchPlay through its rules with FakeHost as its only outside world. The controller reads
// board, palette, wallet and clock state from the host and acts back through it, so a test sets
// host fields, calls the controller, then reads the changed fields, the call log or the
// controller's own camera and colour list. Size, banner shift, reward and rate rules need no host
// and are checked as plain functions. Table tests put the shared state back at the top of each
// round, since one fixture serves all their rows.
const Color32 RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255}, CLEAR{0, 0, 0, 0};

// Getters return plain fields. Calls whose last value matters write a field, and calls whose order
// or number matters go into the log instead. The odd starting values and the empty optionals mean
// that the controller has not made the call yet.
struct FakeHost : IStitchPlayHost {
    // Board.
    bool busy = false, armed = false;
    float progress = 0.2f;
    int cells = 400;
    Color32 highlight = RED;
    std::map<uint32_t, float> colorProgress;
    std::vector<Color32> visible;
    // What a tap at a screen x does: nothing (off the board), true or false.
    std::map<int, std::optional<bool>> taps;
    // Palette.
    int paletteCount = -1;
    int markedIndex = -100;
    bool cleared = false;
    std::vector<uint32_t> onScreen;
    std::vector<std::string> calls;
    // Wallet, adverts, clock.
    int bombs = 3;
    bool video = true;
    std::function<void()> pendingReward;
    int64_t now = 1'700'000'000'000;
    bool interstitialAllowed = true, interstitialAvailable = true;
    int interstitials = 0;
    std::optional<bool> fitScaleDown;
    std::optional<bool> bombLook;
    float screenWidth = 1080;

    // Packs the channels with red lowest and alpha highest, so RED becomes 0xFF0000FF. The integer
    // gives colours an order for the map and a simple comparison.
    static uint32_t Key(Color32 c) {
        return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
    }

    bool BoardBusy() const override { return busy; }
    bool BombArmed() const override { return armed; }
    float BoardProgress() const override { return progress; }
    int BoardCells() const override { return cells; }
    Color32 HighlightColor() const override { return highlight; }
    float ColorProgress(Color32 c) const override {
        auto it = colorProgress.find(Key(c));
        return it == colorProgress.end() ? 0.f : it->second;
    }
    std::vector<Color32> VisibleColors() const override { return visible; }
    // An x with no entry answers false, like a cell that cannot be filled. Off the board has to be
    // entered as an explicit nullopt.
    std::optional<bool> TapBoard(Vector2 screen) override {
        calls.push_back("tap " + std::to_string(int(screen.x)));
        auto it = taps.find(int(screen.x));
        return it == taps.end() ? std::optional<bool>(false) : it->second;
    }
    void SetHighlightColor(Color32 c) override { highlight = c; }
    // Refuses silently while the board is busy, so the caller can only learn the outcome by asking
    // BombArmed.
    void ArmBomb() override {
        if (!busy)
            armed = true;
    }
    void CancelBomb() override {
        if (!busy)
            armed = false;
    }
    void SetPaletteCount(int count) override { paletteCount = count; }
    void RefreshSwatchProgress() override { calls.push_back("refresh"); }
    void ShowSelectedProgress(float p) override { calls.push_back("selected shows " + std::to_string(p)); }
    void ClearSwatchSelection() override { cleared = true; }
    void MarkSwatchSelected(int index) override { markedIndex = index; }
    // Succeeds only for colours listed in onScreen and leaves the highlight alone, so a press can
    // be told from a direct selection.
    bool PressSwatch(Color32 c) override {
        for (uint32_t k : onScreen)
            if (k == Key(c)) {
                calls.push_back("press");
                return true;
            }
        return false;
    }
    int Bombs() const override { return bombs; }
    void TakeBomb() override { --bombs; }
    bool VideoAvailable() const override { return video; }
    // Keeps the reward instead of running it, so the test decides when the video has ended.
    void ShowVideo(std::function<void()> reward) override { pendingReward = std::move(reward); }
    int64_t NowMs() const override { return now; }
    bool InterstitialAllowed() const override { return interstitialAllowed; }
    bool InterstitialAvailable() const override { return interstitialAvailable; }
    void ShowInterstitial() override { ++interstitials; }
    void ShowFitState(bool scaleDown) override { fitScaleDown = scaleDown; }
    void BombArmedLook(bool a) override { bombLook = a; }
    void HideBombPopup() override { calls.push_back("popup hidden"); }
    void ShowBombPopup() override { calls.push_back("popup shown"); }
    void PanStepDone() override { calls.push_back("pan done"); }
    void StartPanStepLater() override { calls.push_back("pan step"); }
    float ScreenWidth() const override { return screenWidth; }
};

// The host is declared before the controller because the controller is constructed on it.
struct StitchPlayTest : ::testing::Test {
    FakeHost host;
    StitchPlay play{host};

    void SetUp() override {
        play.pictureWidth = 60;
        // At aspect 0.5 the closest size is 0.1, the fit-width size 0.6 and the largest 0.66. The
        // sizes must be in place before ResetCamera, so that the camera starts at the full view.
        play.sizes = StitchCameraSizes::For(60, 0.5f);
        play.ResetCamera();
        // Both flags are needed: without inited, progress reports are ignored, and without
        // touchable, taps decide on None.
        play.inited = true;
        play.touchable = true;
    }
    // Changes the size only; the position stays where ResetCamera put it.
    void ZoomIn() { play.camera.size = play.sizes.minOrthSize; }
};

TEST(StitchCameraSizes, SizesAndPreviewOpacity) {
    // 60 cells wide on a 540 x 960 screen (aspect 0.5625).
    const float aspect = 540.f / 960.f;
    const auto s = StitchCameraSizes::For(60, aspect);
    // The picture's width of 0.6 units is divided by the aspect to get a height, then halved: 0.6
    // / 0.5625 * 0.5 = 0.533. The largest size adds a tenth, 0.587.
    EXPECT_NEAR(s.fitWidthOrthSize, 0.6f / aspect * 0.5f, 1e-6f);
    EXPECT_NEAR(s.maxOrthSize, 1.1f * s.fitWidthOrthSize, 1e-6f);
    EXPECT_NEAR(s.minOrthSize, 0.1f / aspect * 0.5f, 1e-6f);
    EXPECT_NEAR(s.previewOrthSize, 0.25f / aspect * 0.5f, 1e-6f);

    EXPECT_NEAR(s.PreviewAlpha(s.maxOrthSize), 0.8f, 1e-6f);
    EXPECT_NEAR(s.PreviewAlpha(s.previewOrthSize), 0.f, 1e-6f);
    // The opacity runs in a straight line from 0.8 at the largest size to 0 at the preview size,
    // so halfway gives 0.4. Closer in it is held at 0 rather than going negative.
    EXPECT_NEAR(s.PreviewAlpha((s.maxOrthSize + s.previewOrthSize) / 2), 0.4f, 1e-5f);
    EXPECT_EQ(s.PreviewAlpha(s.minOrthSize), 0.f);
    EXPECT_TRUE(s.AtFullView(s.maxOrthSize + 0.09f));
    EXPECT_FALSE(s.AtFullView(s.maxOrthSize - 0.11f));
    EXPECT_TRUE(s.FullyZoomedIn(s.minOrthSize));
}

TEST(StitchPlayRules, CameraShiftOnlyWithAShownBanner) {
    // The banner's share of the screen, 150 / 1920 = 0.078125, is taken of twice 0.6 and then
    // scaled by the fourth argument, 0.5, giving 0.046875.
    EXPECT_NEAR(StitchPlay::CameraShift(150, 1920, 0.6f, 0.5f, true), 150.f / 1920.f * 0.6f * 2.f * 0.5f, 1e-6f);
    EXPECT_EQ(StitchPlay::CameraShift(150, 1920, 0.6f, 0.5f, false), 0.f);
    EXPECT_EQ(StitchPlay::CameraShift(0, 1920, 0.6f, 0.5f, true), 0.f);
}

// Progress is rounded down to a whole number of parts. With two parts, 0.55 counts as one part,
// 0.5, while 0.49 has completed none.
TEST(StitchPlayRules, PaidPartsAreNotPaidAgain) {
    EXPECT_FLOAT_EQ(StitchPlay::LastRewardProcess(0.55f, 2), 0.5f);
    EXPECT_FLOAT_EQ(StitchPlay::LastRewardProcess(0.49f, 2), 0.f);
    EXPECT_FLOAT_EQ(StitchPlay::LastRewardProcess(1.f, 3), 1.f);
}

TEST_F(StitchPlayTest, ATapAtFullViewZoomsAndFillsNothing) {
    EXPECT_EQ(play.TapDecision(), StitchPlay::TapAction::TapZoom);
    // The zoom centres on the tapped x but keeps the starting z, so the camera's depth does not
    // change with a tap.
    const auto target = play.TapZoomTarget({0.12f, -0.05f});
    EXPECT_FLOAT_EQ(target.size, play.sizes.minOrthSize);
    EXPECT_FLOAT_EQ(target.position.x, 0.12f);
    EXPECT_FLOAT_EQ(target.position.z, play.startPosition.z);
    play.camera = target;
    EXPECT_EQ(play.TapDecision(), StitchPlay::TapAction::Fill);

    // Back at full view, the tutorial blocks the tap zoom that was allowed above.
    play.ResetCamera();
    play.isTutorialMode = true;
    EXPECT_EQ(play.TapDecision(), StitchPlay::TapAction::None);
    play.touchable = false;
    ZoomIn();
    EXPECT_EQ(play.TapDecision(), StitchPlay::TapAction::None);
}

TEST_F(StitchPlayTest, TheTutorialsBombZoomStopsShortOfTheClosest) {
    play.pendingTutorialStep = 3;  // TOOL
    // With the closest size at 0.1, the tutorial's bomb step stops at 0.125.
    EXPECT_FLOAT_EQ(play.TapZoomTarget({0, 0}).size, play.sizes.minOrthSize * 1.25f);
}

TEST_F(StitchPlayTest, DragsPaintFromAFillableCellAndPanOtherwise) {
    ZoomIn();
    // The cell under the first sample settles the whole drag. The last row shows that an armed
    // bomb turns even a fillable start into a pan.
    struct Case {
        const char* name;
        std::optional<bool> firstCell;  // the tap result at the drag's start
        bool armed;
        bool paints;
    } cases[] = {
        {"unfilled cell of the selected colour", true, false, true},
        {"filled or other colour", false, false, false},
        {"off the board", std::nullopt, false, false},
        {"bomb armed", true, true, false},
    };
    for (const auto& c : cases) {
        host.calls.clear();
        host.armed = c.armed;
        host.taps = {{100, c.firstCell}, {110, true}};
        // A drag under way keeps its first decision, so the flag is cleared to have each row
        // judged anew.
        play.panning = false;
        // Taken afresh in each round, because the rows that pan leave the camera moved.
        const auto before = play.camera.position;
        play.OnPan({100, 500}, {0, 0});
        // The finger goes 40 px right, so a pan takes the camera left, while a paint leaves it
        // still and taps the second cell.
        play.OnPan({110, 500}, {40, 0});
        EXPECT_EQ(play.moving, !c.paints) << c.name;
        if (c.paints) {
            EXPECT_EQ(play.camera.position.x, before.x) << c.name;
            EXPECT_EQ(host.calls, (std::vector<std::string>{"tap 100", "tap 110"})) << c.name;
        } else {
            EXPECT_LT(play.camera.position.x, before.x) << c.name;
            EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "tap 110"), 0) << c.name;
        }
        // With true passed, the end reports false even for the rows that moved the view; the next
        // test passes false and gets true after a move.
        EXPECT_FALSE(play.OnPanEnd(true)) << c.name;
    }
}

TEST_F(StitchPlayTest, APanEndRefreshesThePaletteOnlyWhenTheViewMoved) {
    ZoomIn();
    host.visible = {GREEN};
    // The start cell must not be fillable, or the drag would paint and the view would never move.
    host.taps = {{100, false}};
    play.OnPan({100, 0}, {0, 0});
    EXPECT_FALSE(play.OnPanEnd(false));
    EXPECT_EQ(host.paletteCount, -1);
    play.OnPan({100, 0}, {0, 0});
    play.OnPan({100, 0}, {30, 30});
    EXPECT_TRUE(play.OnPanEnd(false));
    EXPECT_EQ(host.paletteCount, 1);
}

TEST_F(StitchPlayTest, MovesFollowTheFingerAndClampTheSize) {
    ZoomIn();
    // This is the width of the view in world units at the current zoom: 0.6 * (0.1 / 0.6) = 0.1. A
    // drag of 108 px on a 1080 px screen is a tenth of that, so the camera shifts by 0.01 against
    // the finger.
    const float k = 0.6f * (play.sizes.minOrthSize / play.sizes.fitWidthOrthSize);
    play.Move({108, -54}, 1.f, 1080);
    EXPECT_NEAR(play.camera.position.x, -108 * k / 1080, 1e-6f);
    EXPECT_NEAR(play.camera.position.y, play.startPosition.y + 54 * k / 1080, 1e-6f);
    EXPECT_EQ(host.fitScaleDown, std::optional<bool>(true));
    // The size is divided by the scale, so 0.001 asks for a view a thousand times larger and is
    // held at the largest size. The scale of 1000 below meets the other limit.
    play.Move({0, 0}, 0.001f, 1080);
    EXPECT_FLOAT_EQ(play.camera.size, play.sizes.maxOrthSize);
    EXPECT_EQ(host.fitScaleDown, std::optional<bool>(false));
    play.Move({0, 0}, 1000.f, 1080);
    EXPECT_FLOAT_EQ(play.camera.size, play.sizes.minOrthSize);
    play.isPannable = false;
    play.Move({500, 500}, 2.f, 1080);
    EXPECT_FLOAT_EQ(play.camera.size, play.sizes.minOrthSize);
}

TEST_F(StitchPlayTest, BombsComeFromTheWalletOrAVideo) {
    ZoomIn();
    host.taps = {{100, true}};
    EXPECT_EQ(play.OnToolBombClick(false), StitchPlay::BombAction::Used);
    EXPECT_TRUE(host.armed);
    EXPECT_EQ(host.bombLook, std::optional<bool>(true));
    // The bomb is paid for by the fill that lands, not by arming: the wallet drops from 3 to 2,
    // and the armed look goes off with it.
    EXPECT_TRUE(play.TryFill({100, 0}));
    EXPECT_EQ(host.bombs, 2);
    EXPECT_TRUE(play.hasUsedTool);
    EXPECT_EQ(host.bombLook, std::optional<bool>(false));

    // The fake board does not disarm itself after a fill, so the test does it before each new
    // round.
    host.armed = false;
    host.bombs = 0;
    EXPECT_EQ(play.OnToolBombClick(false), StitchPlay::BombAction::Video);
    EXPECT_FALSE(host.armed);
    // Running the kept callback plays the part of a finished video, and only then is the bomb
    // armed.
    host.pendingReward();
    EXPECT_TRUE(host.armed);
    EXPECT_TRUE(play.TryFill({100, 0}));
    // A bomb earned by video is not charged to the wallet; otherwise the count would be -1 here.
    EXPECT_EQ(host.bombs, 0);

    host.armed = false;
    host.video = false;
    EXPECT_EQ(play.OnToolBombClick(false), StitchPlay::BombAction::Nothing);
    // Passing true leads to the video even though the host says none is available and the wallet
    // is empty.
    EXPECT_EQ(play.OnToolBombClick(true), StitchPlay::BombAction::Video);
}

TEST_F(StitchPlayTest, ABombOverAFilledCellStaysArmedAndABusyBoardRefusesOne) {
    ZoomIn();
    play.UseBomb();
    host.taps = {{100, false}};
    // The tap fills nothing, so the bomb is neither used up nor charged and can be tried on
    // another cell.
    EXPECT_FALSE(play.TryFill({100, 0}));
    EXPECT_TRUE(host.armed);
    EXPECT_EQ(host.bombs, 3);

    play.OnCancelBombClick();
    EXPECT_FALSE(host.armed);
    EXPECT_EQ(host.bombLook, std::optional<bool>(false));

    host.busy = true;
    host.calls.clear();
    // The log and the look are reset so that whatever they hold afterwards can only come from the
    // refused attempt.
    host.bombLook.reset();
    play.UseBomb();
    EXPECT_FALSE(host.armed);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(host.bombLook.has_value());
}

TEST_F(StitchPlayTest, TheTutorialNeverFillsWithTheBombArmed) {
    ZoomIn();
    play.isTutorialMode = true;
    host.armed = true;
    host.taps = {{100, true}};
    EXPECT_FALSE(play.TryFill({100, 0}));
    // The empty log shows that the tap never got as far as the board, which would have accepted
    // it.
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(StitchPlayTest, VisibleColoursKeepOrMoveTheSelection) {
    play.colorList = {RED, GREEN, BLUE};
    play.lastSelectColor = GREEN;
    // GREEN sits at index 1 before each row. If it is still there, nothing is touched; if it moves
    // to 0, the old mark is cleared and the new place marked; if it is gone, the mark is only
    // cleared. With 399 of 400 cells done, the first visible swatch is picked instead.
    struct Case {
        const char* name;
        std::vector<Color32> visible;
        float progress;
        int selected;  // marked swatch; -100: untouched
        bool cleared;
        Color32 highlight;
    } cases[] = {
        {"same place", {RED, GREEN}, 0.2f, -100, false, RED},
        {"moved", {GREEN, BLUE}, 0.2f, 0, true, GREEN},
        {"gone", {RED, BLUE}, 0.2f, -100, true, RED},
        {"gone, one cell left", {RED, BLUE}, 399.f / 400.f, 0, true, RED},
    };
    for (const auto& c : cases) {
        play.colorList = {RED, GREEN, BLUE};
        play.lastSelectColor = GREEN;
        host.visible = c.visible;
        host.progress = c.progress;
        host.markedIndex = -100;
        host.cleared = false;
        // Set to something other than lastSelectColor, so a GREEN highlight afterwards proves that
        // the selection was applied again.
        host.highlight = RED;
        play.ReInitScrollList();
        EXPECT_EQ(host.paletteCount, int(c.visible.size())) << c.name;
        EXPECT_EQ(play.colorList, c.visible) << c.name;
        EXPECT_EQ(host.markedIndex, c.selected) << c.name;
        EXPECT_EQ(host.cleared, c.cleared) << c.name;
        EXPECT_EQ(host.highlight, c.highlight) << c.name;
    }
}

TEST_F(StitchPlayTest, TheTutorialOffersItsColourOnlyWhileVisible) {
    play.isTutorialMode = true;
    host.visible = {RED, StitchPlay::TUTORIAL_COLOR};
    play.ReInitScrollList();
    EXPECT_EQ(play.colorList, std::vector<Color32>{StitchPlay::TUTORIAL_COLOR});
    host.visible = {RED};
    play.ReInitScrollList();
    EXPECT_TRUE(play.colorList.empty());
    // A hidden tutorial colour empties the palette with a count of 0, unlike a finished board,
    // where the palette is not told anything.
    EXPECT_EQ(host.paletteCount, 0);
}

TEST_F(StitchPlayTest, NothingIsOfferedForAFinishedBoard) {
    host.progress = 1.f;
    host.visible = {RED};
    play.ReInitScrollList();
    EXPECT_EQ(host.paletteCount, -1);
}

TEST_F(StitchPlayTest, AFinishedColourGivesWayToTheNextOrThePrevious) {
    // Removing GREEN leaves RED and BLUE, so the next colour, BLUE, takes over index 1. Removing
    // BLUE, the last, leaves no next, and the choice falls back to GREEN, also at index 1. The
    // selected column is not read for the on-screen row, where the swatch is pressed instead.
    struct Case {
        const char* name;
        Color32 finished;
        bool nextOnScreen;
        Color32 selected;
        int marked;
    } cases[] = {
        {"next, off screen", GREEN, false, BLUE, 1},
        {"next, on screen", GREEN, true, RED, -100},
        {"last: the previous", BLUE, false, GREEN, 1},
    };
    for (const auto& c : cases) {
        play.colorList = {RED, GREEN, BLUE};
        host.highlight = c.finished;
        host.markedIndex = -100;
        host.onScreen.clear();
        if (c.nextOnScreen)
            host.onScreen = {FakeHost::Key(BLUE)};
        host.calls.clear();
        play.AutoSelectNext();
        EXPECT_EQ(host.paletteCount, 2) << c.name;
        EXPECT_EQ(std::count(play.colorList.begin(), play.colorList.end(), c.finished), 0) << c.name;
        EXPECT_EQ(host.markedIndex, c.marked) << c.name;
        if (c.nextOnScreen)
            EXPECT_EQ(host.calls, std::vector<std::string>{"press"}) << c.name;
        else
            EXPECT_EQ(host.highlight, c.selected) << c.name;
    }
    // When the only colour is finished, no neighbour remains, so the list empties and nothing gets
    // marked.
    play.colorList = {RED};
    host.highlight = RED;
    host.markedIndex = -100;
    play.AutoSelectNext();
    EXPECT_TRUE(play.colorList.empty());
    EXPECT_EQ(host.markedIndex, -100);
}

TEST_F(StitchPlayTest, TheTutorialColourStartsThePanStepOnce) {
    play.isTutorialMode = true;
    play.colorList = {StitchPlay::TUTORIAL_COLOR};
    host.highlight = StitchPlay::TUTORIAL_COLOR;
    play.AutoSelectNext();
    EXPECT_TRUE(play.trackPanDistance);
    EXPECT_EQ(host.calls, std::vector<std::string>{"pan step"});
    // The limit is min(500, width / 4) = 270 on either axis.
    play.Move({200, 0}, 1.f, 1080);
    play.CheckPanDistance();
    EXPECT_TRUE(play.trackPanDistance);
    // One pixel past the limit, and downwards in value, which shows that the distance counts
    // regardless of its sign.
    play.Move({0, -271}, 1.f, 1080);
    play.CheckPanDistance();
    EXPECT_FALSE(play.trackPanDistance);
    EXPECT_EQ(host.calls.back(), "pan done");
    // The colour is put back because finishing it removed it from the list; the second finish must
    // not start the step again.
    play.colorList = {StitchPlay::TUTORIAL_COLOR};
    play.AutoSelectNext();
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "pan step"), 1);
}

TEST_F(StitchPlayTest, ProgressUpdatesTheSwatchesAndPaysCrossedParts) {
    // 60 cells wide: three parts of 20, 25 and 30 coins.
    play.colorList = {RED, GREEN, BLUE};
    host.highlight = RED;
    // The first argument is the selected colour's progress and the second the whole picture's. At
    // 0.3 the first boundary, one third, is not reached, so nothing is paid.
    auto r = play.OnProgressChange(0.5f, 0.3f, false);
    EXPECT_EQ(r.coins, 0);
    EXPECT_EQ(host.calls.back(), "selected shows 0.500000");

    // A bomb finishing GREEN and crossing two boundaries pays both parts once.
    host.colorProgress[FakeHost::Key(GREEN)] = 1.f;
    // Going from 0.3 to 0.7 crosses 1/3 and 2/3 in one report, so the first two parts are paid
    // together: 20 + 25 = 45.
    r = play.OnProgressChange(0.6f, 0.7f, true);
    EXPECT_EQ(r.coins, 20 + 25);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(play.colorList, (std::vector<Color32>{RED, BLUE}));
    EXPECT_EQ(host.paletteCount, 2);
    // 0.71 lies in the same third as 0.7, so no boundary is crossed and nothing is paid twice.
    EXPECT_EQ(play.OnProgressChange(0.6f, 0.71f, true).coins, 0);

    r = play.OnProgressChange(1.f, 1.f, false);
    EXPECT_EQ(r.coins, 30);
    EXPECT_TRUE(r.complete);
    // Repeating the final report pays nothing, because the last part was settled by the report
    // before it.
    EXPECT_EQ(play.OnProgressChange(1.f, 1.f, true).coins, 0);
}

TEST_F(StitchPlayTest, ABatchWithNoColourFinishedRefreshesTheSwatches) {
    host.colorProgress[FakeHost::Key(GREEN)] = 0.5f;
    play.colorList = {GREEN};
    host.highlight = GREEN;
    (void)play.OnProgressChange(0.5f, 0.4f, true);
    // With GREEN only half done no colour leaves the palette, so the swatches are refreshed in
    // place and no new count is set.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"refresh", "selected shows 0.500000"}));
}

TEST_F(StitchPlayTest, ProgressBeforeTheOpeningEndsIsIgnored) {
    play.inited = false;
    // Even full progress pays nothing and makes no logged host call until inited is set.
    EXPECT_EQ(play.OnProgressChange(1.f, 1.f, true).coins, 0);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(StitchPlayTest, InterstitialsAreSpacedByTwoMinutes) {
    // The first request goes through, as no earlier advert holds it back.
    EXPECT_TRUE(play.CheckShowInterstitial());
    host.now += 120000;
    // Exactly 120000 ms is still too soon; the gap has to be longer, so one more millisecond lets
    // it through.
    EXPECT_FALSE(play.CheckShowInterstitial());
    host.now += 1;
    EXPECT_TRUE(play.CheckShowInterstitial());
    EXPECT_EQ(host.interstitials, 2);
    // Moves well past the gap, so the refusals below can only come from the missing advert and
    // then from the tutorial.
    host.now += 200000;
    host.interstitialAvailable = false;
    EXPECT_FALSE(play.CheckShowInterstitial());
    host.interstitialAvailable = true;
    play.isTutorialMode = true;
    EXPECT_FALSE(play.CheckShowInterstitial());
    EXPECT_EQ(host.interstitials, 2);
}

TEST_F(StitchPlayTest, QuittingAfterThirtySecondsAsksForAnInterstitial) {
    EXPECT_FALSE(play.QuitShowsInterstitial(29));
    // The limit is inclusive: 30 seconds is enough, 29 is not.
    EXPECT_TRUE(play.QuitShowsInterstitial(30));
    play.isTutorialMode = true;
    EXPECT_FALSE(play.QuitShowsInterstitial(300));
}

TEST(StitchPlayRules, TheRatePrompt) {
    // With first false, 10 completions ask and 11 do not; with first true, a single one is enough.
    // The last four rows each spoil one condition: not done, in the tutorial, already shown, or
    // already clicked.
    struct Case {
        bool done, tutorial, shown, first;
        int completes, clicked;
        bool asks;
    } cases[] = {
        {true, false, false, true, 1, 0, true},    {true, false, false, false, 10, 0, true},
        {true, false, false, false, 11, 0, false}, {false, false, false, true, 5, 0, false},
        {true, true, false, true, 5, 0, false},    {true, false, true, true, 5, 0, false},
        {true, false, false, true, 5, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StitchPlay::ShouldAskRate(c.done, c.tutorial, c.shown, c.first, c.completes, c.clicked), c.asks)
            << c.completes << " " << c.tutorial << " " << c.shown << " " << c.clicked;
}

TEST_F(StitchPlayTest, BackZoomedInZoomsOut) {
    // At full view there is nothing to zoom out of, so back leaves at once.
    EXPECT_EQ(play.Back(false), StitchPlay::BackAction::Leave);
    ZoomIn();
    EXPECT_EQ(play.Back(false), StitchPlay::BackAction::ZoomOut);
    // Passing true leaves straight away, skipping both the zoom out and, further down, the
    // tutorial's refusal.
    EXPECT_EQ(play.Back(true), StitchPlay::BackAction::Leave);
    play.isTutorialMode = true;
    EXPECT_EQ(play.Back(false), StitchPlay::BackAction::Ignore);
    EXPECT_EQ(play.Back(true), StitchPlay::BackAction::Leave);
}

}  // namespace
}  // namespace glintwork
