// The category page and both lists of the works page drawn over the shipped catalogue at
// 540 x 960 and 540 x 1200. With GLINT_SCREENSHOT_DIR set, the frames are also written there.

#include "HomeTestSupport.h"
#include "ScreenTestSupport.h"

#include "data/CatalogueStart.h"
#include "data/CatalogueTexts.h"
#include "shell/ListPages.h"
#include "shell/MoreScene.h"
#include "shell/MyWorkScene.h"

#include "engine/core/FileUtil.h"
#include "engine/storage/Localization.h"

namespace glintwork::testing {
namespace {

class ListPagesRenderTest : public HomeTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        h = GetParam();
        if (!screen.Open(*engine, W, h, ui.get()))
            GTEST_SKIP() << "no GL";
        canvas = canvasRoot->GetComponent<glint::Canvas>();
        canvas->UpdateScale();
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
    glint::PngImage Shot(const std::string& name) {
        Seconds(1.f);
        return screen.Read(name + "-" + std::to_string(h));
    }
    // The pixel at a point given in canvas units from the top-left corner.
    glint::Color32 At(const glint::PngImage& img, float x, float y) const {
        const float s = canvas->scaleFactor();
        return TestScreen::At(img, int(x * s), int(y * s));
    }
    // A point inside the first grid cell's card, right of its picture, top cells at `top`.
    glint::Vector2 FirstCard(float top, int columns = 3) const {
        const float width = W / canvas->scaleFactor();
        const float cell = (width - 2 * 48 - (columns - 1) * 24) / columns;
        return {48 + cell - 8, top + 120};
    }
    static bool IsBrand(glint::Color32 c) { return c.b > c.g + 60 && c.r > c.g; }
    static bool IsWhite(glint::Color32 c) { return c.r > 240 && c.g > 240 && c.b > 240; }
    std::string Rgb(glint::Color32 c) const {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }

    TestScreen screen;
    glint::Canvas* canvas = nullptr;
    int h = H;
};

// Tab i's centre, and the height of a point inside its pill above the label.
constexpr float TAB_Y = 176 + 68 - 38;
float TabX(int i) {
    return MoreScene::TabDataSource::FIRST_X +
           i * (MoreScene::TabDataSource::TAB_W + MoreScene::TabDataSource::TAB_GAP);
}

TEST_P(ListPagesRenderTest, TheCategoryPageShowsItsStripAndEitherGrid) {
    MoreScene* page = BuildMorePage(canvasRoot);
    page->Show(0, false);
    glint::PngImage img = Shot("more-pictures");
    const float pillEdge = 0;
    const glint::Vector2 card = FirstCard(312 + 24);
    // The chosen tab is filled with the brand colour, the next one is white.
    EXPECT_TRUE(IsBrand(At(img, TabX(0) - pillEdge, TAB_Y))) << Rgb(At(img, TabX(0) - pillEdge, TAB_Y));
    EXPECT_TRUE(IsWhite(At(img, TabX(1) - pillEdge, TAB_Y))) << Rgb(At(img, TabX(1) - pillEdge, TAB_Y));
    // The first picture cell is a white card below the strip.
    EXPECT_TRUE(IsWhite(At(img, card.x, card.y))) << Rgb(At(img, card.x, card.y));
    EXPECT_GT(page->imageContainer->itemCount(), 6);

    page->dataSource->tabs[2]->toggle->SetIsOn(true);
    img = Shot("more-albums");
    EXPECT_TRUE(IsBrand(At(img, TabX(2) - pillEdge, TAB_Y)));
    EXPECT_TRUE(IsWhite(At(img, TabX(0) - pillEdge, TAB_Y)));
    EXPECT_TRUE(page->showsAlbums());
    const glint::Vector2 album = FirstCard(312 + 24, 2);
    EXPECT_TRUE(IsWhite(At(img, album.x, album.y))) << Rgb(At(img, album.x, album.y));
}

TEST_P(ListPagesRenderTest, TheWorksPageShowsAStartedPictureTheAlbumsAndTheEmptyNote) {
    auto pic = dao->FindAllByCategory("daily", false).First();
    ASSERT_NE(pic, nullptr);
    pic->Update([&] {
        pic->Progress = 0.3f;
        pic->IndexBytes = StatePng(pic->Width(), pic->Height(), [](int x, int) { return x % 3 == 0; });
        pic->UpdatedAt = now + 1000;
    });
    MyWorkScene* page = BuildMyWorkPage(canvasRoot);
    page->gameObject()->SetActive(true);
    glint::PngImage img = Shot("works");
    EXPECT_FALSE(page->workEmptyIndicator->activeSelf());
    EXPECT_GE(page->recyclableScrollRect->itemCount(), 1);
    // The switch shows the works half chosen; the first cell is a white card under the bar.
    const float half = 320 / 2, mid = W / canvas->scaleFactor() / 2, switchY = 88 - 38;
    const glint::Vector2 card = FirstCard(176 + 16 + 24);
    EXPECT_TRUE(IsBrand(At(img, mid - half, switchY))) << Rgb(At(img, mid - half, switchY));
    EXPECT_FALSE(IsBrand(At(img, mid + half, switchY)));
    EXPECT_TRUE(IsWhite(At(img, card.x, card.y))) << Rgb(At(img, card.x, card.y));

    page->toggle->gameObject()->Find("Albums")->GetComponent<glint::Button>()->Press();
    img = Shot("works-albums");
    EXPECT_TRUE(page->showsAlbums());
    EXPECT_TRUE(IsBrand(At(img, mid + half, switchY)));
    const glint::Vector2 album = FirstCard(176 + 16 + 24, 2);
    EXPECT_TRUE(IsWhite(At(img, album.x, album.y))) << Rgb(At(img, album.x, album.y));

    // No album owned: the note, a white card in the middle of the page.
    dao->Write([&] {
        for (const auto& album : dao->GetMyThemes().ToList())
            album->AccessFlag = Dao::PIC_FLAG_COIN;
    });
    page->gameObject()->SetActive(false);
    page->gameObject()->SetActive(true);
    img = Shot("works-albums-empty");
    EXPECT_TRUE(page->workEmptyIndicator->activeSelf());
    EXPECT_EQ(page->recyclableScrollRect->itemCount(), 0);
    const float s = canvas->scaleFactor();
    EXPECT_TRUE(IsWhite(TestScreen::At(img, W / 2 - int(400 * s), h / 2)));
}

INSTANTIATE_TEST_SUITE_P(Heights, ListPagesRenderTest, ::testing::Values(960, 1200));

}  // namespace
}  // namespace glintwork::testing
