// A real island from the assets, half built, seen from the island view's camera under its light.
#include "GlTestContext.h"

#include "economy/IslandView.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace glint;
namespace IslandView = glintwork::IslandView;

namespace {

// Size of the frame drawn and read back; the golden image has to be of the same size.
constexpr int W = 270, H = 480;
// The smallest island of the catalogue with more than two parts (five).
constexpr int ISLAND = 12;
// Clears the frame, and is also the colour by which the darkness test tells background pixels from
// island pixels.
const Color SKY(0.55f, 0.8f, 0.92f, 1);

struct IslandRenderFixture : ::testing::Test {
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    // Not owned here: the engine's DestroyAll ends it. Stays null when SetUp skips or fails early.
    GameObject* island = nullptr;

    void SetUp() override {
        OffscreenContext* ctx = test::GlContext();
        // A skip leaves SetUp at once and the test body doesn't run, but TearDown does, with the
        // renderer still null.
        if (!ctx)
            GTEST_SKIP() << "no OpenGL context can be created";
        ctx->Resize(W, H);
        engine.UseFakeClock(1 / 60.0);
        renderer = std::make_unique<Renderer>(engine);
        // The island view's pose, lens and light.
        auto* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->transform().localPosition = IslandView::CAMERA_POSITION;
        camGo->transform().LookAt(IslandView::CAMERA_TARGET);
        auto* cam = camGo->AddComponent<Camera>();
        cam->fieldOfView = IslandView::FIELD_OF_VIEW;
        cam->nearClipPlane = IslandView::NEAR_CLIP;
        cam->farClipPlane = IslandView::FAR_CLIP;
        cam->backgroundColor = SKY;
        auto* light = GameObject::Create("IslandLight");
        light->transform().localRotation = QuaternionFromEuler(IslandView::LIGHT_EULER);
        light->AddComponent<Light>();

        const std::string file = std::string(GLINT_ASSETS_DIR) + "/Islands/island_" + std::to_string(ISLAND) + ".json";
        auto text = ReadTextFile(file);
        // Ends SetUp before the empty optional would be dereferenced below.
        ASSERT_TRUE(text) << file;
        island = ModelTemplate::Parse(*text, file)->Instantiate(nullptr, IslandPartShader());
    }
    void TearDown() override {
        engine.DestroyAll();
        renderer.reset();
    }

    // Parts before `built` done, part `built` at `percent`, the rest ghosts.
    void Fill(int built, float percent) {
        GameObject* model = island->Find("Model");
        ASSERT_NE(model, nullptr);
        for (int c = 0; c < model->childCount(); ++c) {
            GameObject* part = model->GetChild(c);
            // Children count from 0 and the marker names from 1, so child 0 holds "startpoint-1"
            // and "endpoint-1".
            GameObject* start = part->Find("startpoint-" + std::to_string(c + 1));
            GameObject* end = part->Find("endpoint-" + std::to_string(c + 1));
            ASSERT_TRUE(start && end) << part->name();
            for (auto* r : part->GetComponentsInChildren<MeshRenderer>()) {
                const auto& m = r->sharedMaterial();
                // Fill(2, 0.5) on the five parts gives 1, 1, 0.5, 0, 0; Fill(5, 1) leaves no index
                // equal to or past `built`, so each part gets 1.
                m->SetFloat("_percent", c < built ? 1.f : c == built ? percent : 0.f);
                m->SetVector("_StartPos", Vector4(start->transform().position(), 1));
                m->SetVector("_EndPos", Vector4(end->transform().position(), 1));
            }
        }
    }
    // Steps the engine once and reads the result back. A failed read is not fatal here and may
    // leave the image empty, so callers check its size or its island pixels before judging it.
    PngImage Frame() {
        engine.Step();
        PngImage img;
        std::string err;
        EXPECT_TRUE(Renderer::ReadScreen(img, &err)) << err;
        return img;
    }
};

TEST_F(IslandRenderFixture, HalfBuiltIslandMatchesGolden) {
    Fill(2, 0.5f);
    PngImage img = Frame();
    ASSERT_EQ(img.width, W);
    ASSERT_EQ(img.height, H);
    EXPECT_TRUE(test::MatchesGolden(img, "island_half_built"));
}

// Whatever the sun's direction (the view's, or one from behind the island as a wrong rotation
// gives), the island's darkest tenth stays clearly lit: the ambient keeps faces off black.
TEST_F(IslandRenderFixture, NoLargeAreaGoesDarkUnderAnySun) {
    Fill(5, 1);
    struct Case {
        const char* what;
        Vector3 euler;
    };
    for (const Case& c : {Case{"the view's light", IslandView::LIGHT_EULER}, Case{"light from behind", {50, -30, 0}},
                          Case{"light from the side", {10, 90, 0}}}) {
        // Only the light turns between cases; the island and its fill stay as they are.
        GameObject::FindGlobal("IslandLight")->transform().localRotation = QuaternionFromEuler(c.euler);
        PngImage img = Frame();
        const Color32 sky = Color32::From(SKY);
        std::vector<int> luma;
        // Three bytes a pixel. The bound is written as i + 2 so that an empty image doesn't wrap
        // the unsigned size below zero.
        for (size_t i = 0; i + 2 < img.pixels.size(); i += 3) {
            const uint8_t* p = &img.pixels[i];
            // Channel differences are summed: 9 off in each channel is 27 and still sky, 10 in
            // each is 30 and counts as island.
            if (std::abs(p[0] - sky.r) + std::abs(p[1] - sky.g) + std::abs(p[2] - sky.b) < 30)
                continue;  // background
            // Integer brightness weighted 3:6:1, so (100, 50, 20) gives 620 / 10 = 62.
            luma.push_back((3 * p[0] + 6 * p[1] + p[2]) / 10);
        }
        // At least a twentieth of the 129600 pixels, 6480, must be exceeded; this also keeps the
        // index below within a filled vector.
        ASSERT_GT(luma.size(), size_t(W * H / 20)) << c.what << ": the island is not in view";
        // Puts at the tenth's index the value a full sort would put there. With 10000 island
        // pixels that is index 1000, so passing means no more than 1000 of them are darker than
        // 60.
        std::nth_element(luma.begin(), luma.begin() + luma.size() / 10, luma.end());
        EXPECT_GE(luma[luma.size() / 10], 60) << c.what;
    }
}

}  // namespace

namespace {

// The island view borrows the board's camera: the lens the test above draws with must be its.
TEST(IslandViewTest, TheViewDrawsThroughTheBoardCamerasLens) {
    Engine engine;
    engine.UseFakeClock(1 / 60.0);
    // Builds the real game world but asks for no GL context, so this check still runs where the
    // drawing tests are skipped.
    glintwork::Game* game = glintwork::BuildGameWorld(GameObject::Create("World"));
    ASSERT_TRUE(game && game->cam);
    EXPECT_FLOAT_EQ(game->cam->fieldOfView, IslandView::FIELD_OF_VIEW);
    EXPECT_FLOAT_EQ(game->cam->nearClipPlane, IslandView::NEAR_CLIP);
    EXPECT_FLOAT_EQ(game->cam->farClipPlane, IslandView::FAR_CLIP);
    engine.DestroyAll();
}

}  // namespace
