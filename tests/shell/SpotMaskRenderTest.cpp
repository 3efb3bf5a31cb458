#include "ScreenTestSupport.h"
#include "ShellTestSupport.h"

#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

namespace glintwork::testing {
namespace {

// The spotlight's cover on the GPU: a tall 200 x 400 screen, white below a full-screen cover with
// the hole at screen point (100, 300), y up, radius 40 pixels (0.2 screen widths).
class SpotMaskRenderTest : public ShellTest {
protected:
    static constexpr int W = 200, H = 400;

    void SetUp() override {
        ShellTest::SetUp();
        if (!screen.Open(*engine, W, H, ui.get()))
            GTEST_SKIP() << "no GL";
        canvasRoot = glint::CreateUIObject("Canvas");
        canvasRoot->AddComponent<glint::Canvas>()->scaleMode = glint::Canvas::ScaleMode::ConstantPixelSize;
        auto* white = glint::CreateUIObject("White", canvasRoot, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        white->AddComponent<glint::Image>()->SetColor({1, 1, 1, 1});
        auto* cover = glint::CreateUIObject("Cover", canvasRoot, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        auto* image = cover->AddComponent<glint::Image>();
        material = glint::Material::Create("spot_mask");
        image->material = material;
        image->SetColor({1, 1, 1, 1});
    }
    void TearDown() override {
        if (canvasRoot)
            glint::GameObject::DestroyImmediate(canvasRoot);
        screen.Close();
        ShellTest::TearDown();
    }
    // Brightness at a screen point, y up.
    int Grey(const glint::PngImage& img, int x, int yUp) const { return TestScreen::At(img, x, H - 1 - yUp).g; }

    TestScreen screen;
    glint::GameObject* canvasRoot = nullptr;
    std::shared_ptr<glint::Material> material;
};

TEST_F(SpotMaskRenderTest, TheHoleIsRoundInScreenWidthsAndEverythingElseIsDark) {
    ASSERT_NE(material, nullptr);
    material->SetVector("Spot", {100.f / W, 300.f / W, 0, 0});
    material->SetFloat("Radius", 0.2f);
    material->SetFloat("Aspect", float(H) / W);
    engine->Step();
    glint::PngImage img = screen.Read("spot_mask");
    ASSERT_EQ(img.width, W);

    // Clear inside the circle, as far across as up.
    for (auto [x, y] : {std::pair{100, 300}, {135, 300}, {65, 300}, {100, 335}, {100, 265}})
        EXPECT_GT(Grey(img, x, y), 240) << x << "," << y;
    // Dark just outside it and far away: the height does not stretch the hole.
    for (auto [x, y] : {std::pair{145, 300}, {55, 300}, {100, 345}, {100, 255}, {100, 100}, {10, 390}})
        EXPECT_LT(Grey(img, x, y), 120) << x << "," << y;
    // The edge is soft: a pixel on the rim lies between the two.
    const int rim = Grey(img, 139, 300);
    EXPECT_GT(rim, Grey(img, 145, 300));
    EXPECT_LT(rim, Grey(img, 135, 300));
}

}  // namespace
}  // namespace glintwork::testing
