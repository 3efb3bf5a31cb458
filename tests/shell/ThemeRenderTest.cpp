// The album page drawn over the shipped catalogue at 540 x 960 and 540 x 1200: the album's own
// picture in its header, the grid inside the page's margins, the buy panel's brand button at the
// bottom edge. With GLINT_SCREENSHOT_DIR set, the frames are also written there to be looked at.
#include "ScreenTestSupport.h"
#include "ThemeTestSupport.h"

#include "data/CatalogueStart.h"
#include "data/CatalogueTexts.h"
#include "shell/CellMaterials.h"

#include "engine/core/FileUtil.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace glintwork::testing {
namespace {

class ThemeRenderTest : public ThemeTest, public ::testing::WithParamInterface<int> {
protected:
    static constexpr int W = 540;

    void SetUp() override {
        ThemeTest::SetUp();
        h = GetParam();
        if (!screen.Open(*engine, W, h, ui.get()))
            GTEST_SKIP() << "no GL";
        AssetLoadManager::UseDefaultSources();
        catalogue::LoadTexts(*dao);
        auto started = StartCatalogue(*dao, "");
        for (int i = 0; i < 600 && !started.IsCompleted(); ++i)
            engine->Step();
        ASSERT_TRUE(started.IsCompleted());
        ASSERT_TRUE(started.Result().ok) << started.Result().error;
        auto table = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv");
        ASSERT_TRUE(table);
        glint::Localization::Main().LoadCsv("English", *table);
        BuildAlbumShell();
        canvas->UpdateScale();
    }
    void TearDown() override {
        screen.Close();
        CellMaterials::Reset();
        ThemeTest::TearDown();
    }

    glint::PngImage Shot(const std::string& name) {
        StepSeconds(1.f);
        return screen.Read("album-" + name + "-" + std::to_string(h));
    }
    // An object's screen rectangle, y from the top.
    glint::Rect OnScreen(glint::GameObject* g) const {
        glint::Rect r = glint::RectTransform::Of(g)->WorldRect();
        return {r.x, static_cast<float>(h) - r.y - r.height, r.width, r.height};
    }
    static bool Near(glint::Color32 a, glint::Color b, int tolerance = 14) {
        auto c = [](float v) { return static_cast<int>(std::lround(v * 255.f)); };
        return std::abs(a.r - c(b.r)) <= tolerance && std::abs(a.g - c(b.g)) <= tolerance &&
               std::abs(a.b - c(b.b)) <= tolerance;
    }
    glint::Color32 At(const glint::PngImage& img, float x, float yFromTop) const {
        return TestScreen::At(img, static_cast<int>(x), static_cast<int>(yFromTop));
    }

    TestScreen screen;
    int h = 960;
};

TEST_P(ThemeRenderTest, ALockedAlbumShowsItsPictureTextsGridAndBuyButton) {
    auto album = dao->FindByName("zhuti_102");
    ASSERT_NE(album, nullptr);
    ASSERT_FALSE(album->IsFree());
    Open(album);
    glint::PngImage img = Shot("locked");
    ASSERT_EQ(img.width, W);

    // The header shows the album's own picture, not an empty band: many colours in its box.
    glint::Rect header = OnScreen(page->headerImg->gameObject());
    std::set<uint32_t> colours;
    for (int i = 1; i < 10; ++i)
        for (int j = 1; j < 10; ++j) {
            glint::Color32 c = At(img, header.x + header.width * i / 10, header.y + header.height * j / 10);
            colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
    EXPECT_GE(colours.size(), 3u);
    EXPECT_FALSE(page->title->text().empty());
    EXPECT_NE(page->content->text(), album->TranslateContent()) << "the description has its phrase";
    // Title and description fit their boxes on one line each.
    EXPECT_EQ(page->title->lineCount(), 1);
    EXPECT_LE(page->content->lineCount(), 2);

    // Every cell of the first row lies inside the page's margins.
    for (int i = 0; i < 3; ++i) {
        glint::GameObject* cell = page->imageContainer->GetCell(i);
        ASSERT_NE(cell, nullptr);
        glint::Rect r = OnScreen(cell);
        EXPECT_GE(r.x, 16.f) << i;
        EXPECT_LE(r.x + r.width, W - 16.f) << i;
    }

    // The buy panel sits on the bottom edge: a white card with the brand button.
    glint::Rect panel = OnScreen(page->BuyPanel());
    EXPECT_NEAR(panel.y + panel.height, static_cast<float>(h), 1.f);
    EXPECT_TRUE(Near(At(img, 12, h - 6), style::CARD));
    glint::Rect button = OnScreen(page->buyButton->gameObject());
    EXPECT_TRUE(Near(At(img, button.x + button.width * 0.85f, button.y + button.height / 2), style::BRAND));
    EXPECT_EQ(page->buyText->text(), std::to_string(page->price()));

    // Scrolled to its end, the paid-pack card clears the buy panel.
    page->scrollRect->SetVerticalNormalizedPosition(0.f);
    Shot("locked-end");
    glint::Rect pack = OnScreen(page->paidpackRect->gameObject());
    EXPECT_LE(pack.y + pack.height, panel.y);
    EXPECT_GT(pack.y, 0.f);
}

INSTANTIATE_TEST_SUITE_P(Heights, ThemeRenderTest, ::testing::Values(960, 1200));

}  // namespace
}  // namespace glintwork::testing
