#include "CellTestSupport.h"
#include "ScreenTestSupport.h"

#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

namespace glintwork::testing {
namespace {

using glint::Color32;
using glint::Texture2D;

// The thumbnail shader on the GPU: a 4 x 4 picture (left half red, right half blue, the left
// half filled) in a wide 160 x 80 cell at (20, 60) of a 200 x 200 screen.
class CellRenderTest : public CellTest {
protected:
    static constexpr int W = 200, H = 200;

    void SetUp() override {
        CellTest::SetUp();
        if (!screen.Open(*engine, W, H))
            GTEST_SKIP() << "no GL";
        canvasRoot = glint::CreateUIObject("Canvas");
        auto* canvas = canvasRoot->AddComponent<glint::Canvas>();
        canvas->scaleMode = glint::Canvas::ScaleMode::ConstantPixelSize;
    }
    void TearDown() override {
        if (canvasRoot)
            glint::GameObject::DestroyImmediate(canvasRoot);
        screen.Close();
        CellTest::TearDown();
    }
    // A pixel from the bottom-left corner.
    Color32 At(const glint::PngImage& img, int x, int y) const {
        const size_t n = img.format == glint::TextureFormat::RGB24 ? 3 : 4;
        const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * n];
        return {p[0], p[1], p[2], 255};
    }

    TestScreen screen;
    glint::GameObject* canvasRoot = nullptr;
};

TEST_F(CellRenderTest, FilledCellsInColourOverGreyFittedAndRounded) {
    auto pic = AddPic("p", 4, 4, [](Pic& r) { r.IndexBytes = StatePng(4, 4, [](int x, int) { return x < 2; }); });
    // The picture itself.
    auto texture = Texture2D::Create(4, 4, glint::TextureFormat::RGBA32, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texture->SetPixel32(x, y, x < 2 ? Color32(220, 30, 30, 255) : Color32(30, 30, 220, 255));
    texture->Apply(false);
    AssetLoadManager::Sources s;
    s.fromAddress = [texture](const std::string&) {
        return glint::Task<AssetLoadManager::TexturePtr>::FromResult(texture);
    };
    s.releaseAddress = [](const std::string&, const AssetLoadManager::TexturePtr&) {};
    AssetLoadManager::SetSources(std::move(s));

    auto* cellObject = glint::CreateUIObject("Cell", canvasRoot, {0, 0}, {0, 0}, {20, 60}, {180, 140});
    auto* cell = cellObject->AddComponent<CellImage>();
    cell->image =
        glint::CreateUIObject("Image", cellObject, {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<glint::Image>();
    cell->Bind(pic, 0, false, false).Forget();
    Frames(2);
    ASSERT_TRUE(cell->OwnsMaterial());
    engine->Step();
    glint::PngImage img;
    std::string err;
    ASSERT_TRUE(glint::Renderer::ReadScreen(img, &err)) << err;
    ASSERT_EQ(img.width, W);

    const Color32 background = At(img, 5, 5);
    // Fitted: the square picture spans screen x 60..140 in the middle of the cell.
    EXPECT_EQ(At(img, 40, 100), background);
    EXPECT_EQ(At(img, 160, 100), background);
    // Filled cells in their colour.
    const Color32 red = At(img, 75, 100);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.b, 60);
    // Cells not filled yet in light grey.
    const Color32 grey = At(img, 125, 100);
    EXPECT_GT(grey.r, 170);
    EXPECT_NEAR(grey.r, grey.b, 4);
    EXPECT_NEAR(grey.r, grey.g, 4);
    // Point-sampled: no blend across the cell edge at x = 100.
    EXPECT_EQ(At(img, 98, 100), red);
    EXPECT_EQ(At(img, 102, 100), grey);
    // Rounded: the very corner of the picture is not drawn.
    EXPECT_EQ(At(img, 60, 60), background);
    EXPECT_EQ(At(img, 70, 70), red);
}

}  // namespace
}  // namespace glintwork::testing
