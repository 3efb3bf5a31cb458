// The fill replay of the diamond layer: its frames, its end, its loop, what stops it and the
// merges that keep the scene small.
#include "DiamondFakes.h"

#include <algorithm>
#include <set>

namespace glintwork::testing {
namespace {

using glint::GameObject;
using glint::Vector2Int;

// The controller's side of the loop: Game.AnimateFill calls the layer back.
class ReplayGame : public FakeGame {
public:
    IDiamond* layer = nullptr;
    bool preferSteps = false;
    int animateFillCalls = 0;
    void AnimateFill(std::function<void()> doneAction) override {
        ++animateFillCalls;
        if (layer)
            layer->AnimateFill(preferSteps, std::move(doneAction));
    }
};

class DiamondReplayTest : public DiamondLayerTest {
protected:
    void SetUp() override {
        DiamondLayerTest::SetUp();
        replayGame = GameObject::Create("ReplayGame")->AddComponent<ReplayGame>();
        game = replayGame;
    }
    // A finished picture of w x h on a fresh layer.
    void Finished(int w, int h) {
        Picture(w, h);
        Init(/*complete=*/true);
        replayGame->layer = layer.get();
        game->changes.clear();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.Step();
    }
    int Placed() const { return static_cast<int>(game->changes.size()); }
    bool EveryCellShown() const {
        for (int x = 0; x < W(); ++x)
            for (int y = 0; y < H(); ++y)
                if (!layer->IsOccupied(x, y) || board.GetState(W() - 1 - x, H() - 1 - y) != 1.f)
                    return false;
        return true;
    }

    ReplayGame* replayGame = nullptr;
};

TEST_F(DiamondReplayTest, PlacesEveryCellOnceInItsFramesThenRunsTheAction) {
    Finished(8, 8);
    // Diamonds already on the board go, and so does their state.
    layer->Plant(0, 0, false);
    layer->Plant(5, 5, false);
    game->changes.clear();
    const int tintsBefore = board.tintCalls;
    int done = 0;
    layer->AnimateFill(false, [&] { ++done; });
    EXPECT_TRUE(layer->isAnimating());

    // 64 cells over 480 frames: position m lands in frame floor(7.5 m), position 0 at once.
    struct Checkpoint {
        int frames, placed;
    };
    int stepped = 0;
    for (Checkpoint c : {Checkpoint{0, 1}, {6, 1}, {7, 2}, {14, 2}, {15, 3}, {471, 63}, {472, 64}}) {
        Steps(c.frames - stepped);
        stepped = c.frames;
        EXPECT_EQ(Placed(), c.placed) << "after " << c.frames << " frames";
        EXPECT_EQ(game->Diamonds(), c.placed) << "after " << c.frames << " frames";
        EXPECT_EQ(done, c.placed == 64 ? 1 : 0) << "after " << c.frames << " frames";
        if (c.frames == 0) {
            int shown = 0;
            for (float s : board.state)
                shown += s == 1.f ? 1 : 0;
            EXPECT_EQ(shown, 1) << "the board starts empty";
        }
    }
    std::set<std::pair<int, int>> cells;
    for (const CountChange& c : game->changes) {
        EXPECT_EQ(c.delta, 1);
        EXPECT_FALSE(c.wrong);
        EXPECT_FALSE(c.batch);
        cells.insert({c.pos.x, c.pos.y});
    }
    EXPECT_EQ(cells.size(), 64u);
    EXPECT_TRUE(EveryCellShown());
    // No covers are touched and no sparkle shows.
    EXPECT_EQ(board.tintCalls, tintsBefore);
    for (const auto& d : game->container->children())
        EXPECT_EQ(d->childCount(), 0) << d->name();

    Steps(600);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Placed(), 64);
    EXPECT_EQ(replayGame->animateFillCalls, 0) << "with an action the replay does not loop";
    EXPECT_TRUE(layer->isAnimating()) << "the flag stays set until cancelled";
}

TEST_F(DiamondReplayTest, WithoutAnActionItStartsAgainThreeSecondsAfterItsEnd) {
    Finished(8, 8);
    layer->AnimateFill(false, nullptr);
    Steps(472);
    ASSERT_EQ(Placed(), 64);
    ASSERT_TRUE(EveryCellShown());
    Steps(170);
    EXPECT_EQ(replayGame->animateFillCalls, 0);
    Steps(20);
    EXPECT_EQ(replayGame->animateFillCalls, 1);
    // The second run cleared the board and begins again.
    EXPECT_LT(game->Diamonds(), 64);
    Steps(480);
    EXPECT_EQ(Placed(), 128);
    EXPECT_TRUE(EveryCellShown());
}

TEST_F(DiamondReplayTest, CancelStopsThePlacementsAndThePendingRestart) {
    for (int stopAt : {100, 472 + 60}) {
        SCOPED_TRACE(stopAt);
        layer.reset();
        Finished(8, 8);
        layer->AnimateFill(false, nullptr);
        Steps(stopAt);
        const int placed = Placed();
        layer->CancelAnimate();
        EXPECT_FALSE(layer->isAnimating());
        Steps(900);
        EXPECT_EQ(Placed(), placed);
        EXPECT_EQ(replayGame->animateFillCalls, 0);
        // What was placed stays.
        EXPECT_EQ(game->Diamonds(), placed);
    }
}

TEST_F(DiamondReplayTest, NothingLandsAfterDisposeOrOnTheNextPicture) {
    Finished(8, 8);
    layer->AnimateFill(false, nullptr);
    Steps(100);
    layer->Dispose();
    Picture(4, 4);
    Init(/*complete=*/false);
    game->changes.clear();
    Steps(900);
    EXPECT_TRUE(game->changes.empty());
    EXPECT_EQ(game->Diamonds(), 0);
    EXPECT_EQ(replayGame->animateFillCalls, 0);

    // Set up again for another picture without Dispose: the old run does not land on it.
    replayGame->layer = layer.get();
    layer->AnimateFill(false, nullptr);
    Steps(20);
    Picture(4, 4);
    Init(/*complete=*/false);
    game->changes.clear();
    Steps(900);
    EXPECT_TRUE(game->changes.empty());
    EXPECT_EQ(replayGame->animateFillCalls, 0);

    // A layer dropped without Dispose leaves posts behind that must not reach it.
    replayGame->layer = layer.get();
    layer->AnimateFill(false, nullptr);
    const int placed = Placed();
    replayGame->layer = nullptr;
    layer.reset();
    Steps(900);
    EXPECT_EQ(Placed(), placed);
    EXPECT_EQ(replayGame->animateFillCalls, 0);
}

TEST_F(DiamondReplayTest, MergesKeepTheLivingDiamondsBounded) {
    MakeLayer({TemplateOfVertices(6000), TemplateOfVertices(6000)});
    Finished(16, 16);
    ASSERT_EQ(layer->combineMeshPerCount(), 10);
    layer->AnimateFill(false, [] {});
    int most = game->Diamonds();
    for (int i = 0; i < 480; ++i) {
        engine.Step();
        most = std::max(most, game->Diamonds());
    }
    ASSERT_EQ(Placed(), 256);
    EXPECT_LT(most, 10);
    // 25 merges of 10 and the last 6 still single.
    EXPECT_EQ(game->Diamonds(), 6);
    EXPECT_EQ(game->combined->childCount(), 25);
    EXPECT_TRUE(EveryCellShown());
}

TEST_F(DiamondReplayTest, ThePlayersOrderIsReplayedAndTheRecordKeptAsItWas) {
    // A picture finished in this opening: the layer was set up unfinished and holds the record.
    Picture(4, 4);
    Init(/*complete=*/false);
    replayGame->layer = layer.get();
    const std::vector<uint16_t> record{5, 0, 15, 10, 1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14};
    *steps = record;
    game->changes.clear();
    layer->AnimateFill(true, [] {});
    Steps(480);
    ASSERT_EQ(Placed(), 16);
    for (size_t m = 0; m < record.size(); ++m)
        EXPECT_EQ(game->changes[m].pos, Vector2Int(record[m] % 4, record[m] / 4)) << m;
    EXPECT_EQ(*steps, record);
    EXPECT_TRUE(EveryCellShown());
}

TEST_F(DiamondReplayTest, PrepareShareStopsTheReplayAndShowsTheWholePictureMerged) {
    Finished(8, 8);
    layer->AnimateFill(false, nullptr);
    Steps(100);
    ASSERT_GT(game->Diamonds(), 0);
    layer->PrepareShare();
    EXPECT_FALSE(layer->isAnimating());
    EXPECT_EQ(game->Diamonds(), 0);
    int merged = 0;
    for (const auto& m : game->combined->children())
        merged += m->destroyPending() ? 0 : 1;
    EXPECT_EQ(merged, 1) << "64 normal diamonds fit one merged mesh";
    const int placed = Placed();
    Steps(900);
    EXPECT_EQ(Placed(), placed);
    EXPECT_EQ(replayGame->animateFillCalls, 0);
}

}  // namespace
}  // namespace glintwork::testing
