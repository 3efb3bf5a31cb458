// The level board in the game world with the catalogue: a step placed diamond by diamond while
// the board is held, release and resume, undo refused mid-fill, what reaches the Level record
// (every step end, undo, leaving, completion, replay) and how a record opens again, also after
// the app was killed; the completion coins once per run.
#include "modes/level/LevelGameBoard.h"

#include "data/AppPaths.h"
#include "data/Dao.h"
#include "data/Level.h"
#include "modes/diamond/EconomyServices.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"

#include "engine/core/Engine.h"
#include "engine/render/Texture.h"
#include "engine/ui/input/Screen.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

using namespace glint;
using namespace glintwork;

namespace {

const Color32 CLEAR{0, 0, 0, 0}, RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255};
// Cells not yet painted hold this colour, and undo and Reset put it back, so a test can tell blank
// cells from painted ones by it.
const Color INVALID = LevelGameBoard::invalidColor;

// Seen from the top: ".rr." / "gggg" / ".bb."; steps 1 blue (2 cells), 2 green (4), 3 red (2).
std::shared_ptr<Texture2D> LevelImage() {
    // Texture rows count from the bottom, so text row 0 is written at y = 2 and the blue pair of
    // row 2 lands at (1,0) and (2,0). That puts blue first in the step order.
    const char* rows[] = {".rr.", "gggg", ".bb."};
    auto t = Texture2D::Create(4, 3, TextureFormat::RGBA32, false);
    for (int row = 0; row < 3; ++row)
        for (int px = 0; px < 4; ++px) {
            const char c = rows[row][px];
            // The dots become transparent cells, which count as a colour of their own: clear,
            // blue, green and red make colorCount() 4.
            t->SetPixel32(px, 2 - row, c == 'r' ? RED : c == 'g' ? GREEN : c == 'b' ? BLUE : CLEAR);
        }
    t->Apply(false);
    return t;
}

// Stands in for the level page and records what the board reports to it, so a test can check which
// steps were announced and how often the share was shown.
class FakeScreen : public ILevelBoardScreen {
public:
    std::vector<int> colourSteps;
    int shares = 0;
    void UpdateColor(int progress) override { colourSteps.push_back(progress); }
    void ShowShare() override { ++shares; }
};

// Adds up the coins shown and closes at once, so whatever the caller hangs on the close callback
// runs within the same Show call.
class FakeRewards : public IRewardDialog {
public:
    int coins = 0, shows = 0;
    void Show(int count, ObtainType, const std::string&, bool, std::function<void()> close, int, int, bool,
              bool) override {
        coins += count;
        ++shows;
        if (close)
            close();
    }
    void SetShowRateOnDismiss() override {}
};

// A missing snapshot and one that fails to load both come back as an empty vector. Tests therefore
// assert the size, 12 for the 4 x 3 image, before they index pixels as y * 4 + x.
std::vector<Color32> Decode(const std::optional<Bytes>& png) {
    if (!png)
        return {};
    auto t = Texture2D::Create(1, 1, TextureFormat::RGBA32, false);
    if (!t->LoadImage(png->data(), png->size()))
        return {};
    return t->GetPixels32();
}

// Runs a real board over a real Dao in a folder of its own. StartApp and KillApp can be called in
// mid-test to play a process restart: the objects are rebuilt while the files on disk stay.
class LevelBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed frame time makes the frame counts below repeatable: 20 frames are a third of a
        // second, whatever the speed of the machine.
        engine.UseFakeClock(1 / 60.0);
        Screen::SetSize(540, 960);
        // The process id and the test name keep runs side by side out of each other's records. The
        // folder is still emptied first, since a run that was cut short can leave one behind under
        // the same name.
        dir =
            std::filesystem::temp_directory_path() / ("glint-level-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Set before StartApp adds the Dao, so the records land in this test's folder.
        AppPaths::SetDataFolder(dir.string());
        Dao::levelImageCount = [] { return 3; };
        EconomyServices::rewardDialog.Set(rewards);
        StartApp();
    }
    void TearDown() override {
        // The objects go first, while the services and the data folder they may use are still
        // there.
        engine.DestroyAll();
        EconomyServices::ResetAll();
        Dao::levelImageCount = nullptr;
        // With an error code the removal reports failure instead of throwing, so a leftover file
        // cannot break the teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // What a fresh process has: the world, the catalogue on the same data folder, a new board.
    void StartApp() {
        GameObject::Create("Services")->AddComponent<Dao>();
        game = BuildGameWorld(GameObject::Create("World"));
        board = BuildLevelGameBoard(GameObject::Create("LevelGame"), game);
        board->screen = &screen;
        // Order 0 in place of a drawn one, so the diamonds fall in the same sequence on each run.
        board->orderSource = [] { return 0; };
        engine.Step();
    }
    // The process ends without anything being left or saved.
    void KillApp() {
        // Dispose is deliberately not called, so what a later StartApp finds is just what was
        // stored during play. The game and board pointers are stale until StartApp sets them
        // again.
        engine.DestroyAll();
        engine.Step();
    }

    // Looked up anew on each call, because StartApp replaces the Dao and a record kept from before
    // would belong to the old one.
    std::shared_ptr<Level> Record(int index = 0) { return Dao::instance->FindLevel(index); }
    void Open(int index = 0) { ASSERT_TRUE(board->Init(LevelImage(), Record(index), false)); }

    // Holds the board until the step's last diamond grew (or frames run out).
    bool Hold(const Color& colour, int frames = 300) {
        // The colour is set before the fill because SetColor also lays out the step's pending
        // cells. A fill that does not end within the given frames returns false, so callers assert
        // the result. isStartFill is not cleared here.
        bool done = false;
        board->SetColor(colour);
        board->StartFillDiamond([&done] { done = true; }, true);
        for (int i = 0; i < frames && !done; ++i)
            engine.Step();
        return done;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Step();
    }
    // Reads the live texture, so it needs an open level: after Dispose mainTex is null.
    int PaintedWith(Color32 c) const {
        int n = 0;
        for (const auto& p : board->mainTex->GetPixels32())
            n += p == c;
        return n;
    }

    // Declared first and so destroyed last, after the other members.
    Engine engine;
    std::filesystem::path dir;
    Game* game = nullptr;
    LevelGameBoard* board = nullptr;
    // The board gets the plain address of this member, so assigning a fresh FakeScreen to it
    // clears the records without wiring the board again.
    FakeScreen screen;
    std::shared_ptr<FakeRewards> rewards = std::make_shared<FakeRewards>();
};

}  // namespace

TEST_F(LevelBoardTest, AStepPlacesOneDiamondPerCellAndPaintsAtThePensBottom) {
    Open();
    EXPECT_EQ(board->progress(), 1);
    EXPECT_EQ(board->colorCount(), 4);
    EXPECT_EQ(board->mainTex->GetPixel(1, 0), INVALID);
    // Red is chosen for a step whose cells are blue in the image, which shows that the paint takes
    // the player's colour and not the image's.
    board->SetColor(Color(1, 0, 0, 1));
    bool done = false;
    board->StartFillDiamond([&done] { done = true; }, true);
    // The first diamond is placed at once; its cell is painted when the pen comes down.
    EXPECT_TRUE(board->isFilling);
    EXPECT_EQ(board->DiamondCount(), 1);
    EXPECT_EQ(PaintedWith(RED), 0);
    for (int i = 0; i < 60 && !done; ++i)
        engine.Step();
    ASSERT_TRUE(done);
    EXPECT_EQ(board->DiamondCount(), 2);
    // The step's blue cells are painted in the colour chosen.
    EXPECT_EQ(board->mainTex->GetPixel32(1, 0), RED);
    EXPECT_EQ(board->mainTex->GetPixel32(2, 0), RED);
    // The progress moves on when the fill ends, before Step() is called. Step() then announces the
    // new step to the screen, hence the single 2 recorded.
    EXPECT_EQ(board->progress(), 2);
    EXPECT_FALSE(board->isFilling);
    board->Step();
    EXPECT_EQ(screen.colourSteps, (std::vector<int>{2}));
}

TEST_F(LevelBoardTest, ReleaseStopsAfterTheDiamondInFlightAndAPressResumesTheRecord) {
    Open();
    board->Step();
    ASSERT_TRUE(Hold(Color(0, 0, 1, 1)));
    board->Step();  // green: four cells
    board->SetColor(Color(0, 1, 0, 1));
    bool done = false;
    board->StartFillDiamond([&done] { done = true; }, true);
    // Clearing the flag is the release: the diamond already on its way still lands, but no further
    // one starts.
    board->isStartFill = false;
    EXPECT_FALSE(board->Rollback()) << "refused while a diamond grows";
    Frames(20);
    EXPECT_FALSE(board->isFilling);
    // Two blue diamonds from step 1 and the one green diamond that was in flight.
    EXPECT_EQ(board->DiamondCount(), 3);
    EXPECT_FALSE(done);
    board->StartFillDiamond([&done] { done = true; }, true);
    EXPECT_FALSE(board->Rollback()) << "refused while held";
    Frames(60);
    EXPECT_TRUE(done);
    EXPECT_EQ(board->DiamondCount(), 6);
    // Two records, one per step, with all four green diamonds in the second: the new press went on
    // with the open record instead of starting a third.
    ASSERT_EQ(board->model.diamondHistory.size(), 2u);
    EXPECT_EQ(board->model.diamondHistory[1].diamonds.size(), 4u);
}

TEST_F(LevelBoardTest, UndoOfAnUnfinishedFillRemovesItsDiamondsAndPaintWithoutSaving) {
    Open();
    board->SetColor(Color(0, 0, 1, 1));
    board->StartFillDiamond(nullptr, true);
    board->isStartFill = false;
    Frames(20);
    ASSERT_EQ(board->DiamondCount(), 1);
    ASSERT_EQ(PaintedWith(BLUE), 1);
    ASSERT_TRUE(board->Rollback());
    // One frame passes before the count, to let removal that waits for the frame's end take place.
    Frames(1);
    EXPECT_EQ(board->DiamondCount(), 0);
    EXPECT_EQ(PaintedWith(BLUE), 0);
    EXPECT_FALSE(board->CanRollback());
    // The record is as it was before the press: no snapshot and step 1. Only finished steps reach
    // it.
    EXPECT_FALSE(Record()->SnapshotData().has_value());
    EXPECT_EQ(Record()->Progress(), 1);
}

TEST_F(LevelBoardTest, KilledAfterStepOneReopensAtStepTwoWithItsPaintAndDiamonds) {
    Open();
    // Neither Step() nor Dispose() follows, so the end of the fill alone must have stored the
    // step.
    ASSERT_TRUE(Hold(Color(1, 0, 0, 1)));
    KillApp();
    StartApp();
    Open();
    EXPECT_EQ(board->progress(), 2);
    EXPECT_EQ(board->DiamondCount(), 2);
    EXPECT_EQ(PaintedWith(RED), 2);
    // The image is blue here, so red can only have come from the stored snapshot.
    EXPECT_EQ(board->mainTex->GetPixel32(1, 0), RED);
    ASSERT_EQ(board->model.diamondHistory.size(), 1u);
    EXPECT_TRUE(board->model.diamondHistory[0].isDone);
    EXPECT_EQ(board->model.diamondHistory[0].diamonds.size(), 2u);
    // The rebuilt record undoes like a played one.
    ASSERT_TRUE(board->Rollback());
    Frames(1);
    EXPECT_EQ(board->DiamondCount(), 0);
    EXPECT_EQ(Record()->Progress(), 1);
}

TEST_F(LevelBoardTest, UndoAndLeavingStoreOnlyTheFinishedSteps) {
    Open();
    ASSERT_TRUE(Hold(Color(0, 0, 1, 1)));
    board->Step();
    // The green step is painted red on purpose; finishing it takes the stored progress from 2 to
    // 3.
    ASSERT_TRUE(Hold(Color(1, 0, 0, 1)));
    EXPECT_EQ(Record()->Progress(), 3);
    board->Step();
    // Undo of the finished green step: stored without its paint, at step 2.
    ASSERT_TRUE(board->Rollback());
    EXPECT_EQ(board->progress(), 2);
    EXPECT_EQ(Record()->Progress(), 2);
    std::vector<Color32> stored = Decode(Record()->SnapshotData());
    ASSERT_EQ(stored.size(), 12u);
    // Index y * 4 + x: cell (1,0) keeps the blue of step 1, while cell (0,1) of the undone row is
    // blank again.
    EXPECT_EQ(stored[0 * 4 + 1], BLUE);
    EXPECT_EQ(stored[1 * 4 + 0], Color32::From(INVALID));
    // Half of step 2 again, then leaving: the unfinished paint is not kept.
    board->SetColor(Color(0, 1, 0, 1));
    board->StartFillDiamond(nullptr, true);
    // Four frames start the fill but do not finish its four cells. The 20 frames after the release
    // let the diamond in flight land, so there is unfinished paint when the board is left.
    Frames(4);
    board->isStartFill = false;
    Frames(20);
    board->Dispose();
    EXPECT_EQ(Record()->Progress(), 2);
    stored = Decode(Record()->SnapshotData());
    ASSERT_EQ(stored.size(), 12u);
    int green = 0;
    for (const auto& p : stored)
        green += p == GREEN;
    EXPECT_EQ(green, 0);
    // Dispose lets go of the texture, which is why the green cells were counted in the stored
    // snapshot.
    EXPECT_EQ(board->mainTex, nullptr);
    // Reopening shows exactly step 1.
    Open();
    EXPECT_EQ(board->progress(), 2);
    EXPECT_EQ(board->DiamondCount(), 2);
}

TEST_F(LevelBoardTest, LeavingWithoutAPressSavesNothing) {
    Open();
    board->Dispose();
    auto r = Record();
    EXPECT_EQ(r->Progress(), 1);
    EXPECT_FALSE(r->SnapshotData().has_value());
}

TEST_F(LevelBoardTest, CompletionSavesAndPaysOncePerRunAndAgainAfterARestart) {
    // Plays the three steps in order. The Step() after the last fill is what completes the level,
    // since the progress is then 4 and no step is left. An ASSERT failing in here ends the lambda,
    // not the test.
    auto playAll = [&] {
        for (const Color c : {Color(0, 0, 1, 1), Color(0, 1, 0, 1), Color(1, 0, 0, 1)}) {
            ASSERT_TRUE(Hold(c));
            board->Step();
        }
    };
    Open();
    playAll();
    auto r = Record();
    EXPECT_TRUE(r->Complete());
    EXPECT_EQ(r->Progress(), 4);
    EXPECT_EQ(Decode(r->SnapshotData()).size(), 12u);
    EXPECT_EQ(screen.shares, 1);
    EXPECT_EQ(rewards->coins, 50);
    EXPECT_FALSE(board->CanRollback());

    // Replay: the record starts over and the diamonds go.
    Dao::instance->Write([&] { r->DiamondIndexDict.Set("FF0000", 2); });
    board->Reset();
    Frames(1);
    r = Record();
    EXPECT_FALSE(r->Complete());
    EXPECT_EQ(r->Progress(), 1);
    EXPECT_FALSE(r->SnapshotData().has_value());
    EXPECT_EQ(r->DiamondIndexDict.Count(), 0u);
    EXPECT_EQ(board->DiamondCount(), 0);
    // All 4 x 3 = 12 cells are blank, the transparent ones included.
    EXPECT_EQ(PaintedWith(Color32::From(INVALID)), 12);
    ASSERT_TRUE(board->Init(LevelImage(), r, false));  // the replay opens the level again
    playAll();
    // The share appears for both completions, while the coins stay at the 50 of the first.
    EXPECT_EQ(screen.shares, 2);
    EXPECT_EQ(rewards->coins, 50) << "once per run";

    // After a restart: opened complete it is known, so its replay pays nothing ...
    KillApp();
    StartApp();
    // Opening a record that is already complete is enough to mark the level as paid in the new
    // board. Reset clears the record but not that mark.
    Open();
    board->Reset();
    Open();
    playAll();
    EXPECT_EQ(rewards->coins, 50);
    // ... but opened unfinished (replayed before the restart) its completion pays again.
    board->Reset();
    KillApp();
    StartApp();
    Open();
    playAll();
    EXPECT_EQ(rewards->coins, 100);
}

TEST_F(LevelBoardTest, ARecordAtItsLastStepButNotCompleteOpensComplete) {
    Open();
    for (const Color c : {Color(0, 0, 1, 1), Color(0, 1, 0, 1), Color(1, 0, 0, 1)}) {
        ASSERT_TRUE(Hold(c));
        // After the last fill the progress is 4, and one more Step() would complete the level.
        // Leaving it out keeps the record at its last step with Complete still false.
        if (board->progress() < 4)
            board->Step();
    }
    // Left in the half second before the completion.
    EXPECT_EQ(Record()->Progress(), 4);
    EXPECT_FALSE(Record()->Complete());
    KillApp();
    // Forgets the calls of the first run, so the checks below see only what the reopened board
    // reports.
    screen = {};
    StartApp();
    Open();
    EXPECT_TRUE(board->completedOnOpen);
    EXPECT_TRUE(Record()->Complete());
    EXPECT_EQ(Record()->Progress(), 4);
    // The diamonds of all three steps are rebuilt: 2 + 4 + 2.
    EXPECT_EQ(board->DiamondCount(), 8);
    EXPECT_FALSE(board->CanRollback());
    EXPECT_TRUE(screen.colourSteps.empty());
    // Called twice to show that the second call adds nothing: one share and one payment of 50.
    board->CompleteOpened();
    board->CompleteOpened();
    EXPECT_EQ(screen.shares, 1);
    EXPECT_EQ(rewards->coins, 50);
}

TEST_F(LevelBoardTest, InitReleasesWhatAnEarlierInitMade) {
    Open();
    board->SetColor(Color(0, 0, 1, 1));
    board->StartFillDiamond(nullptr, true);
    board->isStartFill = false;
    Frames(20);
    ASSERT_EQ(board->DiamondCount(), 1);
    // Keeps both textures alive past the board's own hold on them, so that destroyed() can still
    // be asked.
    std::shared_ptr<Texture2D> firstMain = board->mainTex, firstMask = board->maskTex;
    // A second Init with no Dispose between: it has to clear the first level's textures, diamonds
    // and open fill itself.
    Open(1);
    Frames(1);
    EXPECT_TRUE(firstMain->destroyed());
    EXPECT_TRUE(firstMask->destroyed());
    EXPECT_NE(board->mainTex, firstMain);
    EXPECT_EQ(board->DiamondCount(), 0);
    EXPECT_FALSE(board->CanRollback());
    EXPECT_EQ(board->progress(), 1);
}

TEST_F(LevelBoardTest, PlacementFollowsTheDrawnOrder) {
    Open();
    board->Step();
    ASSERT_TRUE(Hold(Color(0, 0, 1, 1)));
    board->Step();
    for (int order : {0, 1, 2}) {
        // A changed order takes effect at the next SetColor, which sorts the pending cells anew.
        // The expected list is the same cells sorted by the model with that order.
        board->orderSource = [order] { return order; };
        board->SetColor(Color(0, 1, 0, 1));
        std::vector<LevelCell> expected = board->model.pendingPositions;
        LevelBoardModel::Sort(expected, order);
        EXPECT_EQ(board->model.pendingPositions, expected) << order;
        ASSERT_EQ(expected.size(), 4u);
    }
    // The green row is cell row 1; the rows order runs it x descending (same parity as minY).
    board->orderSource = [] { return 0; };
    board->SetColor(Color(0, 1, 0, 1));
    // A fixed answer beside the comparison with Sort: of the cells (0,1) to (3,1), the one with
    // the highest x comes first.
    EXPECT_EQ(board->model.pendingPositions.front(), (LevelCell{3, 1}));
}

TEST_F(LevelBoardTest, ClicksAreThrottledByTheInjectedClock) {
    int64_t now = 5000;
    board->clickThrottle = ClickThrottle([&now] { return now; });
    Open();
    ASSERT_TRUE(Hold(Color(0, 0, 1, 1)));
    // The test clock stands at 5000 for both diamonds, so the second comes 0 ms after the first
    // and makes no click.
    EXPECT_EQ(board->audioIdx, 1) << "two diamonds within 180 ms: one click";
    board->Step();
    // 5181 - 5000 = 181 ms, just past the 180 ms. The first diamond of a fill is placed at once,
    // so the click is counted without stepping a frame.
    now += 181;
    board->SetColor(Color(0, 1, 0, 1));
    board->StartFillDiamond(nullptr, true);
    EXPECT_EQ(board->audioIdx, 2);
}

TEST_F(LevelBoardTest, BuiltOnAnInactiveObjectItFindsItsSoundsWhenActivated) {
    GameObject* owner = GameObject::Create("LevelGame2", nullptr, false);
    LevelGameBoard* other = BuildLevelGameBoard(owner, game);
    ASSERT_TRUE(other);
    // The sounds are looked up on activation, not while building, so the list is empty until
    // SetActive(true).
    EXPECT_TRUE(other->clickAudios.empty());
    owner->SetActive(true);
    EXPECT_EQ(other->clickAudios.size(), 3u);
    EXPECT_EQ(board->clickAudios.size(), 3u);
}
