// The cross-stitch tutorial on the spotlight: where each step points, what its taps and overlay
// buttons ask of the game, and the two taps of the home step that opens the first cross-stitch
// picture.
#include "MaskTestSupport.h"
#include "ShellTestSupport.h"

#include "shell/MaskRules.h"
#include "shell/ModalMask.h"
#include "shell/ShellNeighbours.h"

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glintwork::testing {
namespace {

using Type = mask::Type;
using Step = mask::Step;

// Grid point (x, y) lands at (100 + 10 x, 200 + 10 y) pixels.
struct FakeStitch : IStitchTutorial {
    // Null until the fixture places them. The mask takes its button positions from these objects.
    glint::GameObject* swatch = nullptr;
    glint::GameObject* bomb = nullptr;
    glint::GameObject* fit = nullptr;
    std::vector<std::string> calls;
    int pending = 0;
    glint::Vector2 GridScreenPoint(float x, float y) const override { return {100.f + 10.f * x, 200.f + 10.f * y}; }
    void TapZoom(glint::Vector2 s) override {
        // Coordinates are cut to whole numbers so a call can be compared as plain text.
        calls.push_back("zoom " + std::to_string(int(s.x)) + "," + std::to_string(int(s.y)));
    }
    // Kept apart from the call list: the step the mask leaves behind for the game to show later,
    // after the mask has closed.
    void SetPendingTutorialStep(int step) override { pending = step; }
    void SelectFirstColor() override { calls.push_back("first colour"); }
    glint::GameObject* FirstColorItem() const override { return swatch; }
    glint::GameObject* BombButton() const override { return bomb; }
    glint::GameObject* FitButton() const override { return fit; }
    void ZoomOutWithFit() override { calls.push_back("zoom out"); }
    void BombAt(int x, int y) override { calls.push_back("bomb " + std::to_string(x) + "," + std::to_string(y)); }
};

// Adds the cross-stitch side of the home page. Its entries go into the inherited list, so the
// order between these calls and the base ones is kept.
struct StitchTargets : FakeMaskTargets {
    glint::GameObject* switchSide = nullptr;
    glint::GameObject* firstCell = nullptr;
    glint::GameObject* StitchSwitchSide() const override { return switchSide; }
    void FlipGameType() override { calls.push_back("flip"); }
    glint::GameObject* FirstStitchCell() const override { return firstCell; }
    void OpenFirstStitch() override { calls.push_back("open first stitch"); }
    void SetBlockTouch(bool shown) override { calls.push_back(shown ? "block on" : "block off"); }
};

TEST(MaskRulesStitch, EveryStepAimsWithItsRadiusAndEvent) {
    // One row for each step of the tutorial. A radius is a share of the screen width, so 0.14 is
    // 75.6 pixels at 540 wide.
    const struct {
        Step step;
        mask::StitchTarget target;
        float radius;
        const char* event;
        mask::GameButton button;
    } cases[] = {
        {Step::AREA, mask::StitchTarget::GridPoint, 0.14f, "guide_stitch_1", mask::GameButton::None},
        {Step::TAP, mask::StitchTarget::FirstColorItem, 0.14f, "guide_stitch_2", mask::GameButton::Back},
        {Step::SLIDE, mask::StitchTarget::GridPoint, 0.4f, "guide_stitch_3", mask::GameButton::None},
        {Step::TOOL, mask::StitchTarget::BombButton, 0.14f, "guide_stitch_7", mask::GameButton::Fill},
        {Step::ZOOM_BACK, mask::StitchTarget::FitButton, 0.14f, "guide_stitch_5", mask::GameButton::Back},
        {Step::PAN, mask::StitchTarget::ScreenPoint, 4.f, "guide_stitch_4", mask::GameButton::None},
        {Step::AREA2, mask::StitchTarget::GridPoint, 0.16f, "guide_stitch_6", mask::GameButton::None},
        {Step::TOOL2, mask::StitchTarget::GridPoint, 0.49f, "guide_stitch_8", mask::GameButton::None},
    };
    for (const auto& c : cases) {
        auto aim = mask::AimOfStitch(c.step);
        // Stops at a step without an aim, since the checks below dereference the result.
        ASSERT_TRUE(aim) << mask::StepName(c.step);
        EXPECT_EQ(aim->target, c.target) << mask::StepName(c.step);
        EXPECT_FLOAT_EQ(aim->radius, c.radius) << mask::StepName(c.step);
        EXPECT_EQ(aim->event, c.event) << mask::StepName(c.step);
        EXPECT_EQ(aim->button, c.button) << mask::StepName(c.step);
    }
    EXPECT_EQ(mask::AimOfStitch(Step::AREA)->header, "stitch_demo");
    EXPECT_EQ(mask::AimOfStitch(Step::PAN)->header, "pan_move");
    // Touches have to reach the canvas during this step, because the player learns to move the
    // picture by dragging it.
    EXPECT_TRUE(mask::AimOfStitch(Step::PAN)->touchThrough);
    EXPECT_EQ(mask::AimOfStitch(Step::SLIDE)->slide.size(), 4u);
    EXPECT_EQ(mask::AimOfStitch(Step::PAN)->slide.size(), 4u);
}

class ModalMaskStitchTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        scene = glint::CreateUIObject("Canvas");
        canvas = scene->AddComponent<glint::Canvas>();
        canvas->referenceResolution = {1080, 1920};
        canvas->matchWidthOrHeight = 0.5f;
        canvas->UpdateScale();
        m = BuildModalMask(scene);
        // The targets exist from the fixture's construction, so a test can change them before its
        // first Show, as the missing switch test does.
        m->targets = targets;
        // At half scale: the swatch at (150, 100) pixels, the bomb at (450, 250), the fit at (350, 250).
        game->swatch = style::Node("swatch", scene, {300, 200}, {128, 128}, {0, 0});
        game->bomb = style::Node("bomb", scene, {900, 500}, {144, 144}, {0, 0});
        game->fit = style::Node("fit", scene, {700, 500}, {144, 144}, {0, 0});
        targets->switchSide = style::Node("switch", scene, {800, 1600}, {300, 96}, {0, 0});
        targets->firstCell = style::Node("cell", scene, {300, 1200}, {400, 400}, {0, 0});
        // The game is registered separately from the targets. Show finds no cross-stitch tutorial
        // to point at without it.
        ShellNeighbours::stitchTutorial.Set(std::static_pointer_cast<IStitchTutorial>(game));
        engine->Step();
        // Counts the log lines of taps, so a test can tell a tap the mask handled from one it
        // ignored.
        logHook2 = glint::Log::Subscribe([this](glint::LogLevel, std::string_view line) {
            if (line.starts_with("Tutorial click type:"))
                ++clickLogs;
        });
    }
    void TearDown() override {
        // The callback captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        glint::Log::Unsubscribe(logHook2);
        ShellTest::TearDown();
    }
    // The hand's position in screen pixels, with the depth dropped.
    glint::Vector2 Hand() const {
        const auto p = m->hand->transform().position();
        return {p.x, p.y};
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Step();
    }

    ModalMask* m = nullptr;
    std::shared_ptr<FakeStitch> game = std::make_shared<FakeStitch>();
    std::shared_ptr<StitchTargets> targets = std::make_shared<StitchTargets>();
    int logHook2 = 0;
    int clickLogs = 0;
};

TEST_F(ModalMaskStitchTest, TheAreaStepPointsAtTheDemoSpotAndItsTapZoomsThere) {
    m->Show(Type::Stitch, Step::AREA);
    ASSERT_TRUE(m->IsShowing());
    // The hand stands at grid point (28.5, 28): 100 + 10 * 28.5 = 385 and 200 + 10 * 28 = 480.
    EXPECT_NEAR(Hand().x, 100 + 285, 0.6f);
    EXPECT_NEAR(Hand().y, 200 + 280, 0.6f);
    EXPECT_NEAR(m->CurrentRadius(), 0.14f, 1e-6f);
    EXPECT_TRUE(m->ring->gameObject()->activeSelf());
    m->OnClick();
    // The zoom goes to grid point (28, 27), which is near the hand's point but not the same: 100 +
    // 280 = 380 and 200 + 270 = 470.
    EXPECT_EQ(game->calls, std::vector<std::string>{"zoom 380,470"});
    // The mask closes and leaves the next step with the game instead of showing it itself.
    EXPECT_EQ(game->pending, int(Step::TAP));
    EXPECT_EQ(targets->calls, std::vector<std::string>{"block off"});
    EXPECT_FALSE(m->IsShowing());
    EXPECT_EQ(clickLogs, 1);
}

TEST_F(ModalMaskStitchTest, TheTapStepKeepsTheMaskBesideItsButtonAndItsButtonGoesOnToSlide) {
    m->Show(Type::Stitch, Step::TAP);
    ASSERT_TRUE(m->buttonBack->activeSelf());
    EXPECT_NEAR(ModalMask::PointOf(m->buttonBack).x, 150.f, 0.6f);
    // The step waits for its overlay button, so a tap elsewhere neither closes the mask nor
    // reaches the game.
    m->OnClick();
    EXPECT_TRUE(m->IsShowing());
    EXPECT_TRUE(game->calls.empty());
    m->OnBackClick();
    EXPECT_EQ(game->calls, std::vector<std::string>{"first colour"});
    // Unlike the area step, this one moves on inside the mask: it stays open and takes the wide
    // radius of the slide step.
    EXPECT_EQ(m->step, Step::SLIDE);
    EXPECT_TRUE(m->IsShowing());
    EXPECT_NEAR(m->CurrentRadius(), 0.4f, 1e-6f);
    // The slide step has no button: a tap closes it and the player fills the square.
    m->OnClick();
    EXPECT_FALSE(m->IsShowing());
}

TEST_F(ModalMaskStitchTest, ThePanStepLetsTouchesThroughWithoutALogLine) {
    m->Show(Type::Stitch, Step::PAN);
    ASSERT_TRUE(m->IsShowing());
    // Both graphics must stop catching touches. If one of them still did, the drag would not get
    // through to the picture.
    EXPECT_FALSE(m->backdrop->raycastTarget);
    EXPECT_FALSE(m->spotMaskImage->raycastTarget);
    // Four screen widths are 2160 pixels, more than the diagonal of a 540 x 960 screen, so the
    // hole leaves nothing dark wherever its centre is.
    EXPECT_NEAR(m->CurrentRadius(), 4.f, 1e-6f);
    m->OnClick();
    EXPECT_TRUE(m->IsShowing());
    EXPECT_EQ(clickLogs, 0);
    m->Dispose();
    // Closing must undo the pass-through, or the next step would let taps fall through its mask.
    EXPECT_TRUE(m->backdrop->raycastTarget);
    EXPECT_TRUE(m->spotMaskImage->raycastTarget);
}

TEST_F(ModalMaskStitchTest, ZoomBackThenTheSecondAreaThenTheBomb) {
    m->Show(Type::Stitch, Step::ZOOM_BACK);
    // The back overlay button serves this step too, this time laid over the fit button at (350,
    // 250).
    EXPECT_NEAR(ModalMask::PointOf(m->buttonBack).x, 350.f, 0.6f);
    m->OnBackClick();
    EXPECT_EQ(game->calls, std::vector<std::string>{"zoom out"});
    // The zoom takes place in the game, so the second area step is handed over as pending and the
    // test shows it by hand.
    EXPECT_EQ(game->pending, int(Step::AREA2));
    EXPECT_FALSE(m->IsShowing());

    m->Show(Type::Stitch, Step::AREA2);
    // Row 42.5 of the grid: 200 + 425 = 625.
    EXPECT_NEAR(Hand().y, 200 + 425, 0.6f);
    m->OnClick();
    EXPECT_EQ(game->pending, int(Step::TOOL));
    // Again the zoom has its own point, (13.5, 40.5) on the grid: 100 + 135 = 235 and 200 + 405 =
    // 605.
    EXPECT_EQ(game->calls.back(), "zoom 235,605");

    m->Show(Type::Stitch, Step::TOOL);
    EXPECT_TRUE(m->buttonFill->activeSelf());
    EXPECT_NEAR(ModalMask::PointOf(m->buttonFill).x, 450.f, 0.6f);
    // A tap beside the bomb's overlay button leaves the step open.
    m->OnClick();
    EXPECT_TRUE(m->IsShowing());
    m->OnFillClick();
    EXPECT_EQ(m->step, Step::TOOL2);
    EXPECT_TRUE(m->IsShowing());
    EXPECT_NEAR(m->CurrentRadius(), 0.49f, 1e-6f);
    m->OnClick();
    // The bomb takes grid coordinates, not screen pixels as the zoom does.
    EXPECT_EQ(game->calls.back(), "bomb 13,42");
    EXPECT_FALSE(m->IsShowing());
}

TEST_F(ModalMaskStitchTest, WithoutTheGameNothingShows) {
    // Takes back what SetUp registered, so the mask has no game to ask for positions.
    ShellNeighbours::stitchTutorial.Reset();
    m->Show(Type::Stitch, Step::AREA);
    EXPECT_FALSE(m->IsShowing());
}

TEST_F(ModalMaskStitchTest, PlayStitchFlipsTheSwitchThenOpensTheFirstPicture) {
    m->Show(Type::PlayStitch, Step::AREA);
    ASSERT_TRUE(m->IsShowing());
    EXPECT_NEAR(m->CurrentRadius(), 0.15f, 1e-6f);
    EXPECT_FALSE(m->ring->gameObject()->activeSelf());
    m->OnClick();
    EXPECT_EQ(targets->calls, std::vector<std::string>{"flip"});
    // The tutorial type stays the same for both taps. This counter tells the first from the
    // second.
    EXPECT_EQ(m->steps, 1);
    // The second target is read after a few frames, not straight after the flip.
    Frames(5);
    EXPECT_NEAR(m->CurrentRadius(), 0.32f, 1e-6f);
    // The first cell is at 300 canvas units, which is 150 pixels at half scale.
    EXPECT_NEAR(Hand().x, 150.f, 0.6f);
    m->OnClick();
    EXPECT_EQ(targets->calls, (std::vector<std::string>{"flip", "open first stitch"}));
    // The counter returns to zero, so showing the tutorial again would begin with the switch.
    EXPECT_EQ(m->steps, 0);
    EXPECT_FALSE(m->IsShowing());
}

TEST_F(ModalMaskStitchTest, PlayStitchWithoutItsSwitchShowsNothing) {
    // The switch is the first thing to point at, so without it the mask must stay closed rather
    // than aim at a default point.
    targets->switchSide = nullptr;
    m->Show(Type::PlayStitch, Step::AREA);
    EXPECT_FALSE(m->IsShowing());
}

}  // namespace
}  // namespace glintwork::testing
