#include "SplashTestSupport.h"

#include "../engine/render/GlTestContext.h"

#include "core/ui/HouseStyle.h"

#include "engine/core/FileUtil.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/input/Screen.h"

#include <cstdlib>

namespace glintwork::testing {
namespace {

using glint::Color32;

// The splash page at the game's window size; GLINT_SHOT_DIR=folder keeps the picture.
class SplashPageRenderTest : public SplashTest, public ::testing::WithParamInterface<int> {
protected:
    static constexpr int W = 540;
    const int H = GetParam();

    void SetUp() override {
        SplashTest::SetUp();
        ctx = glint::test::GlContext();
        if (!ctx)
            GTEST_SKIP() << "no GL";
        ctx->Resize(W, H);
        glint::Screen::SetSize(W, H);
        ui = std::make_unique<glint::UISystem>(*engine);
        renderer = std::make_unique<glint::Renderer>(*engine);
        ui->AttachRenderer(*renderer);
        canvasRoot = glint::CreateUIObject("Canvas");
        auto* canvas = canvasRoot->AddComponent<glint::Canvas>();
        canvas->matchWidthOrHeight = 0.5f;
        canvas->UpdateScale();
    }
    void TearDown() override {
        if (canvasRoot)
            glint::GameObject::DestroyImmediate(canvasRoot);
        if (ui)
            ui->DetachRenderer();
        renderer.reset();
        ui.reset();
        if (ctx)
            glint::test::GlContext();
        SplashTest::TearDown();
    }
    glint::PngImage Shot(const std::string& name) {
        engine->Step();
        engine->Step();
        glint::PngImage img;
        std::string err;
        EXPECT_TRUE(glint::Renderer::ReadScreen(img, &err)) << err;
        if (const char* folder = std::getenv("GLINT_SCREENSHOT_DIR")) {
            auto png = glint::PngCodec::Encode(img.pixels.data(), img.width, img.height, img.format);
            glint::WriteFileAtomic(std::string(folder) + "/" + name + "-" + std::to_string(H) + ".png", png.data(),
                                   png.size());
        }
        return img;
    }
    // Screen coordinates from the top-left corner.
    Color32 At(const glint::PngImage& img, int x, int y) const {
        const size_t n = img.format == glint::TextureFormat::RGB24 ? 3 : 4;
        const uint8_t* p = &img.pixels[(static_cast<size_t>(img.height - 1 - y) * img.width + x) * n];
        return {p[0], p[1], p[2], 255};
    }

    glint::OffscreenContext* ctx = nullptr;
    std::unique_ptr<glint::UISystem> ui;
    std::unique_ptr<glint::Renderer> renderer;
    glint::GameObject* canvasRoot = nullptr;
};

TEST_P(SplashPageRenderTest, TheSplashShowsTheNameAndItsProgressOnThePageColours) {
    SplashScene* splash = BuildSplashPage(canvasRoot);
    ASSERT_EQ(splash->progressDots.size(), 5u);
    ASSERT_NE(splash->message, nullptr);
    EXPECT_FALSE(splash->message->gameObject()->activeSelf());
    glint::PngImage img = Shot("splash");
    ASSERT_EQ(img.width, W);
    // The page gradient at the top edge.
    const Color32 top = At(img, 10, 10);
    EXPECT_NEAR(top.r, 255, 6);
    EXPECT_NEAR(top.g, 248, 6);
    EXPECT_NEAR(top.b, 241, 6);
    // The game's name in dark text across the middle.
    int dark = 0;
    for (int x = 100; x < 440; ++x)
        for (int y = H / 2; y < H / 2 + 30; ++y)
            dark += At(img, x, y).r < 100 ? 1 : 0;
    EXPECT_GT(dark, 100);
}

TEST_P(SplashPageRenderTest, ACatalogueErrorShowsOnThePage) {
    SplashScene* splash = BuildSplashPage(canvasRoot);
    splash->ShowCatalogueError();
    EXPECT_TRUE(splash->message->gameObject()->activeSelf());
    Shot("splash-error");
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, SplashPageRenderTest, ::testing::Values(960, 1200),
                         [](const ::testing::TestParamInfo<int>& info) { return "h" + std::to_string(info.param); });

}  // namespace
}  // namespace glintwork::testing
