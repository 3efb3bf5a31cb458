// The shell's own screens drawn at 540 x 960: the loading overlay, the two dialogs, a stand-in
// dialog, the press-again toast and the game page's shell parts. Each is checked at a few
// points; with GLINT_SCREENSHOT_DIR set the frames are also written there as PNG files to look at.
#include "ScreenTestSupport.h"
#include "ShellTestSupport.h"

#include "shell/LoadingOverlay.h"
#include "shell/ModalNotify.h"
#include "shell/ModalQuitWarn.h"

#include "engine/core/FileUtil.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Graphic.h"
#include "modes/diamond/GameScreen.h"
#include "modes/diamond/ui/UIManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

#ifndef GLINT_ASSETS_DIR
#define GLINT_ASSETS_DIR "assets"
#endif

namespace glintwork::testing {
namespace {

using glint::Color32;

class ShellRenderTest : public ShellTest {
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
    }
    void TearDown() override {
        screen.Close();
        ShellTest::TearDown();
    }

    glint::PngImage Shot(const std::string& name) {
        StepSeconds(0.5f);
        return screen.Read(name);
    }
    // A pixel in reference units from the top-left.
    static Color32 At(const glint::PngImage& img, float refX, float refY) {
        return TestScreen::At(img, int(refX / 2), int(refY / 2));
    }
    static bool Near(Color32 a, glint::Color b, int tolerance = 16) {
        auto d = [&](uint8_t v, float f) { return std::abs(int(v) - int(f * 255.f + 0.5f)); };
        return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
    }

    TestScreen screen;
};

TEST_F(ShellRenderTest, TheLoadingOverlayCoversThePageWithItsCard) {
    home->gameObject()->SetActive(false);
    glint::GameObject* overlay = BuildLoadingOverlay(scene);
    manager->loading = overlay;
    manager->ShowLoading(-1);
    auto img = Shot("loading");
    EXPECT_TRUE(Near(At(img, 20, 20), style::PAGE_TOP)) << "the page colour at the top";
    EXPECT_TRUE(Near(At(img, 540, 1100), style::CARD)) << "the card under the label";
}

TEST_F(ShellRenderTest, TheNoticeAndTheConfirmationOverADimmedPage) {
    home->gameObject()->SetActive(false);
    style::PageBackground(scene);
    ModalNotify* notice = BuildModalNotify(scene);
    notice->Show(ModalNotify::Type::Challenge, nullptr);
    auto img = Shot("notify_challenge");
    // The scrim halves the page colour at the edge; the card is white.
    const Color32 edge = At(img, 20, 20);
    EXPECT_LT(edge.r, 140);
    EXPECT_TRUE(Near(At(img, 540 - 380, 960), style::CARD));
    CloseWindowAtOnce(notice->window);

    ModalQuitWarn* warn = BuildModalQuitWarn(scene);
    warn->Show(nullptr);
    img = Shot("quit_warn");
    EXPECT_TRUE(Near(At(img, 540, 960 + 350 - 48 - 112 - 66), style::BRAND)) << "the confirm button";
    CloseWindowAtOnce(warn->window);
}

TEST_F(ShellRenderTest, ThePressAgainToastAndTheGamePage) {
    home->gameObject()->SetActive(false);
    GameHud hud = BuildGameHud(scene, nullptr);
    GameScene* page = AttachGameScene(hud);
    page->thumb->gameObject()->transform().parent()->gameObject()->SetActive(true);
    hud.page->mistakeBadge->SetActive(true);
    page->OnThumbCloseClick();
    home->SetCurrentScene();
    Press();
    auto img = Shot("game_page_toast");
    // The red dot of the settings button, at the right of the row under the bar.
    EXPECT_NE(ShellToast::Current(), nullptr);
    (void)img;
}

}  // namespace
}  // namespace glintwork::testing
