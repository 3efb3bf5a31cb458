/*
 * Drives the spotlight mask through its diamond steps, first picks and home walk by calling Show
 * and the click handlers directly. Positions come from the fake targets and four tabs, and results
 * are read back from the hole, the hand, the overlay buttons and the fake's call list. Analytics
 * events are read from a fake transport and tap lines from a log subscription. Two parameterised
 * suites cover the diamond steps and the walk's variants, while single tests cover repeats,
 * missing targets and animations. Animation checks count engine frames, 60 to the second.
 */
#include "../core/sdk/SdkTestSupport.h"
#include "MaskTestSupport.h"
#include "ShellTestSupport.h"

#include "core/DevSwitch.h"
#include "core/sdk/NativeInterface.h"
#include "shell/ModalMask.h"

#include "engine/render/Material.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace glintwork::testing {
namespace {

using Type = mask::Type;
using Step = mask::Step;
using sdktest::FakeTransport;

// The spotlight as the shell builds it, on a 1080 x 1920 canvas at 540 x 960 (half scale), its
// targets faked in screen pixels.
class ModalMaskTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        DeviceSwitch::onDevice = true;
        transport = std::make_shared<FakeTransport>();
        // Set before the mask is built and used, so the events it reports can be read back by
        // GuideKeys.
        NativeInterface::SetTransport(transport);
        scene = glint::CreateUIObject("Canvas");
        canvas = scene->AddComponent<glint::Canvas>();
        canvas->referenceResolution = {1080, 1920};
        canvas->matchWidthOrHeight = 0.5f;
        canvas->UpdateScale();
        m = BuildModalMask(scene);
        targets = std::make_shared<FakeMaskTargets>();
        // The area step uses (19, 18), the tap step (20, 13) and the second area (20, 17). The
        // slide centres on (20, 14) and runs between its neighbours (21, 14) and (19, 14). The
        // points differ, so aiming at the wrong cell fails the test.
        targets->cells = {{{19, 18}, {270, 500}}, {{20, 13}, {300, 420}}, {{20, 14}, {300, 450}},
                          {{21, 14}, {330, 450}}, {{19, 14}, {270, 450}}, {{20, 17}, {300, 480}}};
        targets->fill = {470, 150};
        targets->forceps = {70, 150};
        targets->back = {40, 910};
        targets->firstPick = mask::Point{400, 600};
        m->targets = targets;
        // Four tabs along the bottom, 120 pixels apart.
        for (int i = 0; i < 4; ++i) {
            glint::GameObject* tab = style::Node("Tab", scene, {0, 0}, {112, 112}, {0, 0});
            // Canvas units are halved on screen: the tabs land at x = 45, 165, 285 and 405 pixels.
            glint::RectTransform::Of(tab)->SetAnchoredPosition({(90 + 240 * i) * 1.f, 100});
            tabs.push_back(tab);
            // The mask gets the rect transforms and the test keeps the objects, so it can hide a
            // tab and ask for its point.
            m->homeTabs.push_back(glint::RectTransform::Of(tab));
        }
        // Collects whole lines in order, so tests can check which tutorial a tap was logged for
        // and how often.
        logHook2 = glint::Log::Subscribe([this](glint::LogLevel, std::string_view line) {
            if (line.starts_with("Tutorial click"))
                clicks.emplace_back(line);
        });
        engine->Step();
    }
    void TearDown() override {
        // The callback writes into this fixture, so it goes first, before anything it could touch
        // is torn down.
        glint::Log::Unsubscribe(logHook2);
        NativeInterface::SetTransport(nullptr);
        ShellTest::TearDown();
    }

    // The hole's centre in screen pixels and its radius in pixels.
    glint::Vector2 Hole() const {
        const mask::Spot s = m->CurrentSpot();
        // Both coordinates are shares of the screen width, so y is scaled by 540 too, not by 960.
        // A hole at (270, 500) is stored as (0.5, 0.926).
        return {s.x * 540.f, s.y * 540.f};
    }
    float HoleRadius() const { return m->CurrentRadius() * 540.f; }
    // The raw transform position, as opposed to ModalMask::PointOf, which the tests use for
    // overlay buttons and tabs.
    static glint::Vector2 Pivot(const glint::GameObject* g) {
        const glint::Vector3 p = g->transform().position();
        return {p.x, p.y};
    }
    // An object that was never built counts as off. Just its own flag is read, not whether its
    // parents are active.
    bool On(const glint::GameObject* g) const { return g && g->activeSelf(); }
    // The key behind a text, so the checks hold in any language. A text without a localized
    // component gives an empty string.
    std::string Phrase(const glint::Text* t) const {
        auto* l = t->gameObject()->GetComponent<glint::LocalizedText>();
        return l ? l->key() : "";
    }
    bool HeaderShown() const { return m->header->transform().parent()->gameObject()->activeSelf(); }
    // The tutorial keys in the order they were sent. Other events, and counting events without a
    // key, are passed over.
    std::vector<std::string> GuideKeys() const {
        std::vector<std::string> out;
        for (auto& [name, p] : transport->QjEvents())
            if (name == "counting" && p.contains("target_key"))
                out.push_back(p["target_key"].get<std::string>());
        return out;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Step();
    }

    ModalMask* m = nullptr;
    std::shared_ptr<FakeMaskTargets> targets;
    std::shared_ptr<FakeTransport> transport;
    std::vector<glint::GameObject*> tabs;
    std::vector<std::string> clicks;
    int logHook2 = 0;
};

// Within a pixel's rounding of the expected screen point.
#define EXPECT_AT(point, wantX, wantY)      \
    do {                                    \
        const glint::Vector2 at_ = (point); \
        EXPECT_NEAR(at_.x, (wantX), 0.6f);  \
        EXPECT_NEAR(at_.y, (wantY), 0.6f);  \
    } while (0)

// ---------------------------------------------------------------- the diamond steps

struct GameCase {
    // Becomes part of the test's name, so it has to be unique within the suite and made of
    // letters, digits or underscores.
    const char* name;
    Step step;
    glint::Vector2 hole;
    float radius;  // pixels at 540 wide
    // Steps show either the ring or the slide arrow in the cases below, never both.
    bool ring, slide;
    const char* button;  // the overlay button shown, "" for none
};

// Found by GoogleTest through the argument's namespace. Without it a failing case would be printed
// as raw bytes.
void PrintTo(const GameCase& c, std::ostream* os) {
    *os << c.name;
}

class ModalMaskGameTest : public ModalMaskTest, public ::testing::WithParamInterface<GameCase> {};

TEST_P(ModalMaskGameTest, EachStepPlacesTheHoleTheHandAndItsItemsOnItsTarget) {
    const GameCase& c = GetParam();
    m->Show(Type::Game, c.step);
    EXPECT_TRUE(m->IsShowing());
    EXPECT_AT(Hole(), c.hole.x, c.hole.y);
    // The expected pixels are shares of 540: 0.18 gives 97.2, 0.2 gives 108 and 0.14 gives 75.6.
    EXPECT_NEAR(HoleRadius(), c.radius, 0.01f);
    EXPECT_TRUE(On(m->hand));
    EXPECT_EQ(On(m->ring->gameObject()), c.ring);
    EXPECT_EQ(On(m->slideHint), c.slide);
    const std::string button = c.button;
    // The three buttons are checked in every case, so a button left on for the wrong step fails as
    // well as a missing one.
    EXPECT_EQ(On(m->buttonFill), button == "fill");
    EXPECT_EQ(On(m->buttonForceps), button == "forceps");
    EXPECT_EQ(On(m->buttonBack), button == "back");
    EXPECT_FALSE(On(m->buttonClick));
    EXPECT_FALSE(On(m->hintHome));
    // The ring's place matters just where it is shown. In the slide case it is off and the arrow
    // takes the centre instead.
    if (c.ring)
        EXPECT_AT(Pivot(m->ring->gameObject()), c.hole.x, c.hole.y);
    if (c.slide) {
        // The finger starts on the right neighbour and runs to the left one.
        EXPECT_AT(Pivot(m->hand), 330, 450);
        EXPECT_AT(Pivot(m->slideHint), c.hole.x, c.hole.y);
    } else {
        EXPECT_AT(Pivot(m->hand), c.hole.x, c.hole.y);
    }
    if (!button.empty()) {
        glint::GameObject* b = button == "fill"      ? m->buttonFill
                               : button == "forceps" ? m->buttonForceps
                                                     : m->buttonBack;
        // The overlay button must lie on the game's real control, since the player believes they
        // are pressing that one.
        EXPECT_AT(ModalMask::PointOf(b), c.hole.x, c.hole.y);
    }
}

// The last argument names each instance after its case, so a failure reads as Area or ZoomBack
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Steps, ModalMaskGameTest,
                         ::testing::Values(GameCase{"Area", Step::AREA, {270, 500}, 97.2f, true, false, ""},
                                           GameCase{"Tap", Step::TAP, {300, 420}, 97.2f, true, false, ""},
                                           GameCase{"Slide", Step::SLIDE, {300, 450}, 108.f, false, true, ""},
                                           GameCase{"Tool", Step::TOOL, {470, 150}, 75.6f, true, false, "fill"},
                                           GameCase{"ZoomBack", Step::ZOOM_BACK, {40, 910}, 75.6f, true, false, "back"},
                                           GameCase{"Area2", Step::AREA2, {300, 480}, 97.2f, true, false, ""},
                                           GameCase{"Tool2", Step::TOOL2, {70, 150}, 75.6f, true, false, "forceps"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModalMaskTest, TheFirstStepShowsItsHeaderAndACellOffTheScreenIsHeldAtItsEdge) {
    // Thirty pixels beyond the left edge: x is brought back to 0 while y stays at 500.
    targets->cells[{19, 18}] = {-30, 500};
    m->Show(Type::Game, Step::AREA);
    EXPECT_TRUE(HeaderShown());
    EXPECT_EQ(Phrase(m->header), "diamond_demo");
    EXPECT_AT(Hole(), 0, 500);
}

TEST_F(ModalMaskTest, EachDiamondStepIsReportedOnceARun) {
    tracker->TrackTutorial("guide_start");
    // Drops what the direct tracker call sent, so the keys read below come from the mask's own
    // steps.
    transport->calls.clear();
    m->Show(Type::Game, Step::AREA);
    // The repeated step must not add a second key: four calls to Show leave two keys.
    m->Show(Type::Game, Step::AREA);
    m->Show(Type::Game, Step::ZOOM_BACK);
    m->Show(Type::Game, Step::TAP);
    EXPECT_EQ(GuideKeys(), (std::vector<std::string>{"guide_big", "guide_click"}));
}

TEST_F(ModalMaskTest, TapsOnTheDiamondAndDrawPuzzleMasksChangeNothingButAreLogged) {
    m->Show(Type::Game, Step::TAP);
    const glint::Vector2 before = Hole();
    m->OnClick();
    // The overlay button's handler logs a tap of its own, which is why two Game lines are expected
    // below.
    m->OnButtonClick();
    EXPECT_TRUE(m->IsShowing());
    EXPECT_AT(Hole(), before.x, before.y);
    EXPECT_TRUE(targets->calls.empty());

    // The draw-puzzle tutorial waits for its mode: nothing opens, its taps only log.
    m->Hide();
    m->Show(Type::DrawPuzzle, Step::TOOL);
    EXPECT_FALSE(m->IsShowing());
    m->OnClick();
    EXPECT_TRUE(targets->calls.empty());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Tutorial click type:Game", "Tutorial click type:Game",
                                                "Tutorial click type:DrawPuzzle"}));
}

TEST_F(ModalMaskTest, TheOverlayButtonsCloseTheMaskAndPressTheGamesControls) {
    m->Show(Type::Game, Step::TOOL);
    // These two handlers close the mask and press the game's control once. The forceps handler
    // further down keeps the mask open.
    m->OnFillClick();
    EXPECT_FALSE(m->IsShowing());
    m->Show(Type::Game, Step::ZOOM_BACK);
    m->OnBackClick();
    EXPECT_FALSE(m->IsShowing());
    EXPECT_EQ(targets->calls, (std::vector<std::string>{"fill", "back"}));

    // The tweezers turn on and the next step points at the cell with the wrong gem.
    m->Show(Type::Game, Step::TOOL2);
    m->OnForcepsClick();
    EXPECT_EQ(targets->calls.back(), "forceps on");
    EXPECT_TRUE(m->IsShowing());
    EXPECT_EQ(m->step, Step::AREA2);
    // The second area step aims at cell (20, 17), and the overlay of the finished step must be
    // gone or it would cover the board.
    EXPECT_AT(Hole(), 300, 480);
    EXPECT_FALSE(On(m->buttonForceps));
}

TEST_F(ModalMaskTest, TheLaterTutorialsOpenNothingUntilTheirModesExist) {
    // This fixture registers neither a cross-stitch game nor draw-puzzle tools, and its targets
    // name no switch, so Show has to return without opening.
    for (Type t : {Type::Stitch, Type::PlayStitch, Type::DrawPuzzle}) {
        m->Show(t, Step::AREA);
        EXPECT_FALSE(m->IsShowing()) << mask::TypeName(t);
    }
    // No level list yet: the block-puzzle first pick has nothing to point at.
    m->Show(Type::FirstPickTetris, Step::AREA);
    EXPECT_FALSE(m->IsShowing());
}

// ---------------------------------------------------------------- first pick

TEST_F(ModalMaskTest, AFirstPickTapOpensThePictureOnce) {
    m->Show(Type::Game, Step::TAP);  // an earlier tutorial left its items
    m->Show(Type::FirstPickGame, Step::AREA);
    EXPECT_TRUE(m->IsShowing());
    EXPECT_AT(Hole(), 400, 600);
    EXPECT_NEAR(HoleRadius(), 97.2f, 0.01f);
    EXPECT_AT(Pivot(m->hand), 400, 600);
    // The ring belongs to the earlier step. It would still be lit if Show did not reset the items.
    EXPECT_FALSE(On(m->ring->gameObject()));
    EXPECT_TRUE(HeaderShown());
    EXPECT_EQ(Phrase(m->header), "hint_pick_pic");

    m->OnClick();
    EXPECT_FALSE(m->IsShowing());
    EXPECT_EQ(targets->calls, std::vector<std::string>{"open first pick"});
    // The mask is already closed, so this tap may log again but must not run the open callback a
    // second time.
    m->OnClick();
    EXPECT_EQ(targets->calls, std::vector<std::string>{"open first pick"}) << "the action runs once";
    EXPECT_EQ(clicks.back(), "Tutorial click type:FirstPickGame");
}

TEST_F(ModalMaskTest, PlayDiamondWithoutItsListShowsNothingAndWithItOpensThePicture) {
    m->Show(Type::PlayDiamond, Step::AREA);
    // The list's cell is an empty optional at first. Once the test fills it in, the same call
    // opens the mask.
    EXPECT_FALSE(m->IsShowing());
    targets->playDiamond = mask::Point{200, 700};
    m->Show(Type::PlayDiamond, Step::AREA);
    EXPECT_TRUE(m->IsShowing());
    EXPECT_AT(Hole(), 200, 700);
    m->OnClick();
    EXPECT_FALSE(m->IsShowing());
    EXPECT_EQ(targets->calls, std::vector<std::string>{"open play diamond"});
}

// ---------------------------------------------------------------- the home walk

struct WalkCase {
    const char* name;
    // The first flag hides the second tab, and the second makes the targets report the first two
    // tabs as swapped.
    bool secondHidden, swapped;
    // Read side by side with phrases: entry i of both describes stop i, so the two lists need the
    // same length.
    std::vector<int> tabs;  // the tab pointed at, from the start to the last one
    std::vector<std::string> phrases;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the shared fixture with the walk's parameter, so SetUp and its helpers work as in the
// plain tests.
class ModalMaskWalkTest : public ModalMaskTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(ModalMaskWalkTest, TheWalkTapsFromTabToTabToItsEnd) {
    const WalkCase& c = GetParam();
    // Tabs and the swap flag are arranged before Show, because the walk's first stop already
    // depends on them.
    tabs[1]->SetActive(!c.secondHidden);
    targets->swapped = c.swapped;
    m->Show(Type::Home, Step::AREA);
    for (size_t i = 0; i < c.tabs.size(); ++i) {
        ASSERT_TRUE(m->IsShowing()) << i;
        // The expected point is asked from the tab itself, so the check does not depend on the
        // layout numbers in SetUp.
        const glint::Vector2 tab = ModalMask::PointOf(tabs[c.tabs[i]]);
        EXPECT_AT(Hole(), tab.x, tab.y);
        EXPECT_NEAR(HoleRadius(), 0.074f * 540.f, 0.01f);
        EXPECT_NEAR(Pivot(m->homeHandle).x, tab.x, 0.6f);
        EXPECT_EQ(Phrase(m->hintHomeText), c.phrases[i]) << i;
        EXPECT_TRUE(On(m->hintHome));
        // The home page hears nothing while the walk goes on. The single end call comes from the
        // tap on the last stop.
        EXPECT_TRUE(targets->calls.empty());
        m->OnClick();
    }
    EXPECT_FALSE(m->IsShowing());
    // The counter is back at zero, which lets a later walk start from the first tab.
    EXPECT_EQ(m->steps, 0);
    EXPECT_EQ(targets->calls, std::vector<std::string>{"walk end"});
    // One tap line per stop: three when the second tab is hidden, otherwise four.
    EXPECT_EQ(clicks.size(), c.tabs.size());
    EXPECT_EQ(clicks.back(), "Tutorial click type:Home");
}

// Hiding the second tab removes its stop and its phrase together. Swapping keeps the order of the
// stops and changes the phrases of the first two.
INSTANTIATE_TEST_SUITE_P(
    Walks, ModalMaskWalkTest,
    ::testing::Values(
        WalkCase{"AllTabs", false, false, {0, 1, 2, 3}, {"hint_draw_pixel", "tutorial4", "hint_import", "hint_import"}},
        WalkCase{"SecondHidden", true, false, {0, 2, 3}, {"hint_draw_pixel", "hint_import", "hint_import"}},
        WalkCase{"Swapped",
                 false,
                 true,
                 {0, 1, 2, 3},
                 {"hint_draw_photo", "hint_draw_pixel", "hint_import", "hint_import"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModalMaskTest, OverABannerTheHomeHandStandsHigherByItsHeight) {
    m->Show(Type::Home, Step::AREA);
    // Measured without a banner first, so the check compares two heights and needs no absolute
    // one.
    const float without = Pivot(m->homeHandle).y;
    // Four taps, one per tab, bring the walk to its end so the next Show starts a fresh one.
    m->OnClick();
    m->OnClick();
    m->OnClick();
    m->OnClick();
    ASSERT_FALSE(m->IsShowing());
    targets->banner = 150;
    m->Show(Type::Home, Step::AREA);
    EXPECT_NEAR(Pivot(m->homeHandle).y - without, 150.f, 0.6f);
    // The walk starts over at the first tab.
    EXPECT_EQ(m->steps, 0);
    const glint::Vector2 first = ModalMask::PointOf(tabs[0]);
    EXPECT_AT(Hole(), first.x, first.y);
}

TEST_F(ModalMaskTest, WithCrossStitchOfferedTheWalkEndsIntoItsTutorial) {
    targets->stitch = true;
    // This walk reads its own tab list. With two entries it has two stops, so the second tap ends
    // it.
    m->homeTabsStitch = {m->homeTabs[0], m->homeTabs[1]};
    m->Show(Type::Home, Step::AREA);
    // The hole is wider than in the plain walk: 0.1036 * 540 is about 56 pixels against 40.
    EXPECT_NEAR(HoleRadius(), 0.1036f * 540.f, 0.01f);
    EXPECT_EQ(Phrase(m->hintHomeText), "tutorial1");
    // The phrase's parent is mirrored top to bottom in this variant.
    EXPECT_FLOAT_EQ(m->hintHomeText->transform().parent()->localScale.y, -1.f);
    m->OnClick();
    EXPECT_EQ(Phrase(m->hintHomeText), "tutorial2");
    m->OnClick();
    // The offer reaches the end call as its argument, which is what tells the home page to go on
    // to cross-stitch.
    EXPECT_EQ(targets->calls, std::vector<std::string>{"walk end, stitch next"});
}

// ---------------------------------------------------------------- animations

TEST_F(ModalMaskTest, TheHandTapsUntilDisposeStopsIt) {
    m->Show(Type::Game, Step::AREA);
    Frames(12);  // 0.2 s into the press
    const float pressed = m->hand->transform().localScale.x;
    // The bounds catch the hand while it is partly shrunk: below 0.99 it has left its resting
    // size, above 0.79 it has not gone past the press.
    EXPECT_LT(pressed, 0.99f);
    EXPECT_GT(pressed, 0.79f);
    EXPECT_GT(m->ring->transform().localScale.x, 0.6f);
    Frames(60);  // the next loop has begun
    // After 72 frames in total the animation is still marked as running, so it repeats until
    // something stops it.
    EXPECT_TRUE(m->isAnimating);

    m->Dispose();
    EXPECT_FALSE(m->isAnimating);
    EXPECT_FALSE(HeaderShown());
    EXPECT_TRUE(m->backdrop->raycastTarget);
    // Two seconds are enough for a leftover animation to change the scale again, so a size of
    // exactly 1 shows that none is running.
    Frames(120);
    EXPECT_FLOAT_EQ(m->hand->transform().localScale.x, 1.f);
}

TEST_F(ModalMaskTest, TheSlideRunsTheFingerToTheLeftCellAndBack) {
    m->Show(Type::Game, Step::SLIDE);
    Frames(24);  // the end of the first leg
    // The finger goes from 330 to 270 in 24 frames, 0.4 s, and needs as long for the way back.
    EXPECT_NEAR(Pivot(m->hand).x, 270, 1.f);
    Frames(24);
    EXPECT_NEAR(Pivot(m->hand).x, 330, 1.f);
    // The arrow points the way the finger goes.
    EXPECT_FLOAT_EQ(m->slideHint->transform().localScale.x, -1.f);
    // A later step replaces the slide: the finger stays on its new target.
    m->Show(Type::Game, Step::TOOL);
    // Longer than one leg of the slide. An old animation still running would have pulled the hand
    // back to between 270 and 330, far from 470.
    Frames(40);
    EXPECT_NEAR(Pivot(m->hand).x, 470, 1.f);
}

}  // namespace
}  // namespace glintwork::testing
