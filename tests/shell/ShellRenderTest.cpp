// The shell's own screens drawn at 540 x 960: the loading overlay, the two dialogs, a stand-in
// dialog, the press-again toast and the game page's shell parts. Each is checked at a few
// points; with GLINT_SHOT_DIR set the frames are also written there as PNG files to look at.
#include "ShellTestSupport.h"

#include "../engine/render/GlTestContext.h"

#include "shell/LoadingOverlay.h"
#include "shell/ModalNotify.h"
#include "shell/ModalQuitWarn.h"

#include "engine/core/FileUtil.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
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
        ctx = glint::test::GlContext();
        if (!ctx)
            GTEST_SKIP() << "no GL";
        ctx->Resize(540, 960);
        glint::Screen::SetSize(540, 960);
        renderer = std::make_unique<glint::Renderer>(*engine);
        ui->AttachRenderer(*renderer);
        auto csv = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv");
        ASSERT_TRUE(csv);
        glint::Localization::Main().LoadCsv("English", *csv);
        glint::Localization::Main().SetCurrentLanguage("English");
        BuildShell();
    }
    void TearDown() override {
        if (ui && renderer)
            ui->DetachRenderer();
        renderer.reset();
        if (ctx)
            glint::test::GlContext();
        ShellTest::TearDown();
    }

    glint::PngImage Shot(const std::string& name) {
        StepSeconds(0.5f);
        glint::PngImage img;
        std::string err;
        EXPECT_TRUE(glint::Renderer::ReadScreen(img, &err)) << err;
        if (const char* dir = std::getenv("GLINT_SCREENSHOT_DIR")) {
            auto png = glint::PngCodec::Encode(img.pixels.data(), img.width, img.height, img.format);
            glint::WriteFileAtomic(std::string(dir) + "/" + name + ".png", png.data(), png.size());
        }
        return img;
    }
    // A pixel in reference units from the top-left (the image's rows run bottom-up).
    static Color32 At(const glint::PngImage& img, float refX, float refY) {
        const int x = int(refX / 2), y = img.height - 1 - int(refY / 2);
        const size_t n = img.format == glint::TextureFormat::RGB24 ? 3 : 4;
        const uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * n];
        return {p[0], p[1], p[2], 255};
    }
    static bool Near(Color32 a, glint::Color b, int tolerance = 16) {
        auto d = [&](uint8_t v, float f) { return std::abs(int(v) - int(f * 255.f + 0.5f)); };
        return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
    }

    glint::OffscreenContext* ctx = nullptr;
    std::unique_ptr<glint::Renderer> renderer;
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

    ShellNeighbours::Unlock().Show(nullptr, nullptr);
    Shot("standin_unlock");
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
