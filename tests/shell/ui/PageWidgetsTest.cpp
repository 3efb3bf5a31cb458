/*
 * Checks small page widgets by placing them on a test canvas, stepping frames and reading back
 * transforms, colours and raycast hits. The button tests work in two ways: mouse events pushed
 * through Input, which also exercise hit testing and clicks, and direct calls to the pointer
 * handlers where the exact frame matters. The scale moves in the frames that follow a press or
 * release, so a test steps before it reads the result. A frame lasts 1/60 s and the button's
 * default transition 0.12 s, which the expected scales are worked out from.
 */
#include "shell/ui/PageWidgets.h"

#include "../../core/ui/CoreUiSupport.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

using namespace glint;
using namespace glintwork;

namespace {

class PageWidgetsTest : public glintwork::testing::CoreUiTest {
protected:
    void SetUp() override {
        CoreUiTest::SetUp();
        // At scale 1 by 1 a window coordinate equals a screen pixel, so Mouse can pass its points
        // on unscaled.
        Input::SetWindowScale(1, 1);
    }
    // A mouse button event in screen pixels with y up, as the window sends it.
    void Mouse(Uint32 type, Vector2 p) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(p.x);
        // SDL counts y from the top and the tests count it from the bottom, so a point 850 up is
        // sent as the height minus 850.
        e.button.y = static_cast<int>(Screen::height() - p.y);
        Input::HandleSdlEvent(e);
    }
    MyButton* NewButton(Rect r) {
        GameObject* g = Box("Button", canvasObject, r);
        g->AddComponent<Image>();
        return g->AddComponent<MyButton>();
    }
    static float ScaleX(const MyButton* b) { return b->transform().localScale.x; }
};

TEST_F(PageWidgetsTest, MyButtonShrinksWhileHeldAndStaysHittable) {
    MyButton* b = NewButton({400, 800, 200, 100});
    // Starts away from 1, so the check after 0.2 s shows that the button itself moved to full
    // size.
    b->transform().localScale = {1.3f, 1.3f, 1.f};
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    StepSeconds(0.2f);
    // A new button settles to its original scale.
    EXPECT_NEAR(ScaleX(b), 1.f, 1e-4f);

    const Vector2 centre{500, 850};
    Mouse(SDL_MOUSEBUTTONDOWN, centre);
    // 0.2 s is well past the 0.12 s transition, so the shrink has reached its end value.
    StepSeconds(0.2f);
    EXPECT_TRUE(b->_pressed);
    EXPECT_NEAR(ScaleX(b), 0.8f, 1e-4f);
    EXPECT_NEAR(b->transform().localScale.y, 0.8f, 1e-4f);
    EXPECT_EQ(b->transform().localScale.z, 1.f);
    // Shrunk, the button is still under its centre and nowhere else.
    EXPECT_TRUE(Rt(b->gameObject())->ContainsScreenPoint(centre));
    EXPECT_EQ(ui.events().Raycast(centre).gameObject.Get(), b->gameObject());
    EXPECT_NE(ui.events().Raycast({100, 100}).gameObject.Get(), b->gameObject());

    Mouse(SDL_MOUSEBUTTONUP, centre);
    Step();
    EXPECT_FALSE(b->_pressed);
    EXPECT_EQ(clicks, 1);
    StepSeconds(0.2f);
    EXPECT_NEAR(ScaleX(b), 1.f, 1e-4f);

    // A second tap after the full cycle lands too.
    Mouse(SDL_MOUSEBUTTONDOWN, centre);
    Step();
    Mouse(SDL_MOUSEBUTTONUP, centre);
    StepSeconds(0.2f);
    EXPECT_EQ(clicks, 2);
}

TEST_F(PageWidgetsTest, MyButtonQuickReleaseGrowsFromTheScaleReached) {
    MyButton* b = NewButton({400, 800, 200, 100});
    StepSeconds(0.2f);
    PointerEventData e;
    b->OnPointerDown(e);
    Step(3);  // 0.05 s of the 0.12 s shrink
    float reached = ScaleX(b);
    // The shrink is linear from 1 to 0.8: 0.05 / 0.12 of the way takes off 0.0833 and leaves
    // 0.9167.
    EXPECT_NEAR(reached, 1.f - 0.2f * 0.05f / 0.12f, 1e-3f);
    b->OnPointerUp(e);
    // The release starts from the scale on screen; starting from 0.8 would make the button jump
    // smaller before it grows.
    EXPECT_NEAR(b->fromScale.x, reached, 1e-6f);
    EXPECT_EQ(b->toScale, Vector2(1.f, 1.f));
    std::vector<float> seen;
    for (int i = 0; i < 10; ++i) {
        Step();
        seen.push_back(ScaleX(b));
    }
    // Never back down towards 0.8: each frame grows from where the press left it.
    float last = reached;
    for (float s : seen) {
        // The slack lets equal values pass once the button has reached 1 and stops growing.
        EXPECT_GT(s, last - 1e-6f);
        last = s;
    }
    // The way back takes the full 0.12 s however short it is, so the first frame covers 1/7.2 of
    // the remaining 0.0833 and lands near 0.9282.
    EXPECT_NEAR(seen.front(), reached + (1.f - reached) / 0.12f / 60.f, 1e-3f);
    EXPECT_NEAR(seen.back(), 1.f, 1e-4f);
}

TEST_F(PageWidgetsTest, MyButtonPressedAndReleasedInOneFrameStaysFullSize) {
    MyButton* b = NewButton({400, 800, 200, 100});
    StepSeconds(0.2f);
    // Both handlers run before the next frame does.
    PointerEventData e;
    b->OnPointerDown(e);
    b->OnPointerUp(e);
    // Twelve frames are 0.2 s, long enough for a leftover shrink to show if the release had not
    // replaced it.
    for (int i = 0; i < 12; ++i) {
        Step();
        EXPECT_NEAR(ScaleX(b), 1.f, 1e-4f) << "frame " << i;
        EXPECT_EQ(b->transform().localScale.z, 1.f);
    }
    EXPECT_FALSE(b->_pressed);
    EXPECT_TRUE(b->_transitionFinished);
}

TEST_F(PageWidgetsTest, MyButtonHiddenWhilePressedComesBackFullSize) {
    MyButton* b = NewButton({400, 800, 200, 100});
    PointerEventData e;
    b->OnPointerDown(e);
    StepSeconds(0.2f);
    ASSERT_NEAR(ScaleX(b), 0.8f, 1e-4f);
    b->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    // One frame of ordinary growth from 0.8 would reach only about 0.828, so full size here means
    // the hide and show reset the scale without a transition.
    Step();
    EXPECT_FALSE(b->_pressed);
    EXPECT_NEAR(ScaleX(b), 1.f, 1e-4f);
}

TEST_F(PageWidgetsTest, MyButtonWithoutDurationJumps) {
    MyButton* b = NewButton({400, 800, 200, 100});
    // With no duration, the first frame after each handler must already show the end value.
    b->duration = 0.f;
    PointerEventData e;
    b->OnPointerDown(e);
    Step();
    EXPECT_NEAR(ScaleX(b), 0.8f, 1e-6f);
    b->OnPointerUp(e);
    Step();
    EXPECT_NEAR(ScaleX(b), 1.f, 1e-6f);
}

TEST_F(PageWidgetsTest, PercentMarginPlacesAlongTheAnchors) {
    GameObject* bar = Box("Bar", canvasObject, {100, 100, 800, 40});
    GameObject* from = Box("Start", bar, {0, 0, 1, 1});
    GameObject* to = Box("End", bar, {0, 0, 1, 1});
    // The anchors' y values differ from each other and from the marker's 42, so a widget that
    // copied or blended y would fail below.
    from->transform().localPosition = {-300, 5, 0};
    to->transform().localPosition = {500, 9, 0};
    GameObject* marker = GameObject::Create("Marker", bar);
    marker->transform().localPosition = {0, 42, 7};
    auto* pm = marker->AddComponent<PercentMargin>();
    pm->start = from;
    pm->end = to;
    pm->percent = 0.5f;
    Step();  // the first frame applies the stored percent
    EXPECT_NEAR(marker->transform().localPosition.x, 100, 1e-4f);

    struct Case {
        float p, x;
    };
    // The anchors are 800 apart, so 0.25 gives -300 + 200 = -100. Outside 0 to 1 the marker stops
    // at the nearer anchor, while percent keeps the value it was given.
    for (Case c : {Case{-0.5f, -300}, Case{0, -300}, Case{0.25f, -100}, Case{1, 500}, Case{1.5f, 500}}) {
        pm->UpdatePercent(c.p);
        EXPECT_EQ(pm->percent, c.p);
        EXPECT_NEAR(marker->transform().localPosition.x, c.x, 1e-4f) << "p = " << c.p;
        EXPECT_EQ(marker->transform().localPosition.y, 42) << "p = " << c.p;
        EXPECT_EQ(marker->transform().localPosition.z, 7) << "p = " << c.p;
    }

    // An anchor gone: the marker stays put.
    GameObject::DestroyImmediate(to);
    // The last case left the marker at 500; with both anchors present, 0 would take it to -300.
    pm->UpdatePercent(0.f);
    EXPECT_NEAR(marker->transform().localPosition.x, 500, 1e-4f);
}

TEST_F(PageWidgetsTest, RectTransformExtensionsMoveOneEdgeInwards) {
    GameObject* parent = Box("Parent", canvasObject, {0, 0, 1000, 1000});
    namespace X = RectTransformExtensions;
    struct Case {
        const char* name;
        void (*op)(RectTransform*, float);
        float v;
        Rect expected;  // from offsets 10 left, 20 bottom, 30 right, 40 top
    };
    // The parent is 1000 square, so an untouched child is {10, 20, 960, 940}. Set replaces an
    // inset and Add increases it: SetTop 100 leaves a height of 1000 - 20 - 100 = 880, AddTop 100
    // makes the inset 140 and leaves 840, and AddTop -25 cuts it to 15 and leaves 965.
    const Case cases[] = {
        {"SetLeft", X::SetLeft, 100, {100, 20, 870, 940}},       {"SetRight", X::SetRight, 100, {10, 20, 890, 940}},
        {"SetTop", X::SetTop, 100, {10, 20, 960, 880}},          {"AddTop", X::AddTop, 100, {10, 20, 960, 840}},
        {"AddTop negative", X::AddTop, -25, {10, 20, 960, 965}}, {"SetBottom", X::SetBottom, 100, {10, 100, 960, 860}},
        {"AddBottom", X::AddBottom, 100, {10, 120, 960, 840}},   {"SetPadding", X::SetPadding, 30, {30, 30, 940, 940}},
    };
    for (const Case& c : cases) {
        // Each case gets a new child, since the operations change its offsets and would build on
        // one another. The right and top insets are negative because those offsets count from the
        // parent's far corner.
        GameObject* g = CreateUIObject(c.name, parent, {0, 0}, {1, 1}, {10, 20}, {-30, -40});
        c.op(Rt(g), c.v);
        Rect r = Rt(g)->WorldRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << c.name;
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f) << c.name;
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f) << c.name;
    }
}

TEST_F(PageWidgetsTest, UpdateColorSwitchesTheLabel) {
    GameObject* g = Box("Label", canvasObject, {0, 0, 300, 60});
    auto* text = g->AddComponent<Text>();
    auto* uc = g->AddComponent<UpdateColor>();
    uc->enableColor = {0.1f, 0.2f, 0.3f, 1.f};
    uc->disableColor = {0.7f, 0.7f, 0.7f, 0.5f};
    uc->SetColor(false);
    EXPECT_EQ(text->color(), uc->disableColor);
    uc->SetColor(true);
    EXPECT_EQ(text->color(), uc->enableColor);

    // Without a label it does nothing.
    GameObject* bare = Box("Bare", canvasObject, {0, 0, 10, 10});
    // There is no colour to compare here; the call only has to return.
    bare->AddComponent<UpdateColor>()->SetColor(true);
}

}  // namespace
