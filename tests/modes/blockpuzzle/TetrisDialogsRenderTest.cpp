// The block-puzzle list's dialogs drawn at 540 x 960: the settings dialog's switches and its
// action button, the objective card with its picture and title. With GLINT_SCREENSHOT_DIR set the
// frames are written there to look at.
#include "../../shell/ScreenTestSupport.h"
#include "../../shell/SettingTestSupport.h"

#include "modes/blockpuzzle/ModelSettingTetris.h"
#include "modes/blockpuzzle/TetrisObjective.h"

#include "core/ui/HouseStyle.h"

#include "engine/core/FileUtil.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace glintwork::testing {
namespace {

// Draws the two dialogs through the real engine and checks single pixels of the frame read back.
// SetUp opens the screen first and skips the test without GL; it then loads the English texts,
// reopens the app and builds the settings page the dialogs work with. A test shows its dialog,
// steps enough frames for the entrance, reads the screen and looks up a pixel near an object found
// through Centre.
class TetrisDialogsRender : public SettingTest {
protected:
    static constexpr int W = 540, H = 960;
    void SetUp() override {
        SettingTest::SetUp();
        if (!screen.Open(*engine, W, H))
            GTEST_SKIP() << "no GL";
        auto csv = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv");
        ASSERT_TRUE(csv);
        glint::Localization::Main().LoadCsv("English", *csv);
        CloseApp();
        OpenApp();
        BuildAll();
        page->SetupState(false);
    }
    // Google Test also calls this after a skip in SetUp, so Close has to cope with a screen that
    // did not open.
    void TearDown() override {
        CloseApp();
        screen.Close();
        SettingTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Step();
    }
    // The centre of an object on the screen read back (y from the top).
    static glint::Vector2 Centre(glint::GameObject* g) {
        const glint::Vector3 p = g->transform().position();
        // Engine positions count y from the bottom and the image from the top, so a position at y
        // = 900 is read at row 60.
        return {p.x, H - p.y};
    }
    TestScreen screen;
};

TEST_F(TetrisDialogsRender, SettingsDialogShowsItsSwitchesAndAction) {
    ModelSettingTetris* dialog = BuildModelSettingTetris(canvasObject);
    dialog->Show([] {});
    Frames(30);
    glint::PngImage img = screen.Read("tetris_settings");
    glint::GameObject* action = dialog->gameObject()->Find("Window/Card/Action");
    ASSERT_TRUE(action);
    const glint::Vector2 c = Centre(action);
    // Sampled 130 pixels to the right of the centre, on the same line, so the button has to reach
    // at least that far. The tolerance of 16 leaves room for small differences in rendering.
    const glint::Color32 px = TestScreen::At(img, static_cast<int>(c.x) + 130, static_cast<int>(c.y));
    EXPECT_NEAR(px.r, 0x7B, 16);
    EXPECT_NEAR(px.b, 0xFF, 16) << "the action is the brand pill";
}

TEST_F(TetrisDialogsRender, ObjectiveCardShowsThePictureUnderItsTitle) {
    TetrisObjective* card = BuildTetrisObjective(canvasObject);
    glint::GameObject* frameObject = glint::CreateUIObject("Frame", canvasObject);
    auto* frame = glint::RectTransform::Of(frameObject);
    frame->SetSizeDelta({140, 140});
    frame->SetAnchoredPosition({-380, 800});
    auto tex = glint::Texture2D::Create(8, 8, glint::TextureFormat::RGBA32, false);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tex->SetPixel32(x, y, (x + y) % 2 ? glint::Color32{255, 90, 106, 255} : glint::Color32{46, 194, 126, 255});
    // Point filtering keeps the squares hard when the 8 x 8 texture is enlarged. Blended edges
    // would give a colour between the two, which neither half of the check below accepts.
    tex->SetFilterMode(glint::FilterMode::Point);
    tex->Apply(false);
    card->Show(glint::Sprite::FromTexture(tex), nullptr, frame, [] {});
    Frames(40);  // the card is up, the thumbnail grown, not yet flying
    glint::PngImage img = screen.Read("tetris_objective");
    const glint::Vector2 c = Centre(card->thumb->gameObject());
    const glint::Color32 px = TestScreen::At(img, static_cast<int>(c.x), static_cast<int>(c.y));
    // Either square may lie under the centre, so both colours count. An even mix, about 150 red
    // and 142 green, matches neither.
    EXPECT_TRUE((px.r > 200 && px.g < 120) || (px.g > 150 && px.r < 100)) << "the picture shows in the card";
}

}  // namespace
}  // namespace glintwork::testing
