// The draw-puzzle page drawn at 540 x 960: the play layout (tools with the hint counter, the hint
// bubble, the path-length badge) and the finished layout's share row. With GLINT_SCREENSHOT_DIR
// set the frames are written there to be looked at.
#include "../../data/DataTestSupport.h"
#include "../../shell/ScreenTestSupport.h"

#include "modes/drawpuzzle/DrawPuzzleNeighbours.h"
#include "modes/drawpuzzle/DrawPuzzleScene.h"
#include "modes/drawpuzzle/DrawPuzzleWorld.h"

#include "core/ui/HouseStyle.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"
#include "shell/ShellNeighbours.h"

#include "engine/core/FileUtil.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>

#ifndef GLINT_ASSETS_DIR
// Used when the build defines no asset folder; being relative, it is looked up from the working
// directory.
#define GLINT_ASSETS_DIR "assets"
#endif

namespace glintwork::testing {
namespace {

using glint::Color32;

// Draws the real page into a 540 x 960 GL frame. SetUp builds world, controller, canvas, HUD and
// page in that order, since each is handed to the next. A test then puts the page in a state,
// stores a Shot in img and probes single pixels through Under.
class DrawPuzzleSceneRenderTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The phrase table is the process's: other suites expect it as they left it.
        phrasesBefore = glint::Localization::Main();
        ui = std::make_unique<glint::UISystem>(*engine);
        // gtest still runs TearDown after a skip, and TearDown writes phrasesBefore back, so the
        // phrases have to be saved before this point.
        if (!screen.Open(*engine, 540, 960, ui.get()))
            GTEST_SKIP() << "no GL";
        auto csv = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv");
        ASSERT_TRUE(csv);
        glint::Localization::Main().LoadCsv("English", *csv);
        glint::Localization::Main().SetCurrentLanguage("English");
        OpenScene();
        game = BuildGameWorld(glint::GameObject::Create("World"));
        BuildDrawPuzzleWorld(game);
        glint::GameObject* canvasObject = glint::CreateUIObject("Canvas");
        auto* canvas = canvasObject->AddComponent<glint::Canvas>();
        // The test screen is half the reference in both directions, 540 / 1080 and 960 / 1920, so
        // the scale is 0.5 whatever the match value.
        canvas->referenceResolution = {1080, 1920};
        canvas->matchWidthOrHeight = 0.5f;
        canvas->UpdateScale();
        hud = BuildGameHud(canvasObject, game);
        page = static_cast<DrawPuzzleScene*>(AttachDrawPuzzleScene(hud));
        ASSERT_TRUE(page);
        page->gameObject()->SetActive(true);
        engine->Step();
    }
    // The neighbour slots are process-wide and point at the page, so they are emptied once its
    // objects are destroyed; otherwise the next test would find dead pointers.
    void TearDown() override {
        CloseScene();
        screen.Close();
        engine->DestroyAll();
        DrawPuzzleNeighbours::ResetAll();
        ShellNeighbours::ResetAll();
        ui.reset();
        glint::Localization::Main() = phrasesBefore;
        DataTest::TearDown();
    }
    // Lets 30 frames pass before reading the picture, so that a state set just before has time to
    // reach the screen.
    glint::PngImage Shot(const std::string& name) {
        for (int i = 0; i < 30; ++i)
            engine->Step();
        return screen.Read(name);
    }
    // Compares red, green and blue one by one, after rounding the float colour to 0 to 255. Alpha
    // is ignored. The tolerance is in steps of 255 per channel.
    static bool Near(Color32 a, glint::Color b, int tolerance = 20) {
        auto d = [&](uint8_t v, float f) { return std::abs(int(v) - int(f * 255.f + 0.5f)); };
        return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
    }
    // The screen pixel under an object's centre (screen y runs up, the image's down).
    Color32 Under(glint::GameObject* g, glint::Vector2 offset = {0, 0}) const {
        // Reads img, so a Shot must have been stored there first. The offset is in screen pixels
        // with y up: a centre at y 520 with offset 30 is read from image row 960 - 1 - 550 = 409.
        const glint::Rect r = glint::RectTransform::Of(g)->WorldRect();
        return TestScreen::At(img, int(r.center().x + offset.x), 960 - 1 - int(r.center().y + offset.y));
    }

    std::unique_ptr<glint::UISystem> ui;
    glint::Localization phrasesBefore;
    TestScreen screen;
    Game* game = nullptr;
    GameHud hud;
    DrawPuzzleScene* page = nullptr;
    glint::PngImage img;
};

TEST_F(DrawPuzzleSceneRenderTest, ThePlayLayoutShowsBothToolsTheCounterAndTheBubble) {
    // With props in hand the hint tool shows its counter instead of the video badge, and the
    // counter is one of the things probed below.
    user->props = 3;
    page->UpdateHintState();
    page->ShowHintText("hint_eraser");
    page->MoveIndicator({270, 520}, 2, 4);
    img = Shot("drawpuzzle_page_play");
    // The tools' white discs, the brand counter and the white bubble.
    EXPECT_TRUE(Near(Under(page->eraserToggle->gameObject(), {0, 30}), style::CARD));
    // The offset moves the probe away from the centre, where an icon or text may cover the disc's
    // own colour.
    EXPECT_TRUE(Near(Under(page->hintToggle->gameObject(), {0, 30}), style::CARD));
    EXPECT_TRUE(Near(Under(page->hintCountText->gameObject(), {-14, 0}), style::BRAND, 40));
    EXPECT_TRUE(Near(Under(page->hintText->gameObject(), {0, 30}), style::CARD));
}

TEST_F(DrawPuzzleSceneRenderTest, TheFinishedLayoutShowsTheShareRowAndTheWayHome) {
    page->UpdateUI(true);
    img = Shot("drawpuzzle_page_done");
    EXPECT_FALSE(page->eraserToggle->gameObject()->activeInHierarchy());
    // The way home is the last entry of shareObjects, so this test depends on the order in which
    // the row is filled. The probe sits 120 pixels left of its centre.
    glint::GameObject* home = page->shareObjects.back();
    EXPECT_TRUE(Near(Under(home, {-120, 0}), style::BRAND, 40));
}

}  // namespace
}  // namespace glintwork::testing
