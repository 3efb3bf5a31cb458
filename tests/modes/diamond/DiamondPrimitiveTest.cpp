/*
 * Tests the layer that draws all diamonds with one instanced draw, mostly by reading its state and
 * colour textures, its position buffer and the queued draws instead of rendered pixels. A test
 * sets up a picture, initialises the layer, plants cells or starts a replay, and then runs frames.
 * Placements are reported to the game at once, but their fade reaches the state texture when
 * Render runs. One test plays the same moves on the object layer and requires identical results;
 * others cover fades, culling, replays, sharing and the sparkle limit.
 */
#include "DiamondFakes.h"

#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "modes/diamond/DiamondDemoScene.h"
#include "modes/diamond/DiamondPrimitive.h"

#include <cmath>

namespace glintwork::testing {
namespace {

using glint::Color32;
using glint::GameObject;
using glint::Rect;
using glint::Vector2Int;
using glint::Vector3;
using namespace PrimitiveRules;

// 255 * 8 / 9 is 226.67. A resting diamond stays below full alpha so that the fade's overshoot
// still fits into the texel.
constexpr uint8_t PLACED_TEXEL = 227;  // 8/9 of 255, rounded

class DiamondPrimitiveTest : public DiamondLayerTest {
protected:
    // The layer is released while the board and the pen it was given still exist. The draw queue
    // is global, so it is emptied here to keep draws out of the next test.
    void TearDown() override {
        prim.reset();
        glint::Graphics::ClearQueuedDraws();
        DiamondLayerTest::TearDown();
    }
    void MakePrimitive() {
        prim = std::make_unique<DiamondPrimitive>(game, &board, std::make_shared<glint::Material>(nullptr),
                                                  std::array<DiamondTemplate, 2>{Gems::Normal(), Gems::Light()},
                                                  Gems::Spark(), &pen->transform());
    }
    // An existing layer is reused, which lets tests initialise it again after Dispose. The
    // placement record is new each time, so it holds nothing from an earlier run.
    void InitPrimitive(bool complete = false) {
        if (!prim)
            MakePrimitive();
        steps = std::make_shared<std::vector<uint16_t>>();
        prim->Init(game->picture, state, nullptr, steps, true, complete, false, false, initScale, zoomScale);
    }
    // Frames as the controller runs them: the engine's, then the layer's Render.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Step();
            // Clearing between Step and Render leaves just the newest frame's draw in the queue,
            // which the tests that count draws rely on.
            glint::Graphics::ClearQueuedDraws();
            prim->Render();
        }
    }
    // Textures are laid out in picture pixels, mirrored from diamond cells: on a 20 x 20 picture,
    // cell (7, 8) is texel (12, 11).
    uint8_t Texel(int dx, int dy) const { return prim->stateTexture()->GetPixel32(W() - 1 - dx, H() - 1 - dy).a; }
    // A main camera over the board, looking down, as the game page has it.
    glint::Camera* TopCamera() { return CreateTopDownCamera(); }

    std::unique_ptr<DiamondPrimitive> prim;
};

// What a layer did with one short play on a 20 x 20 picture.
struct Seen {
    float init = 0, zoom = 0;
    Vector2Int counts;
    std::vector<Rect> rects;
    std::vector<Vector2Int> offsets;
    std::vector<uint16_t> steps;
    std::vector<std::tuple<int, int, int, bool, bool>> changes;  // x, y, delta, wrong, batch
    std::vector<bool> occupied;
    std::vector<bool> areasFull;
    std::vector<float> boardState;
    // Compares member by member, floats included and without tolerance, so a field added to Seen
    // joins the comparison by itself.
    bool operator==(const Seen&) const = default;
};

TEST_F(DiamondPrimitiveTest, PlacesFillsAndCutsAreasAsTheObjectLayerDoes) {
    // Written against the interface, so that both layers get exactly the same calls. Picture and
    // the cleared change list give the second run the same start as the first.
    auto play = [&](IDiamond& layer) {
        Picture(20, 20);
        state->SetPixel32(19 - 4, 19 - 2, {0, 0, 0, 255});  // saved: diamond cell (4, 2)
        game->changes.clear();
        steps = std::make_shared<std::vector<uint16_t>>();
        Seen s;
        layer.Init(game->picture, state, nullptr, steps, true, false, false, false, s.init, s.zoom);
        layer.Plant(5, 3, false);
        layer.Plant(6, 3, true);
        layer.PlantArea(layer.CalculateRect({1, 0}));
        // The area fill is spread over frames, and 60 of them let it finish before anything is
        // recorded.
        engine.Run(60);
        s.counts = layer.GetCellCounts();
        for (int c = 0; c < s.counts.x; ++c)
            for (int b = 0; b < s.counts.y; ++b) {
                s.rects.push_back(layer.CalculateRect({c, b}));
                s.areasFull.push_back(layer.IsAreaAllFill({c, b}));
            }
        // The last point, x = 25, lies past the 20 columns, so the fallback for positions outside
        // the picture is compared too.
        for (Vector2Int p : {Vector2Int(0, 0), Vector2Int(15, 9), Vector2Int(19, 19), Vector2Int(25, 3)})
            s.offsets.push_back(layer.FindAreaOffset(p));
        s.steps = *layer.GetSteps();
        for (auto& c : game->changes)
            s.changes.emplace_back(c.pos.x, c.pos.y, c.delta, c.wrong, c.batch);
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 20; ++y)
                s.occupied.push_back(layer.IsOccupied(x, y));
        s.boardState = board.state;
        // The first layer has to be gone before the second plays, since both use the same game,
        // board and engine.
        layer.Dispose();
        engine.Step();
        return s;
    };
    MakeLayer({Gems::Normal(), Gems::Light()});
    const Seen objects = play(*layer);
    MakePrimitive();
    const Seen primitive = play(*prim);
    EXPECT_EQ(primitive, objects);
    // The play did something worth comparing.
    EXPECT_EQ(objects.counts, Vector2Int(3, 2));
    // Areas are listed column by column with two bands each, so index 2 is column 1, band 0, the
    // area planted above.
    EXPECT_TRUE(objects.areasFull[2]);
    EXPECT_GT(objects.steps.size(), 50u);
}

TEST_F(DiamondPrimitiveTest, RefusesPicturesItCannotRecordAndDrawsNothingThen) {
    MakePrimitive();
    steps = std::make_shared<std::vector<uint16_t>>();
    // 300 * 300 is 90000 cells, more than the 65536 values that the record's uint16_t entries can
    // tell apart.
    auto big = glint::Texture2D::Create(300, 300, glint::TextureFormat::RGBA32, false);
    EXPECT_THROW(prim->Init(big, nullptr, nullptr, steps, true, false, false, false, initScale, zoomScale),
                 DiamondPictureError);
    EXPECT_THROW(prim->Init(nullptr, nullptr, nullptr, steps, true, false, false, false, initScale, zoomScale),
                 DiamondPictureError);
    // A refused Init leaves the layer uninitialised with a size of zero. Later calls must then do
    // nothing: no change reported, no draw queued.
    EXPECT_FALSE(prim->inited());
    EXPECT_EQ(prim->boardSize(), Vector2Int(0, 0));
    prim->Plant(1, 1, false);
    prim->AnimateFill(false, nullptr);
    Frames(2);
    EXPECT_TRUE(game->changes.empty());
    EXPECT_TRUE(glint::Graphics::queuedDraws().empty());
}

TEST_F(DiamondPrimitiveTest, ZoomMovesTheBoardAsTheObjectLayerDoes) {
    Picture(20, 20);
    InitPrimitive();
    Rect area = prim->CalculateRect({2, 1});
    bool done = false;
    prim->ZoomIn(area, [&] { done = true; });
    // 0.32 s is 19.2 frames at 60 a second, so 21 frames reach the end and its callback.
    engine.Run(21);  // 0.32 s for a picture narrower than 40
    ASSERT_TRUE(done);
    // The area covers columns 16 to 19 and rows 10 to 19, so its centre is (18, 15). On the board,
    // 10 units wide, that gives rx = -4 and ry = -2.5. Moving the board by minus these, times the
    // zoom, brings the centre to the origin.
    const float z = zoomScale, rx = 5 - 10 * 18.f / 20, ry = 5 - 10 * 15.f / 20;
    auto& t = game->board->transform();
    EXPECT_NEAR(t.localScale.x, z, 1e-4f);
    EXPECT_NEAR(t.localPosition.x, -z * rx, 1e-4f);
    EXPECT_NEAR(t.localPosition.z, -z * ry, 1e-4f);
    bool back = false;
    prim->ZoomBack(false, false, [&] { back = true; });
    engine.Run(21);
    ASSERT_TRUE(back);
    EXPECT_NEAR(t.localScale.x, initScale, 1e-4f);
    EXPECT_NEAR(glm::length(t.localPosition), 0.f, 1e-4f);
}

TEST_F(DiamondPrimitiveTest, TweezersAndErrorClearingDoNothing) {
    Picture(20, 20);
    InitPrimitive();
    prim->Plant(3, 4, false);
    game->changes.clear();
    // Taken after planting, so the comparison below shows that neither call touched the placed
    // cell. The counter confirms that the board was not even asked to clear errors.
    const float before = board.GetState(19 - 3, 19 - 4);
    prim->UnPlant(3, 4);
    prim->ClearErrorArea(prim->CalculateRect({0, 0}));
    EXPECT_TRUE(prim->IsOccupied(3, 4));
    EXPECT_TRUE(game->changes.empty());
    EXPECT_EQ(board.GetState(19 - 3, 19 - 4), before);
    EXPECT_EQ(board.clearErrorCalls, 0);
}

TEST(PrimitiveRulesTest, FadeRisesAlongBackOutToEightNinths) {
    EXPECT_EQ(FadeAlpha(0.f, FADE_SECONDS), 0.f);
    EXPECT_FLOAT_EQ(FadeAlpha(FADE_SECONDS, FADE_SECONDS), 8.f / 9.f);
    // Time past the duration is held at the end value, so a late frame cannot push the alpha
    // further along the curve.
    EXPECT_FLOAT_EQ(FadeAlpha(5.f, FADE_SECONDS), 8.f / 9.f);
    // The overshoot stays a valid alpha and ends back at the placed value.
    float peak = 0.f;
    // Samples the inside of the curve. The peak must pass 0.889 + 0.05 = 0.939 to prove that there
    // is an overshoot, yet stay within 1, the largest alpha a texel can store.
    for (int i = 1; i < 300; ++i) {
        float a = FadeAlpha(FADE_SECONDS * float(i) / 300.f, FADE_SECONDS);
        peak = std::max(peak, a);
        EXPECT_LE(a, 1.f);
    }
    EXPECT_GT(peak, 8.f / 9.f + 0.05f);
    // The shader's scale: alpha times the overshot scale, 1 at rest.
    EXPECT_FLOAT_EQ(FadeAlpha(1.f, FADE_SECONDS) * OVERSHOT_SCALE, 1.f);
}

TEST_F(DiamondPrimitiveTest, APlacementFadesInThroughItsStateTexel) {
    Picture(20, 20);
    InitPrimitive();
    prim->Plant(7, 8, false);
    // Plant alone leaves the texel at 0; the fade is written by Render. One frame later the value
    // lies between 0 and 227, and after 19 frames it has settled.
    EXPECT_EQ(Texel(7, 8), 0);
    Frames(1);
    EXPECT_GT(Texel(7, 8), 0);
    EXPECT_LT(Texel(7, 8), PLACED_TEXEL);
    Frames(18);  // 0.3 s
    EXPECT_EQ(Texel(7, 8), PLACED_TEXEL);
    EXPECT_EQ(prim->fadingCount(), 0);
    // Its colour is the picture's; saved progress shows at rest at once.
    Color32 c = prim->colourTexture()->GetPixel32(19 - 7, 19 - 8);
    Color32 expected = Color32::From(game->GetPixel(19 - 7, 19 - 8));
    EXPECT_EQ(c.r, expected.r);
    // Alpha in the colour texture marks a wrong diamond, so a right one has 0 there.
    EXPECT_EQ(c.a, 0);
    prim->Dispose();
    // Texel (17, 18) is cell (2, 1). After the second Init it shows at rest without any frame,
    // while the earlier plant at (7, 8) is gone because the saved texture does not contain it.
    state->SetPixel32(19 - 2, 19 - 1, {0, 0, 0, 255});
    InitPrimitive();
    EXPECT_EQ(Texel(2, 1), PLACED_TEXEL);
    EXPECT_EQ(Texel(7, 8), 0);
}

TEST_F(DiamondPrimitiveTest, TheColourTextureCarriesWrongDiamondsAsTheMergedColoursDo) {
    struct Case {
        bool anywhere, wrong;
        bool current;  // the controller's current colour rather than the picture's
        uint8_t alpha;
    };
    // The mark of 255 needs both flags: a wrong diamond, and a layer initialised to allow wrong
    // ones anywhere. Without the second, a wrong diamond still takes the current colour but stays
    // unmarked.
    for (Case c : {Case{false, false, false, 0}, Case{true, false, false, 0}, Case{true, true, true, 255},
                   Case{false, true, true, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.anywhere << c.wrong);
        Picture(20, 20);
        MakePrimitive();
        steps = std::make_shared<std::vector<uint16_t>>();
        prim->Init(game->picture, state, nullptr, steps, true, false, false, c.anywhere, initScale, zoomScale);
        prim->Plant(12, 7, c.wrong);
        const Color32 texel = prim->colourTexture()->GetPixel32(19 - 12, 19 - 7);
        const Color32 expected = Color32::From(c.current ? game->current : game->GetPixel(19 - 12, 19 - 7));
        EXPECT_EQ(texel, (Color32{expected.r, expected.g, expected.b, c.alpha}));
        // Each case builds its own layer, so the old one is released and a frame stepped before
        // the next begins.
        prim.reset();
        engine.Step();
    }
}

TEST_F(DiamondPrimitiveTest, DrawsOnlyThePlacedCellsInView) {
    Picture(100, 100, 6);
    InitPrimitive(/*complete=*/true);
    TopCamera();
    // Every cell but one column placed.
    for (int dx = 0; dx < 100; ++dx)
        for (int dy = 0; dy < 100; ++dy)
            if (dx != 50)
                prim->Plant(dx, dy, false);
    Frames(20);
    // 100 * 100 cells less the empty column of 100. With the whole board in view, culling removes
    // none of them.
    ASSERT_EQ(prim->positionsBuffer().size(), 9900u);
    ASSERT_EQ(glint::Graphics::queuedDraws().size(), 1u);
    const glint::QueuedDraw& draw = glint::Graphics::queuedDraws()[0];
    EXPECT_TRUE(draw.instanced);
    EXPECT_EQ(draw.instances.size(), 9900u);
    // Twice the half-extent is the mesh's width. Dividing by it scales a diamond to 99 percent of
    // a cell, which is 10 / 100 = 0.1 units wide.
    const float extent = Gems::NormalMesh()->bounds().extents.x * 2;
    EXPECT_FLOAT_EQ(draw.block.GetFloat(DiamondPrimitive::SCALE), 0.99f * 0.1f / extent);
    EXPECT_FLOAT_EQ(draw.block.GetFloat(DiamondPrimitive::OVERSHOT_SCALE), 1.125f);
    EXPECT_EQ(draw.block.GetVector(DiamondPrimitive::BOUND), glint::Vector4(100, 100, 0, 0));
    EXPECT_EQ(draw.block.GetTexture(DiamondPrimitive::STATE_TEXTURE), prim->stateTexture());

    // Zoomed into an area: cells whose centre is well inside the screen are drawn, cells well
    // outside are not.
    bool zoomed = false;
    prim->ZoomIn(prim->CalculateRect({3, 2}), [&] { zoomed = true; });
    engine.Run(40);
    ASSERT_TRUE(zoomed);
    // engine.Run does not call the layer's Render, so the buffer still describes the view before
    // the zoom until this frame.
    Frames(1);
    glint::Camera* cam = glint::Camera::main();
    const glint::Transform& t = game->board->transform();
    std::set<std::pair<int, int>> drawn;
    for (const auto& m : prim->positionsBuffer())
        drawn.insert({int(m[3].x), int(m[3].y)});
    EXPECT_LT(drawn.size(), 2000u);
    // Centre of a diamond cell on the board: dx = 0 lies at 0.1 * (0 - 50 + 0.5) = -4.95. Diamond
    // cells run along the local axes, so nothing is mirrored here.
    auto screenOf = [&](int dx, int dy) {
        return cam->WorldToScreenPoint(
            t.TransformPoint({0.1f * (float(dx) - 50 + 0.5f), 0.01f, 0.1f * (float(dy) - 50 + 0.5f)}));
    };
    const float cellPixels = glm::length(glm::vec2(screenOf(1, 0) - screenOf(0, 0)));
    ASSERT_GT(cellPixels, 5.f);
    int checked = 0;
    for (int dx = 0; dx < 100; ++dx)
        for (int dy = 0; dy < 100; ++dy) {
            Vector3 s = screenOf(dx, dy);
            // Distance to the nearest edge of the 540 x 960 screen, negative outside it: a point
            // at (530, 400) has 10.
            const float margin = std::min(s.x, std::min(s.y, std::min(540.f - s.x, 960.f - s.y)));
            const bool isDrawn = drawn.count({dx, dy}) != 0;
            // Cells near the edge, from one cell inside to three outside, are left open, because
            // the layer keeps a margin around the view and may draw some of them.
            if (dx == 50) {
                EXPECT_FALSE(isDrawn);
            } else if (margin > cellPixels) {
                EXPECT_TRUE(isDrawn) << dx << "," << dy;
                ++checked;
            } else if (margin < -3 * cellPixels) {
                EXPECT_FALSE(isDrawn) << dx << "," << dy;
            }
        }
    // Guards against passing with hardly any cell inside the view.
    EXPECT_GT(checked, 100);
}

TEST_F(DiamondPrimitiveTest, CellsUnderCornersKeepAMarginAndClip) {
    // Board-local points of a 100-cell-wide board, cells 0.1 wide centred on the origin.
    std::vector<Vector3> quarter{{-5, 0, -5}, {-2.51f, 0, -5}, {-5, 0, -2.51f}, {-2.51f, 0, -2.51f}};
    // Local -2.51 is 24.9 cells from the left edge, so cell 24, and the margin makes it 25. On the
    // low side the margin would give -1, which is clipped to 0. Both ends of the range are
    // inclusive.
    EXPECT_EQ(CellsUnder(quarter, 100, 100), (CellRange{0, 0, 25, 25}));
    std::vector<Vector3> beyond{{-9, 0, -9}, {9, 0, 9}};
    EXPECT_EQ(CellsUnder(beyond, 100, 100), (CellRange{0, 0, 99, 99}));
    std::vector<Vector3> off{{20, 0, 20}, {30, 0, 30}};
    EXPECT_TRUE(CellsUnder(off, 100, 100).empty());
}

TEST_F(DiamondPrimitiveTest, TimedReplaySpreadsTheCellsOverItsSeconds) {
    struct Case {
        int w;
        bool complete;
        float seconds;
    };
    // Width 50 is the last with 8 s and 51 already takes 12 s, while an unfinished picture is
    // replayed in 1 s.
    for (Case c : {Case{50, true, 8.f}, Case{51, true, 12.f}, Case{40, false, 1.f}}) {
        SCOPED_TRACE(c.w);
        Picture(c.w, 3);
        InitPrimitive(c.complete);
        const int total = c.w * 3;
        game->changes.clear();
        bool done = false;
        int doneAt = -1;
        std::vector<int> placedAt;  // frame of each placement
        int frame = 0;
        // The callback reads the loop's frame counter by reference, so doneAt is the frame in
        // which the replay ended.
        prim->AnimateFill(false, [&] { done = true, doneAt = frame; });
        EXPECT_TRUE(prim->isAnimating());
        // The first cell is placed inside AnimateFill itself, before any frame has run, so it is
        // entered as frame 0.
        EXPECT_EQ(game->changes.size(), 1u);  // position 0 at once
        for (size_t i = 0; i < game->changes.size(); ++i)
            placedAt.push_back(0);
        const int frames = int(c.seconds * 60) + 5;
        for (frame = 1; frame <= frames && !done; ++frame) {
            size_t before = game->changes.size();
            Frames(1);
            for (size_t i = before; i < game->changes.size(); ++i)
                placedAt.push_back(frame);
        }
        ASSERT_TRUE(done);
        ASSERT_EQ(int(placedAt.size()), total);
        EXPECT_FALSE(game->changes.back().batch);
        // The replay places the picture again; it adds nothing to the placement record.
        EXPECT_TRUE(steps->empty());
        // The last starts one cell's share before the end; half are placed by half time.
        EXPECT_NEAR(doneAt, c.seconds * 60 * (total - 1) / total, 1.5);
        const int half =
            int(std::count_if(placedAt.begin(), placedAt.end(), [&](int f) { return f <= int(c.seconds * 30); }));
        // The tolerance is one frame's share of cells plus one: 120 cells in 60 frames allow 2 + 1
        // = 3.
        EXPECT_NEAR(half, total / 2, total / (c.seconds * 60) + 1);
        // Each fades in within 0.6 s.
        Frames(36);
        EXPECT_EQ(prim->fadingCount(), 0);
        EXPECT_EQ(Texel(c.w - 1, 2), PLACED_TEXEL);
        prim->Dispose();
        engine.Step();
    }
}

TEST_F(DiamondPrimitiveTest, AReplayWithoutAnActionStartsAgainThreeSecondsLater) {
    // Counts the request instead of starting a replay, so a restart shows up as a number and does
    // not place more cells.
    struct LoopingGame : FakeGame {
        int replays = 0;
        void AnimateFill(std::function<void()>) override { ++replays; }
    };
    auto* looping = GameObject::Create("LoopingGame")->AddComponent<LoopingGame>();
    game = looping;
    Picture(20, 2);
    InitPrimitive();
    prim->AnimateFill(false, nullptr);
    Frames(60);  // the unfinished picture's 1 s
    ASSERT_EQ(game->changes.size(), 40u);
    // The restart is due 3 s, or 180 frames, after the replay ends. 170 frames stop just short of
    // it, and the next 20 pass it.
    Frames(170);
    EXPECT_EQ(looping->replays, 0);
    Frames(20);
    EXPECT_EQ(looping->replays, 1);
    // Cancelled before its restart, it stays stopped.
    prim->AnimateFill(false, nullptr);
    Frames(61);
    prim->CancelAnimate();
    // Four seconds are longer than the pause, so a restart that survived the cancel would have
    // been counted.
    Frames(240);
    EXPECT_EQ(looping->replays, 1);
}

TEST_F(DiamondPrimitiveTest, CancelAnimateStopsTheReplay) {
    Picture(40, 3);
    InitPrimitive(true);
    prim->AnimateFill(false, nullptr);
    Frames(60);
    const size_t seen = game->changes.size();
    ASSERT_GT(seen, 5u);
    prim->CancelAnimate();
    EXPECT_FALSE(prim->isAnimating());
    // Ten more seconds give any part of the replay still running time to show itself; the count
    // must stay where the cancel left it.
    Frames(600);
    EXPECT_EQ(game->changes.size(), seen);
}

TEST_F(DiamondPrimitiveTest, PrepareShareShowsTheWholePictureAtRest) {
    Picture(20, 20);
    InitPrimitive(true);
    prim->AnimateFill(false, nullptr);
    // Three frames leave the replay under way with cells still missing, so PrepareShare has to
    // stop it and also fill in the rest without a fade.
    Frames(3);
    prim->PrepareShare();
    EXPECT_FALSE(prim->isAnimating());
    for (int dx = 0; dx < 20; ++dx)
        for (int dy = 0; dy < 20; ++dy)
            ASSERT_EQ(Texel(dx, dy), PLACED_TEXEL);
    Frames(1);
    EXPECT_EQ(prim->positionsBuffer().size(), 400u);
    // Without a main camera the board cannot be framed; the video is not made by this layer:
    // both report nothing to share.
    std::vector<bool> results;
    // No frame is run before the results are compared, so both callbacks must arrive during the
    // calls themselves, with true for cancelled.
    prim->Snapshot("unused.png", nullptr, [&](bool cancelled) { results.push_back(cancelled); });
    prim->RecordVideo("unused.mp4", nullptr, nullptr, [&](bool cancelled) { results.push_back(cancelled); });
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
}

TEST(PrimitiveRulesTest, SparksBeyondAHundredAreCutToEighty) {
    std::mt19937 random(7);
    EXPECT_TRUE(SparksToDestroy(100, random).empty());
    // 101 is the first count that triggers a cut, removing 21; 150 removes 70. The indices must be
    // sorted, distinct and within the list.
    for (int count : {101, 150}) {
        auto gone = SparksToDestroy(count, random);
        ASSERT_EQ(int(gone.size()), count - 80);
        EXPECT_TRUE(std::is_sorted(gone.begin(), gone.end()));
        EXPECT_EQ(std::adjacent_find(gone.begin(), gone.end()), gone.end());
        EXPECT_GE(gone.front(), 0);
        EXPECT_LT(gone.back(), count);
    }
    // Picked at random, not simply the oldest.
    auto gone = SparksToDestroy(150, random);
    // The oldest 70 would be indices 0 to 69. Seventy distinct indices end at 69 only if they are
    // exactly those, so any other last index proves a different choice.
    EXPECT_NE(gone.back(), 69);
}

TEST_F(DiamondPrimitiveTest, TheContainerNeverHoldsMoreThanAHundredSparkles) {
    Picture(40, 40);
    InitPrimitive();
    int most = 0;
    // Every third column and row sparkles on a 40-wide picture: 14 x 14 of them.
    for (int px = 0; px < 40; px += 3)
        for (int py = 0; py < 40; py += 3) {
            prim->Plant(39 - px, 39 - py, false);
            most = std::max(most, game->Diamonds());
        }
    EXPECT_EQ(most, 100);  // the 101st is cut back at once
    // A cut comes at the 101st sparkle and after every 21 more: at 101, 122, 143, 164 and 185.
    // Five cuts of 21 leave 196 - 105 = 91.
    EXPECT_EQ(game->Diamonds(), 196 - 5 * 21);
}

}  // namespace
}  // namespace glintwork::testing
