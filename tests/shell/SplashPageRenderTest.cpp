/*
 * Draws the splash page at two window heights and checks its colours and text by reading pixels
 * back. Each test builds the page under a fresh canvas; without GL the tests are skipped.
 */
#include "ScreenTestSupport.h"
#include "SplashTestSupport.h"

#include "core/ui/HouseStyle.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace glintwork::testing {
namespace {

using glint::Color32;

// The splash page at the game's window size; GLINT_SCREENSHOT_DIR=folder keeps the picture.
class SplashPageRenderTest : public SplashTest, public ::testing::WithParamInterface<int> {
protected:
    static constexpr int W = 540;
    const int H = GetParam();

    void SetUp() override {
        SplashTest::SetUp();
        if (!screen.Open(*engine, W, H))
            GTEST_SKIP() << "no GL";
        canvasRoot = glint::CreateUIObject("Canvas");
        auto* canvas = canvasRoot->AddComponent<glint::Canvas>();
        canvas->matchWidthOrHeight = 0.5f;
        canvas->UpdateScale();
    }
    void TearDown() override {
        // Null when SetUp skipped before it made the canvas; TearDown runs in that case too.
        if (canvasRoot)
            glint::GameObject::DestroyImmediate(canvasRoot);
        screen.Close();
        SplashTest::TearDown();
    }
    // The height goes into the file name, so the pictures of the two sizes do not overwrite each
    // other.
    glint::PngImage Shot(const std::string& name) {
        engine->Step();
        engine->Step();
        return screen.Read(name + "-" + std::to_string(H));
    }
    static Color32 At(const glint::PngImage& img, int x, int y) { return TestScreen::At(img, x, y); }

    TestScreen screen;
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
    // Looks at 340 x 30 = 10200 pixels just below the middle and counts those with red under 100.
    // About one in a hundred is enough, so the check does not depend on the exact glyph shapes.
    for (int x = 100; x < 440; ++x)
        for (int y = H / 2; y < H / 2 + 30; ++y)
            dark += At(img, x, y).r < 100 ? 1 : 0;
    EXPECT_GT(dark, 100);
}

TEST_P(SplashPageRenderTest, ACatalogueErrorShowsOnThePage) {
    SplashScene* splash = BuildSplashPage(canvasRoot);
    // Called directly, without a failing catalogue; the picture is taken to look at, not compared.
    splash->ShowCatalogueError();
    EXPECT_TRUE(splash->message->gameObject()->activeSelf());
    Shot("splash-error");
}

// The heights become test name suffixes, "h960" and "h1200".
INSTANTIATE_TEST_SUITE_P(PhoneSizes, SplashPageRenderTest, ::testing::Values(960, 1200),
                         [](const ::testing::TestParamInfo<int>& info) { return "h" + std::to_string(info.param); });

}  // namespace
}  // namespace glintwork::testing
