// The replay of a finished picture on the game screen: started by the done view, looping,
// restarted by the replay-type switch, and never changing what is saved.
#include "GameFixture.h"

#include "data/UserAgent.h"
#include "engine/render/Texture.h"
#include "modes/diamond/BoardRules.h"
#include "modes/diamond/DiamondObject.h"
#include "modes/diamond/ui/UIManager.h"

#include <numeric>

namespace glintwork::testing {
namespace {

class GameReplayTest : public GameFixture {
protected:
    static constexpr int W = 8, H = 8;

    void SetUp() override {
        GameFixture::SetUp();
        // The player's own order, last cell first.
        record.resize(W * H);
        std::iota(record.rbegin(), record.rend(), uint16_t(0));
        recordBytes = BoardRules::EncodeSteps(record, W * H);
        AddPicture("done", W, H, QuartersOf(W, H), [&](Pic& p) {
            p.IsComplete = true;
            p.Progress = 1.f;
            p.IndexBytes = std::vector<uint8_t>{1};
            p.Steps = recordBytes;
        });
    }
    bool OpenFinished() {
        game->isFillAnimationEnable = true;
        return Open(Stored("done"));
    }
    DiamondObject* Layer() const { return dynamic_cast<DiamondObject*>(game->diamond.get()); }
    int Shown() const {
        int n = 0;
        for (int x = 0; x < W; ++x)
            for (int y = 0; y < H; ++y)
                n += game->diamond->IsOccupied(W - 1 - x, H - 1 - y) && game->stateTexture->GetPixel32(x, y).a == 255;
        return n;
    }
    // Frames until the layer replays again (at most a second).
    bool WaitForReplay() {
        for (int i = 0; i < 60; ++i) {
            if (Layer()->isAnimating())
                return true;
            StepFrames(1);
        }
        return Layer()->isAnimating();
    }

    std::vector<uint16_t> record;
    std::vector<uint8_t> recordBytes;
};

TEST_F(GameReplayTest, AReopenedFinishedPictureReplaysToTheWholePictureAndLoops) {
    ASSERT_TRUE(OpenFinished());
    ASSERT_NE(Layer(), nullptr);
    const int coins = UserAgent::instance->coins;
    StepSeconds(0.1f);
    EXPECT_FALSE(Layer()->isAnimating()) << "the done view waits 0.2 s";
    StepSeconds(0.15f);
    ASSERT_TRUE(Layer()->isAnimating());
    StepFrames(480);
    EXPECT_EQ(Shown(), W * H);
    // The replay's reports change nothing of a finished picture.
    EXPECT_TRUE(game->isDone());
    EXPECT_FALSE(game->isChange);
    EXPECT_FLOAT_EQ(game->itemInfo->progress, 1.f);
    EXPECT_EQ(UserAgent::instance->coins, coins);
    // About three seconds later it begins again on an emptied board.
    StepSeconds(3.1f);
    EXPECT_LT(Shown(), W * H / 2);
    StepFrames(480);
    EXPECT_EQ(Shown(), W * H);
}

TEST_F(GameReplayTest, LeavingMidReplayKeepsTheSavedPictureFinished) {
    ASSERT_TRUE(OpenFinished());
    StepSeconds(0.3f);
    StepFrames(200);
    ASSERT_GT(Shown(), 0);
    ASSERT_LT(Shown(), W * H);
    // The picture has no snapshot yet, so leaving saves it.
    Leave();
    StepFrames(2);
    RestartApp();
    auto stored = Stored("done");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->IsComplete());
    EXPECT_FLOAT_EQ(stored->Progress(), 1.f);
    ASSERT_TRUE(stored->IndexBytes());
    EXPECT_EQ(*stored->IndexBytes(), std::vector<uint8_t>{1});
    ASSERT_TRUE(stored->Steps());
    EXPECT_EQ(*stored->Steps(), recordBytes);
}

TEST_F(GameReplayTest, APictureFinishedInPlayReplaysWithoutTouchingItsRecord) {
    SetFillAnywhere(false);
    game->isFillAnimationEnable = true;
    ASSERT_TRUE(Open(AddPicture("played", W, H, QuartersOf(W, H))));
    WaitForTouch();
    FillPixelRect(0, 0, W, H);
    ASSERT_TRUE(game->itemInfo->isComplete);
    StepSeconds(1.f);
    auto finished = Stored("played");
    ASSERT_TRUE(finished->IsComplete());
    ASSERT_TRUE(finished->Steps());
    const std::vector<uint8_t> played = *finished->Steps();
    ASSERT_EQ(played.size(), size_t(2 * W * H));

    ASSERT_TRUE(WaitForReplay()) << "the done view starts the replay";
    StepFrames(480);
    EXPECT_EQ(Shown(), W * H);
    StepSeconds(3.1f);
    StepFrames(100);
    ASSERT_LT(Shown(), W * H);
    game->isChange = true;  // saved on leaving whatever happened
    Leave();
    auto stored = Stored("played");
    EXPECT_TRUE(stored->IsComplete());
    EXPECT_EQ(stored->IndexBytes(), std::optional<std::vector<uint8_t>>(std::vector<uint8_t>{1}));
    EXPECT_EQ(stored->Steps(), std::optional<std::vector<uint8_t>>(played));
}

TEST_F(GameReplayTest, TheReplayTypeSwitchRestartsInTheNewOrder) {
    UIManager* ui = UIManager::instance;
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->videoPreferSteps);
    ASSERT_TRUE(OpenFinished());
    StepSeconds(0.3f);
    StepFrames(100);
    const int before = Shown();
    ASSERT_GT(before, 1);

    // The current value changes nothing: the replay goes on.
    ui->OnVideoTypeChange(true);
    EXPECT_TRUE(Layer()->isAnimating());
    StepFrames(30);
    EXPECT_GT(Shown(), before);

    struct Switch {
        bool preferSteps;
        bool firstIsRecordsFirst;
    };
    for (Switch s : {Switch{false, false}, Switch{true, true}}) {
        SCOPED_TRACE(s.preferSteps);
        ui->OnVideoTypeChange(s.preferSteps);
        EXPECT_FALSE(Layer()->isAnimating()) << "cancelled at once";
        ASSERT_TRUE(WaitForReplay());
        // Only the first cell of the new order is down yet. The record starts with diamond cell
        // (7, 7), a red pixel; by colours the darker blue comes first.
        EXPECT_EQ(Shown(), 1);
        EXPECT_EQ(game->diamond->IsOccupied(W - 1, H - 1), s.firstIsRecordsFirst);
        StepFrames(100);
    }
}

}  // namespace
}  // namespace glintwork::testing
