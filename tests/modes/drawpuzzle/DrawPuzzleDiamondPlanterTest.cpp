// The diamond planter in the game world: the wave of an area fill frame by frame and its done
// action, a restart during a fill, the finished areas and the whole picture on opening, the
// sparkles, and the share square with its PNG.
#include "modes/drawpuzzle/DrawPuzzleDiamondDrawing.h"
#include "modes/drawpuzzle/DrawPuzzleDiamondPlanter.h"

#include "../../engine/platform/PlatformTestUtil.h"
#include "../../engine/render/GlTestContext.h"
#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Mesh.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

using namespace glint;
using namespace glintwork;

namespace {

constexpr int W = 12, H = 12;
constexpr int SW = 540, SH = 960;

// A colour of its own for every pixel, opaque.
Color32 PixelColour(int i, int j) {
    return {uint8_t(20 + i * 19), uint8_t(30 + j * 17), uint8_t(200 - i * 7 - j * 5), 255};
}

std::shared_ptr<Texture2D> Picture(int w = W, int h = H) {
    auto t = Texture2D::Create(w, h, TextureFormat::RGBA32, false);
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
            t->SetPixel32(i, j, PixelColour(i, j));
    t->Apply(false);
    return t;
}

struct Planted {
    int i, j;  // texture pixel
    GameObject* object;
    bool sparkle;
};

struct DiamondPlanter : ::testing::Test {
    Engine engine;
    Game* game = nullptr;
    std::unique_ptr<DrawPuzzleDiamondPlanter> planter;

    void SetUp() override {
        engine.UseFakeClock(1 / 60.0);
        Screen::SetSize(SW, SH);
        game = BuildGameWorld(GameObject::Create("World"));
        ASSERT_TRUE(game && Game::instance && game->container && game->boardTransform());
        engine.Step();
        planter = std::make_unique<DrawPuzzleDiamondPlanter>(Picture());
    }
    void TearDown() override {
        planter.reset();
        engine.DestroyAll();
    }
    void Steps(int n) {
        for (int k = 0; k < n; ++k)
            engine.Step();
    }
    // The live diamonds under the container, each with the texture pixel its position shows.
    std::vector<Planted> Diamonds() const {
        std::vector<Planted> out;
        Transform* board = game->boardTransform();
        const float c = 10.f / W;
        for (const auto& child : game->container->gameObject()->children()) {
            if (child->destroyPending() || child->destroyed())
                continue;
            const Vector3 local = board->InverseTransformPoint(child->transform().position());
            const int x = int(std::lround(local.x / c + W / 2.f - 0.5f));
            const int y = int(std::lround(local.z / c + H / 2.f - 0.5f));
            bool sparkle = false;
            for (const auto& g : child->children())
                sparkle |= g->name() == "Sparkle" && !g->destroyPending();
            out.push_back({W - 1 - x, H - 1 - y, child.get(), sparkle});
        }
        return out;
    }
    static bool Has(const std::vector<Planted>& list, int i, int j) {
        for (const auto& p : list)
            if (p.i == i && p.j == j)
                return true;
        return false;
    }
};

TEST(DiamondPlanterDelays, TheWaveSpreadsFromTheTopLeftCornerOfTheArea) {
    struct Case {
        RectInt bound;
        int i, j;
        int frames;
    };
    const Case cases[] = {
        // 6 x 6 at the origin, 2.2 frames a step: the corner (xMin, yTop) at once.
        {{0, 0, 6, 6}, 0, 5, 0},
        {{0, 0, 6, 6}, 1, 5, 2},
        {{0, 0, 6, 6}, 2, 5, 4},
        {{0, 0, 6, 6}, 3, 5, 6},
        {{0, 0, 6, 6}, 4, 5, 8},
        {{0, 0, 6, 6}, 5, 5, 11},
        {{0, 0, 6, 6}, 5, 0, 22},  // the opposite corner, 10 steps
        // Elsewhere on the picture, the same from that area's own corner.
        {{6, 6, 6, 6}, 6, 11, 0},
        {{6, 6, 6, 6}, 11, 6, 22},
        // 90 cells still take 2.2 a step, 100 take 2.4.
        {{0, 0, 9, 10}, 8, 0, 37},
        {{0, 0, 10, 10}, 9, 0, 43},
        {{0, 0, 10, 10}, 0, 9, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DrawPuzzleDiamondPlanter::DelayFrames(c.bound, 12, c.i, c.j), c.frames)
            << c.bound.width << "x" << c.bound.height << " at " << c.bound.x << "," << c.bound.y << ": (" << c.i << ", "
            << c.j << ")";
}

TEST_F(DiamondPlanter, AFillPlantsTheCornerAtOnceAndTheFarCornerAfter22Frames) {
    int done = 0;
    planter->FillArea({0, 0, 6, 6}, [&] { ++done; });
    auto now = Diamonds();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].i, 0);
    EXPECT_EQ(now[0].j, 5);
    Steps(21);
    EXPECT_EQ(Diamonds().size(), 35u);
    EXPECT_FALSE(Has(Diamonds(), 5, 0));
    Steps(1);
    auto all = Diamonds();
    EXPECT_EQ(all.size(), 36u);
    EXPECT_TRUE(Has(all, 5, 0));
    EXPECT_EQ(planter->DiamondCount(), 36);
    // Only the area's own cells.
    for (const auto& p : all)
        EXPECT_TRUE(p.i < 6 && p.j < 6) << p.i << "," << p.j;
    // The last diamond still grows: the done action waits for it, then runs once.
    Steps(10);
    EXPECT_EQ(done, 0);
    Steps(15);
    EXPECT_EQ(done, 1);
    Steps(30);
    EXPECT_EQ(done, 1);
}

TEST_F(DiamondPlanter, ALargeAreaTakes43FramesToItsFarCorner) {
    planter->FillArea({1, 1, 10, 10}, nullptr);
    Steps(42);
    EXPECT_EQ(Diamonds().size(), 99u);
    Steps(1);
    EXPECT_EQ(Diamonds().size(), 100u);
}

TEST_F(DiamondPlanter, DiamondsTakeThePictureColourWithoutAlphaAndGrowToFullSize) {
    for (bool instanced : {true, false}) {
        SCOPED_TRACE(instanced ? "instanced" : "vertex colours");
        const bool was = DrawPuzzleDiamondDrawing::instanced;
        DrawPuzzleDiamondDrawing::instanced = instanced;
        planter = std::make_unique<DrawPuzzleDiamondPlanter>(Picture());
        DrawPuzzleDiamondDrawing::instanced = was;
        planter->FillArea({3, 4, 2, 2}, nullptr);
        Steps(40);
        const float full = 10.f / W * DrawPuzzleDiamondPlanter::DIAMOND_SCALE;
        const auto planted = Diamonds();
        ASSERT_EQ(planted.size(), 4u);
        for (const auto& p : planted) {
            Color32 want = PixelColour(p.i, p.j);
            want.a = 0;
            EXPECT_EQ(DrawPuzzleDiamondDrawing::PlantedColour(*p.object), want) << p.i << "," << p.j;
            EXPECT_NEAR(p.object->transform().localScale.x, full, 1e-4f);
            // Drawn one way only.
            EXPECT_EQ(p.object->GetComponent<MeshRenderer>() == nullptr, instanced);
        }
        if (!instanced) {
            // The colour is in every vertex of the diamond's own mesh.
            auto* filter = planted[0].object->GetComponent<MeshFilter>();
            ASSERT_TRUE(filter && filter->sharedMesh);
            for (const auto& c : filter->sharedMesh->colors32())
                EXPECT_EQ(c, DrawPuzzleDiamondDrawing::PlantedColour(*planted[0].object));
        }
        planter->Dispose();
        Steps(1);
    }
}

TEST_F(DiamondPlanter, DisposeDuringAFillPlantsNothingLaterAndDropsTheDoneAction) {
    int done = 0;
    planter->FillArea({0, 0, 6, 6}, [&] { ++done; });
    Steps(5);
    ASSERT_GT(Diamonds().size(), 1u);
    planter->Dispose();
    Steps(1);
    EXPECT_TRUE(Diamonds().empty());
    EXPECT_EQ(planter->DiamondCount(), 0);
    Steps(60);
    EXPECT_TRUE(Diamonds().empty()) << "a scheduled diamond landed after the restart";
    EXPECT_EQ(done, 0);
}

TEST_F(DiamondPlanter, ANewFillTakesOverTheDoneActionAndTheEarlierAreaStillFills) {
    int first = 0, second = 0;
    planter->FillArea({0, 0, 6, 6}, [&] { ++first; });
    Steps(3);
    planter->FillArea({6, 6, 2, 2}, [&] { ++second; });
    Steps(60);
    EXPECT_EQ(Diamonds().size(), 40u);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(DiamondPlanter, AnAreaPartlyOutsideThePictureStillEnds) {
    int done = 0;
    planter->FillArea({10, 10, 4, 4}, [&] { ++done; });
    Steps(60);
    EXPECT_EQ(Diamonds().size(), 4u);
    EXPECT_EQ(done, 1);
}

TEST_F(DiamondPlanter, OnOpeningOnlyMaskAlphasOfTwoAndMoreGetADiamond) {
    auto mask = Texture2D::Create(W, H, TextureFormat::Alpha8, false);
    mask->Fill({0, 0, 0, 0});
    const struct {
        int i, j;
        uint8_t alpha;
        bool planted;
    } cells[] = {{0, 0, 1, false}, {1, 0, 2, true}, {5, 7, 254, true}, {11, 11, 255, true}, {3, 3, 0, false}};
    for (const auto& c : cells)
        mask->SetPixel32(c.i, c.j, {0, 0, 0, c.alpha});
    planter->FillAreas(*mask);
    const auto planted = Diamonds();
    EXPECT_EQ(planted.size(), 3u);
    for (const auto& c : cells)
        EXPECT_EQ(Has(planted, c.i, c.j), c.planted) << "alpha " << int(c.alpha);
    // At full size at once.
    for (const auto& p : planted)
        EXPECT_NEAR(p.object->transform().localScale.x, 10.f / W * DrawPuzzleDiamondPlanter::DIAMOND_SCALE, 1e-4f);
}

TEST_F(DiamondPlanter, AMaskOfAnotherSizePlantsNothing) {
    auto mask = Texture2D::Create(W, H + 1, TextureFormat::Alpha8, false);
    mask->Fill({0, 0, 0, 255});
    planter->FillAreas(*mask);
    EXPECT_TRUE(Diamonds().empty());
}

TEST_F(DiamondPlanter, SparklesSitOnEveryThirdColumnAndRow) {
    // The whole picture at once, and an area fill: the same cells either way.
    planter->FillAll();
    auto all = Diamonds();
    ASSERT_EQ(all.size(), size_t(W * H));
    int sparkles = 0;
    for (const auto& p : all) {
        EXPECT_EQ(p.sparkle, p.i % 3 == 0 && p.j % 3 == 0) << p.i << "," << p.j;
        sparkles += p.sparkle;
    }
    EXPECT_EQ(sparkles, 16);

    planter->Dispose();
    Steps(1);
    planter->FillArea({2, 2, 5, 5}, nullptr);
    Steps(20);
    auto area = Diamonds();
    ASSERT_EQ(area.size(), 25u);
    for (const auto& p : area)
        EXPECT_EQ(p.sparkle, p.i % 3 == 0 && p.j % 3 == 0) << p.i << "," << p.j;
}

TEST_F(DiamondPlanter, TheShareSquareStaysOnTheScreenWhereverTheBoardIs) {
    Transform* board = game->boardTransform();
    const Vector3 offsets[] = {{0, 0, 0}, {3, 0, 0}, {-3, 0, 0}, {0, 0, 6}, {0, 0, -6}, {4, 0, 8}, {0, -20, 0}};
    for (const Vector3& o : offsets) {
        planter->ResetBoardTransform(1.f);
        board->localPosition = o;
        const auto q = planter->ShareSquare();
        EXPECT_GE(q.x, 0) << o.x << "," << o.z;
        EXPECT_GE(q.y, 0) << o.x << "," << o.z;
        EXPECT_GE(q.size, 0) << o.x << "," << o.z;
        EXPECT_LE(q.x + q.size, SW) << o.x << "," << o.z;
        EXPECT_LE(q.y + q.size, SH) << o.x << "," << o.z;
    }
    // At rest the square holds the board.
    planter->ResetBoardTransform(1.f);
    EXPECT_GT(planter->ShareSquare().size, SW / 2);
}

TEST_F(DiamondPlanter, ABoardPastTheScreenSharesNothing) {
    // Moved off to the side, the board leaves the square's corner right of the screen.
    game->boardTransform()->localPosition = {-8, 0, 0};
    EXPECT_EQ(planter->ShareSquare().size, 0);
    test::TempDir dir;
    const std::string path = (std::filesystem::path(dir.path()) / "share.png").string();
    int calls = 0;
    bool ok = true;
    planter->Snapshot(path, nullptr, [&](bool written) {
        ++calls;
        ok = written;
    });
    Steps(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(DiamondPlanter, ResetBoardTransformLevelsAndCentresTheBoard) {
    Transform* board = game->boardTransform();
    board->localPosition = {1, 2, 3};
    board->SetEulerAngles({20, 30, 40});
    planter->ResetBoardTransform(1.5f);
    EXPECT_NEAR(glm::length(board->localPosition), 0.f, 1e-5f);
    EXPECT_NEAR(board->localScale.x, 1.5f, 1e-6f);
    EXPECT_NEAR(board->localScale.z, 1.5f, 1e-6f);
    const Vector3 up = board->rotation() * Vector3(0, 1, 0);
    EXPECT_NEAR(up.y, 1.f, 1e-5f);
}

// The share PNG from the real screen on the software GL.
struct DiamondPlanterShare : DiamondPlanter {
    std::unique_ptr<Renderer> renderer;
    void SetUp() override {
        auto* ctx = test::GlContext();
        if (!ctx)
            GTEST_SKIP() << "no OpenGL context can be created";
        ctx->Resize(SW, SH);
        DiamondPlanter::SetUp();
        renderer = std::make_unique<Renderer>(engine);
    }
    void TearDown() override {
        DiamondPlanter::TearDown();
        renderer.reset();
        test::GlContext();  // back to the shared size
    }
};

TEST_F(DiamondPlanterShare, TheSnapshotWritesTheSquareAtTheEndOfItsFrameAndCallsBackAFrameLater) {
#if defined(__SANITIZE_ADDRESS__)
    // After this test's screen read LeakSanitizer's exit scan crashes itself on the software GL
    // driver's threads, run after run on a loaded machine; the plain build runs it.
    GTEST_SKIP() << "the leak scan cannot run after a screen read on the software GL driver";
#endif
    planter->ResetBoardTransform(1.f);
    planter->FillAll();
    Steps(2);
    const auto q = planter->ShareSquare();
    ASSERT_GT(q.size, 0);
    test::TempDir dir;
    const std::string path = (std::filesystem::path(dir.path()) / "share.png").string();
    { std::ofstream(path) << "old"; }
    int calls = 0;
    bool ok = false;
    planter->Snapshot(path, nullptr, [&](bool written) {
        ++calls;
        ok = written;
    });
    Steps(1);
    EXPECT_EQ(calls, 0);
    const auto bytes = ReadBinaryFile(path);
    ASSERT_TRUE(bytes && bytes->size() > 3);
    PngImage img;
    std::string err;
    ASSERT_TRUE(PngCodec::Decode(bytes->data(), bytes->size(), img, &err, TextureFormat::RGB24)) << err;
    EXPECT_EQ(img.width, q.size);
    EXPECT_EQ(img.height, q.size);
    Steps(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ok);
    // The diamonds are in it: more than the background's colour.
    std::set<uint32_t> colours;
    for (size_t k = 0; k + 2 < img.pixels.size(); k += 3 * 97)
        colours.insert(uint32_t(img.pixels[k]) << 16 | uint32_t(img.pixels[k + 1]) << 8 | img.pixels[k + 2]);
    EXPECT_GT(colours.size(), 8u);
}

}  // namespace

namespace {

// A finished 24 x 24 picture as the player sees it, the diamonds alone (the board hidden): the
// look any change of how diamonds are drawn must keep.
TEST_F(DiamondPlanterShare, AFinishedPictureLooksAsItsGoldenDrawnEitherWay) {
    std::vector<uint8_t> first;
    for (bool instanced : {false, true}) {
        SCOPED_TRACE(instanced ? "instanced" : "vertex colours");
        const bool was = DrawPuzzleDiamondDrawing::instanced;
        DrawPuzzleDiamondDrawing::instanced = instanced;
        planter.reset();
        planter = std::make_unique<DrawPuzzleDiamondPlanter>(Picture(24, 24));
        game->boardRenderer->SetEnabled(false);
        planter->ResetBoardTransform(1.f);
        planter->FillAll();
        // The sparkles have flared and gone.
        Steps(40);
        engine.Step();
        PngImage img;
        std::string err;
        ASSERT_TRUE(Renderer::ReadScreen(img, &err)) << err;
        EXPECT_TRUE(test::MatchesGolden(img, "drawpuzzle_finished_diamonds", 3, 40));
        // Not merely close: the same pixels.
        if (first.empty())
            first = img.pixels;
        else
            EXPECT_TRUE(img.pixels == first);
        planter->Dispose();
        planter.reset();
        DrawPuzzleDiamondDrawing::instanced = was;
        engine.Step();
    }
}

}  // namespace

namespace {

// The diamonds of a finished picture stay on the screen after the planter that planted them has
// gone (the controller may replace it while the picture is still shown).
TEST_F(DiamondPlanterShare, DiamondsStayDrawnAfterTheirPlanterWent) {
    game->boardRenderer->SetEnabled(false);
    engine.Step();
    PngImage empty;
    ASSERT_TRUE(Renderer::ReadScreen(empty));
    planter->ResetBoardTransform(1.f);
    planter->FillAll();
    planter.reset();
    planter = std::make_unique<DrawPuzzleDiamondPlanter>(Picture());
    planter.reset();
    Steps(40);
    engine.Step();
    PngImage img;
    ASSERT_TRUE(Renderer::ReadScreen(img));
    EXPECT_FALSE(img.pixels == empty.pixels) << "the diamonds vanished with their planter";
}

}  // namespace
