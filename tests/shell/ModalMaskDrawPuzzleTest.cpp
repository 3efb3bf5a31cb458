// The draw-puzzle tools tutorial on the spotlight: the holes round the two tool toggles drawn
// into the backdrop, the overlay button that switches a toggle on, and the tap step that shows
// no darkening and hands touches back to the board.
#include "../core/sdk/SdkTestSupport.h"
#include "MaskTestSupport.h"
#include "ShellTestSupport.h"

#include "core/DevSwitch.h"
#include "core/sdk/NativeInterface.h"
#include "shell/MaskRules.h"
#include "shell/ModalMask.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace glintwork::testing {
namespace {

using Type = mask::Type;
using Step = mask::Step;

// Draw-puzzle tools that record what the mask asks. The fixture sets the two toggle objects, and
// the mask reaches this fake through the registered neighbour, not through its targets.
struct FakeTools : IDrawPuzzleTools {
    glint::GameObject* eraser = nullptr;
    glint::GameObject* hint = nullptr;
    // Touch starts enabled and the hint starts not interactable, so a test can tell that the mask
    // itself changed them.
    bool hintOn = false, hintInteractable = false, touch = true;
    std::vector<std::string> calls;
    glint::GameObject* EraserToggle() const override { return eraser; }
    glint::GameObject* HintToggle() const override { return hint; }
    void SetEraserOn() override { calls.push_back("eraser on"); }
    void SetHintOn() override {
        // The state is kept besides the log entry because IsHintOn must report the hint as armed
        // once the tap step begins.
        hintOn = true;
        calls.push_back("hint on");
    }
    bool IsHintOn() const override { return hintOn; }
    void SetHintInteractable(bool b) override { hintInteractable = b; }
    // A simple linear grid with distinct offsets for x and y, so swapped axes would show: cell (7,
    // 8) gives (170, 380).
    glint::Vector2 ClampCenter(int x, int y) const override { return {100.f + 10.f * x, 300.f + 10.f * y}; }
    void SetTouchEnable(bool on) override { touch = on; }
};

// The hole's radius in pixels along the row through its centre, leftwards.
float HoleRadius(const glint::Texture2D& tex, int cx, int cy) {
    auto px = tex.GetRawTextureData();
    int r = 0;
    // Counts the fully clear pixels, the centre included: with columns 261 to 400 clear the result
    // is 140. The texture is read as one byte per pixel, row after row. The count also stops at
    // column 0, so a hole cut off by the left edge would measure short.
    while (cx - r >= 0 && px[size_t(cy) * size_t(tex.width()) + size_t(cx - r)] == 0)
        ++r;
    return float(r);
}

TEST(MaskHolePixels, TheRadiusIsAShareOfTheCentresX) {
    // The expected radius is the centre's x times the share: 400 * 0.35 = 140 and 700 * 0.21 =
    // 147.
    const struct {
        int x;
        float r;
        int radius;
    } cases[] = {{400, 0.35f, 140}, {700, 0.21f, 147}};
    for (const auto& c : cases) {
        const int w = 1080, h = 1920, y = 300;
        auto alpha = mask::MaskHolePixels(w, h, float(c.x) / w, float(y) / h, c.r);
        ASSERT_EQ(alpha.size(), size_t(w) * h);
        auto at = [&](int col, int row) { return alpha[size_t(row) * w + size_t(col)]; };
        EXPECT_EQ(at(c.x, y), 0);
        // Along the row the edge is exact: for x = 400, column 539 is still clear and column 540
        // is opaque.
        EXPECT_EQ(at(c.x + c.radius - 1, y), 0) << c.x;
        EXPECT_EQ(at(c.x + c.radius, y), 255) << c.x;
        // Down the column the edge has one pixel of play: row 439 must be clear and row 441
        // opaque, while row 440 is not tested.
        EXPECT_EQ(at(c.x, y + c.radius - 1), 0) << c.x;
        EXPECT_EQ(at(c.x, y + c.radius + 1), 255) << c.x;
        EXPECT_EQ(at(0, 0), 255);
    }
}

TEST(MaskRulesDrawPuzzle, OnlyTheToolsTutorialsThreeStepsAim) {
    EXPECT_EQ(mask::AimOfDrawPuzzle(Step::TOOL)->radius, 0.35f);
    EXPECT_EQ(mask::AimOfDrawPuzzle(Step::TOOL)->header, "rule5");
    EXPECT_EQ(mask::AimOfDrawPuzzle(Step::TOOL2)->radius, 0.21f);
    EXPECT_EQ(mask::AimOfDrawPuzzle(Step::TOOL2)->event, "guide_puzzle6_start");
    // The tap step has an aim like the tool steps, but its radius reaches the limit that stands
    // for no darkening.
    EXPECT_GE(mask::AimOfDrawPuzzle(Step::TAP)->radius, mask::NO_DARKENING);
    for (Step s : {Step::AREA, Step::SLIDE, Step::ZOOM_BACK, Step::PAN, Step::AREA2})
        EXPECT_FALSE(mask::AimOfDrawPuzzle(s)) << mask::StepName(s);
}

class ModalMaskDrawPuzzleTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        DeviceSwitch::onDevice = true;
        transport = std::make_shared<sdktest::FakeTransport>();
        NativeInterface::SetTransport(transport);
        scene = glint::CreateUIObject("Canvas");
        canvas = scene->AddComponent<glint::Canvas>();
        canvas->referenceResolution = {1080, 1920};
        canvas->matchWidthOrHeight = 0.5f;
        canvas->UpdateScale();
        m = BuildModalMask(scene);
        m->targets = std::make_shared<FakeMaskTargets>();
        // The toggles at 400 and 500 pixels across, 150 up (the canvas is at half scale).
        tools.eraser = style::Node("eraserToggle", scene, {800, 300}, {176, 176}, {0, 0});
        tools.hint = style::Node("hintToggle", scene, {1000, 300}, {176, 176}, {0, 0});
        // The mask looks the tools up here, so they have to be registered before a test calls
        // Show. The pointer is shared, which lets the tests go on reading the same object through
        // tools.
        ShellNeighbours::drawPuzzleTools.Set(std::static_pointer_cast<IDrawPuzzleTools>(toolsPtr));
        engine->Step();
    }
    void TearDown() override {
        // The transport is set through a static call and would otherwise stay in place after this
        // fixture ends.
        NativeInterface::SetTransport(nullptr);
        ShellTest::TearDown();
    }
    // Null when the backdrop has no sprite, which is how a plain backdrop without a cut hole
    // looks.
    std::shared_ptr<glint::Texture2D> Hole() const {
        auto sprite = m->backdrop->sprite();
        return sprite ? sprite->texture() : nullptr;
    }
    // The text sits inside its bubble, and the bubble is what gets switched on and off, so the
    // parent is asked.
    bool HeaderShown() const { return m->header->transform().parent()->gameObject()->activeSelf(); }
    // Prefers the localization key, which does not depend on the language. Without a localized
    // component the raw text is returned.
    std::string HeaderKey() const {
        auto* l = m->header->gameObject()->GetComponent<glint::LocalizedText>();
        return l ? l->key() : m->header->text();
    }
    void Run(float seconds) {
        // Counts 60 frames to the second and rounds to the nearest: 0.25 s is 15 frames.
        for (int i = 0; i < int(seconds * 60.f + 0.5f); ++i)
            engine->Step();
    }

    ModalMask* m = nullptr;
    std::shared_ptr<FakeTools> toolsPtr = std::make_shared<FakeTools>();
    // Must stay declared after toolsPtr, because members are initialised in declaration order and
    // this one dereferences it.
    FakeTools& tools = *toolsPtr;
    std::shared_ptr<sdktest::FakeTransport> transport;
};

TEST_F(ModalMaskDrawPuzzleTest, TheEraserStepHolesTheBackdropRoundTheEraser) {
    m->Show(Type::DrawPuzzle, Step::TOOL);
    ASSERT_TRUE(m->IsShowing());
    EXPECT_FALSE(tools.touch);
    EXPECT_TRUE(m->backdrop->gameObject()->activeSelf());
    // This tutorial cuts its hole into the backdrop's own sprite, so the spot mask that other
    // tutorials darken with has to be off.
    EXPECT_FALSE(m->spotMaskImage->gameObject()->activeSelf());
    auto tex = Hole();
    ASSERT_TRUE(tex);
    // The texture matches the 540 x 960 screen, not the 1080 x 1920 canvas, so its pixels can be
    // compared with screen points directly.
    EXPECT_EQ(tex->width(), 540);
    EXPECT_EQ(tex->height(), 960);
    // The eraser's centre is at x = 400, and 0.35 * 400 = 140.
    EXPECT_NEAR(HoleRadius(*tex, 400, 150), 140.f, 1.f);
    EXPECT_TRUE(m->indicator->activeSelf());
    EXPECT_NEAR(ModalMask::PointOf(m->indicator).x, 400.f, 0.6f);
    EXPECT_TRUE(m->buttonClick->activeSelf());
    EXPECT_NEAR(ModalMask::PointOf(m->buttonClick).x, 400.f, 0.6f);
    EXPECT_TRUE(HeaderShown());
    EXPECT_EQ(HeaderKey(), "rule5");
    // The bubble stands over the ring.
    EXPECT_GT(ModalMask::PointOf(m->header->transform().parent()->gameObject()).y, 150.f);

    // A tap on the mask itself must do nothing here. The step advances through the overlay button
    // that lies on the toggle.
    m->OnClick();
    EXPECT_TRUE(tools.calls.empty());
    m->OnButtonClick();
    EXPECT_EQ(tools.calls, std::vector<std::string>{"eraser on"});
    EXPECT_EQ(m->step, Step::TAP);
}

TEST_F(ModalMaskDrawPuzzleTest, TheHintStepHolesRoundTheHintAndTheTapStepShowsNoDarkening) {
    m->Show(Type::DrawPuzzle, Step::TOOL2);
    auto tex = Hole();
    ASSERT_TRUE(tex);
    // The same rule as for the eraser with the smaller share: 0.21 * 500 = 105 pixels.
    EXPECT_NEAR(HoleRadius(*tex, 500, 150), 0.21f * 500.f, 1.f);
    EXPECT_EQ(HeaderKey(), "rule6");
    m->OnButtonClick();
    EXPECT_EQ(tools.calls, std::vector<std::string>{"hint on"});
    // The tap step: no backdrop, the hand and ring on cell (7, 8), the mark on the armed hint.
    EXPECT_TRUE(m->IsShowing());
    EXPECT_FALSE(m->backdrop->gameObject()->activeSelf());
    EXPECT_FALSE(m->indicator->activeSelf());
    EXPECT_FALSE(HeaderShown());
    EXPECT_TRUE(m->hand->activeSelf());
    // Cell (7, 8) through ClampCenter: 100 + 70 = 170 across and 300 + 80 = 380 up.
    EXPECT_NEAR(m->hand->transform().position().x, 170.f, 0.6f);
    EXPECT_NEAR(m->hand->transform().position().y, 380.f, 0.6f);
    EXPECT_TRUE(m->pop->activeSelf());
    // Touches are still held back right after the button press. They return to the board a moment
    // later, within the quarter second run below.
    EXPECT_FALSE(tools.touch);
    Run(0.25f);
    EXPECT_TRUE(tools.touch);
    EXPECT_TRUE(tools.hintInteractable);
    // With the backdrop hidden and no raycast target, the player's tap can reach the board.
    EXPECT_FALSE(m->backdrop->raycastTarget);
}

TEST_F(ModalMaskDrawPuzzleTest, AnotherTutorialAfterwardsDarkensThroughTheSpotAgain) {
    m->Show(Type::DrawPuzzle, Step::TOOL);
    m->Hide();
    m->Show(Type::FirstPickGame, Step::AREA);
    EXPECT_TRUE(m->spotMaskImage->gameObject()->activeSelf());
    EXPECT_TRUE(m->backdrop->gameObject()->activeSelf());
    // The sprite with the eraser's hole must be gone. If it stayed, the backdrop would keep a
    // clear spot at the old place beside the new one.
    EXPECT_FALSE(m->backdrop->sprite());
    EXPECT_FALSE(m->indicator->activeSelf());
}

}  // namespace
}  // namespace glintwork::testing
