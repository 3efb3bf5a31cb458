// The home page drawn over the shipped catalogue at 540 x 960. With GLINT_HOME_SCREENSHOT set to
// a file name, the frame is also written there to be looked at.

#include "HomeTestSupport.h"

#include "../engine/render/GlTestContext.h"

#include "data/CatalogueStart.h"
#include "data/CatalogueTexts.h"

#include "engine/core/FileUtil.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Localization.h"

#include <cstdlib>

namespace glintwork::testing {
namespace {

// Screen heights: the phone of the house style and a tall one.
class HomeRenderTest : public HomeTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        ctx = glint::test::GlContext();
        if (!ctx)
            GTEST_SKIP() << "no GL";
        h = GetParam();
        ctx->Resize(W, h);
        glint::Screen::SetSize(W, h);
        canvasRoot->GetComponent<glint::Canvas>()->UpdateScale();
        renderer = std::make_unique<glint::Renderer>(*engine);
        ui->AttachRenderer(*renderer);
        AssetLoadManager::UseDefaultSources();
        CellImage::previewBytesSource = nullptr;
        catalogue::LoadTexts(*dao);
        auto started = StartCatalogue(*dao, "");
        for (int i = 0; i < 600 && !started.IsCompleted(); ++i)
            engine->Step();
        ASSERT_TRUE(started.IsCompleted());
        ASSERT_TRUE(started.Result().ok) << started.Result().error;
        auto table = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv");
        ASSERT_TRUE(table);
        glint::Localization::Main().LoadCsv("English", *table);
    }
    void TearDown() override {
        if (ui)
            ui->DetachRenderer();
        renderer.reset();
        if (ctx)
            glint::test::GlContext();
        HomeTest::TearDown();
    }
    glint::Color32 At(const glint::PngImage& img, int x, int yFromTop) const {
        const int y = img.height - 1 - yFromTop;
        const size_t n = img.format == glint::TextureFormat::RGB24 ? 3 : 4;
        const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * n];
        return {p[0], p[1], p[2], 255};
    }
    glint::PngImage Screen(const std::string& name = "home") {
        Seconds(1.f);
        glint::PngImage img;
        std::string err;
        EXPECT_TRUE(glint::Renderer::ReadScreen(img, &err)) << err;
        if (const char* dir = std::getenv("GLINT_SCREENSHOT_DIR")) {
            const std::string file = std::string(dir) + "/home-" + name + "-" + std::to_string(h) + ".png";
            auto png = glint::PngCodec::Encode(img.pixels.data(), img.width, img.height, img.format);
            glint::WriteFileAtomic(file, png.data(), png.size());
        }
        return img;
    }
    glint::OffscreenContext* ctx = nullptr;
    std::unique_ptr<glint::Renderer> renderer;
    int h = H;
};

TEST_P(HomeRenderTest, TheTopBarTheRowsAndTheTabBarAreDrawn) {
    prefs->SetInt("showTutorial", 0);
    Build();
    Show();
    glint::PngImage img = Screen();
    ASSERT_EQ(img.width, W);
    // The top bar: the brand colour whitened by the scrim.
    glint::Color32 top = At(img, 12, 120);
    EXPECT_GT(top.b, top.g + 40) << int(top.r) << "," << int(top.g) << "," << int(top.b);
    // The tab bar is a white card.
    glint::Color32 bar = At(img, 270, h - 12);
    EXPECT_GT(bar.r, 240);
    EXPECT_GT(bar.g, 240);
    // The first row's cells are bound and drawn.
    ItemHome* daily = Rows().at(0);
    EXPECT_GT(daily->recyclableScrollRect->itemCount(), 0);
}

TEST_P(HomeRenderTest, TheContinueTipThePhotoTabAndTheWorksTab) {
    prefs->SetInt("showTutorial", 0);
    // A daily picture a third done.
    auto pic = dao->FindAllByCategory("daily", false).First();
    ASSERT_NE(pic, nullptr);
    pic->Update([&] {
        pic->Progress = 0.34f;
        pic->IndexBytes = StatePng(pic->Width(), pic->Height(), [](int, int y) { return y % 3 == 0; });
    });
    Build();
    Show();
    glint::PngImage img = Screen("tip");
    ASSERT_TRUE(page.continueTip->gameObject()->activeSelf());
    EXPECT_EQ(page.continueTip->text->text(), "34%");
    // The tip's card is white at the right edge above the tab bar.
    glint::Color32 tip = At(img, W - 40, h - 100 - 70);
    EXPECT_GT(tip.r, 235);

    page.photoTab->SetIsOn(true);
    Screen("photos");
    EXPECT_TRUE(home->isPhoto);
    page.myWorkTab->SetIsOn(true);
    Screen("works");
    EXPECT_TRUE(page.worksComing->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Heights, HomeRenderTest, ::testing::Values(960, 1200));

}  // namespace
}  // namespace glintwork::testing
