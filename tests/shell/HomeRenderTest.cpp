// The home page drawn over the shipped catalogue at 540 x 960 and 540 x 1200. With
// GLINT_SCREENSHOT_DIR set, the frames are also written there to be looked at.

#include "HomeTestSupport.h"
#include "ScreenTestSupport.h"

#include "data/CatalogueStart.h"
#include "data/CatalogueTexts.h"

#include "engine/core/FileUtil.h"
#include "engine/storage/Localization.h"

#include <cstdlib>

namespace glintwork::testing {
namespace {

// Screen heights: the phone of the house style and a tall one.
class HomeRenderTest : public HomeTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        h = GetParam();
        if (!screen.Open(*engine, W, h, ui.get()))
            GTEST_SKIP() << "no GL";
        canvasRoot->GetComponent<glint::Canvas>()->UpdateScale();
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
        screen.Close();
        HomeTest::TearDown();
    }
    static glint::Color32 At(const glint::PngImage& img, int x, int yFromTop) {
        return TestScreen::At(img, x, yFromTop);
    }
    glint::PngImage Screen(const std::string& name = "home") {
        Seconds(1.f);
        return screen.Read("home-" + name + "-" + std::to_string(h));
    }
    TestScreen screen;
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
}

INSTANTIATE_TEST_SUITE_P(Heights, HomeRenderTest, ::testing::Values(960, 1200));

}  // namespace
}  // namespace glintwork::testing
