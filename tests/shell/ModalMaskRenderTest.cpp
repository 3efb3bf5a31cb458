#include "MaskTestSupport.h"
#include "ScreenTestSupport.h"
#include "ShellTestSupport.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

namespace glintwork::testing {
namespace {

// The spotlight drawn at 540 x 960 over a light page: a diamond step and a step of the home
// walk, their holes clear and the rest dark, the bubbles white and legible.
class ModalMaskRenderTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!screen.Open(*engine, 540, 960, ui.get()))
            GTEST_SKIP() << "no GL";
        scene = glint::CreateUIObject("Canvas");
        canvas = scene->AddComponent<glint::Canvas>();
        canvas->referenceResolution = {1080, 1920};
        canvas->matchWidthOrHeight = 0.5f;
        canvas->UpdateScale();
        style::PageBackground(scene);
        m = BuildModalMask(scene);
        targets = std::make_shared<FakeMaskTargets>();
        targets->cells[{20, 13}] = {270, 430};
        m->targets = targets;
        for (int i = 0; i < 4; ++i) {
            glint::GameObject* tab = style::Node("Tab", scene, {0, 0}, {112, 112}, {0, 0});
            glint::RectTransform::Of(tab)->SetAnchoredPosition({128.f + 270.f * i, 100});
            m->homeTabs.push_back(glint::RectTransform::Of(tab));
        }
    }
    void TearDown() override {
        screen.Close();
        ShellTest::TearDown();
    }
    // Brightness (green channel) at a screen point, y up.
    static int Grey(const glint::PngImage& img, int x, int yUp) { return TestScreen::At(img, x, 959 - yUp).g; }

    TestScreen screen;
    ModalMask* m = nullptr;
    std::shared_ptr<FakeMaskTargets> targets;
};

TEST_F(ModalMaskRenderTest, TheTapStepLightsItsCellAndDarkensTheRest) {
    m->Show(mask::Type::Game, mask::Step::TAP);
    m->Dispose();  // a still hand, so the picture does not depend on the frame
    m->Show(mask::Type::Game, mask::Step::TAP);
    m->Dispose();
    engine->Step();
    glint::PngImage img = screen.Read("mask_game_tap");
    ASSERT_EQ(img.width, 540);
    // The hole: 0.18 screen widths (97 px) around the cell; the page shows through.
    for (auto [x, y] : {std::pair{200, 430}, {340, 430}, {270, 500}})
        EXPECT_GT(Grey(img, x, y), 200) << x << "," << y;
    // Outside it the page is covered.
    for (auto [x, y] : {std::pair{60, 800}, {480, 100}, {270, 600}, {150, 430}})
        EXPECT_LT(Grey(img, x, y), 110) << x << "," << y;
    // The hand's outline is dark on the light cell just under its fingertip.
    bool outline = false;
    for (int y = 380; y < 430 && !outline; ++y)
        for (int x = 250; x < 300 && !outline; ++x)
            outline = Grey(img, x, y) < 90;
    EXPECT_TRUE(outline) << "no hand at the cell";
}

TEST_F(ModalMaskRenderTest, TheHomeWalkLightsATabUnderItsBubble) {
    m->Show(mask::Type::Home, mask::Step::AREA);
    m->OnClick();  // the second tab
    engine->Step();
    engine->Step();
    glint::PngImage img = screen.Read("mask_home_walk");
    // The second tab at (199, 50) in pixels shows through a hole of 0.074 widths (40 px).
    EXPECT_GT(Grey(img, 199, 50), 200);
    EXPECT_GT(Grey(img, 199, 80), 200);
    EXPECT_LT(Grey(img, 64, 50), 110) << "the first tab is covered again";
    // The bubble over the tab bar is a white card (centre 280 px up, 84 px high).
    EXPECT_GT(Grey(img, 60, 280), 240);
    EXPECT_GT(Grey(img, 480, 280), 240);
}

}  // namespace
}  // namespace glintwork::testing
