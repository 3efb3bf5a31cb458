// The decoration sheet's three tabs, the gallery sheet and the gallery's two dialogs at 540 x 960.
#include "ScreenTestSupport.h"
#include "ShellTestSupport.h"

#include "shell/DecoBottomSheet.h"
#include "shell/GalleryBottomSheet.h"
#include "shell/GalleryDialogs.h"

#include "engine/core/FileUtil.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"

#include <gtest/gtest.h>

namespace glintwork {
namespace {

using glint::Color32;
using testing::ShellTest;
using testing::TestScreen;

bool Near(Color32 c, uint32_t rgb, int tolerance = 24) {
    return std::abs(int(c.r) - int(rgb >> 16)) < tolerance && std::abs(int(c.g) - int(rgb >> 8 & 0xFF)) < tolerance &&
           std::abs(int(c.b) - int(rgb & 0xFF)) < tolerance;
}

class DecoRenderTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!screen.Open(*engine, 540, 960, ui.get()))
            GTEST_SKIP() << "no GL";
        auto csv = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv");
        ASSERT_TRUE(csv);
        glint::Localization::Main().LoadCsv("English", *csv);
        glint::Localization::Main().SetCurrentLanguage("English");
        BuildShell();
        home->gameObject()->SetActive(false);
        style::PageBackground(scene);
        deco = BuildDecoBottomSheet(scene);
        gallery = BuildGalleryBottomSheet(scene);
        seat = BuildModalBuyGalleySeat(scene);
        remove = BuildModalRemoveFromGallery(scene);
    }
    void TearDown() override {
        screen.Close();
        ShellTest::TearDown();
    }
    // A pixel at the centre of an object, from the top left of the screen.
    static Color32 CentreOf(const glint::PngImage& img, glint::GameObject* g) { return At(img, g, 0.5f); }
    // A pixel on the middle line of an object, at a fraction of its width from its left.
    static Color32 At(const glint::PngImage& img, glint::GameObject* g, float across) {
        const glint::Rect r = glint::RectTransform::Of(g)->WorldRect();
        return TestScreen::At(img, int(r.xMin() + r.width * across), 960 - int(r.center().y));
    }
    TestScreen screen;
    DecoBottomSheet* deco = nullptr;
    GalleryBottomSheet* gallery = nullptr;
    ModalBuyGalleySeat* seat = nullptr;
    ModalRemoveFromGallery* remove = nullptr;
};

// Each tab: its own pill in the brand colour, the others not; its entries in the grid.
TEST_F(DecoRenderTest, SheetTabs) {
    deco->Show(false);
    struct Case {
        const char* shot;
        glint::Toggle* tab;
        int count;
    } cases[] = {{"deco_frames", deco->frameToggle, static_cast<int>(deco->frameSprites.size())},
                 {"deco_wallpapers", deco->wallpaperToggle, static_cast<int>(deco->wallpapers.size())},
                 {"deco_colours", deco->colorToggle, DecoRules::COLOR_COUNT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        c.tab->SetIsOn(true);
        StepSeconds(0.4f);
        auto img = screen.Read(c.shot);
        EXPECT_EQ(deco->recyclableScrollRect->itemCount(), c.count);
        for (glint::Toggle* t : {deco->frameToggle, deco->wallpaperToggle, deco->colorToggle}) {
            // Inside the pill's left end, clear of the label.
            EXPECT_EQ(Near(At(img, t->gameObject(), 0.1f), 0x7B5CFF), t == c.tab);
        }
        // Done is greyed until a frame is chosen.
        EXPECT_TRUE(Near(At(img, deco->doneButton->gameObject(), 0.1f), 0xD9D7E3, 8));
    }
    // Colour 1 shows its colour.
    glint::GameObject* first = deco->recyclableScrollRect->GetCell(1);
    ASSERT_TRUE(first);
    auto img = screen.Read("deco_colours");
    EXPECT_TRUE(Near(CentreOf(img, first->GetComponent<CellDeco>()->image->gameObject()), 0xFFDBDB, 6));
}

TEST_F(DecoRenderTest, GallerySheetWhenNothingIsFinished) {
    user->gallerySeat = 3;
    gallery->Show();
    StepSeconds(0.5f);
    auto img = screen.Read("gallery_sheet_empty");
    EXPECT_TRUE(gallery->emptyIndicator->activeInHierarchy());
    EXPECT_EQ(gallery->galleryRow.GetItemCount(), 3);
    // The open button waits, greyed.
    EXPECT_TRUE(Near(At(img, gallery->doneButton->gameObject(), 0.1f), 0xD9D7E3, 8));
}

TEST_F(DecoRenderTest, Dialogs) {
    struct Case {
        const char* shot;
        glint::Window* window;
        const char* button;
        uint32_t colour;
    } cases[] = {{"gallery_seat_dialog", seat->window, "Card/Buy", 0x7B5CFF},
                 {"gallery_remove_dialog", remove->window, "Card/Confirm", 0xFF5A6A}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        c.window->TurnOn();
        StepSeconds(0.5f);
        auto img = screen.Read(c.shot);
        glint::GameObject* b = c.window->gameObject()->Find(c.button);
        ASSERT_TRUE(b);
        // Right of the caption, on the pill's face.
        EXPECT_TRUE(Near(At(img, b, 0.9f), c.colour));
        c.window->TurnOff();
        StepSeconds(0.4f);
    }
}

}  // namespace
}  // namespace glintwork
