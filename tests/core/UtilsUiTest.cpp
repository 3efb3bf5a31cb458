/*
 * Checks the interface helpers of Utils on live rect transforms, a camera, a layout group and a
 * skeleton animation. Geometry tests set up a rectangle, call one helper and compare corners,
 * offsets or sizes with values worked out by hand. Layout updates and animations take effect over
 * time, so those tests step the engine and look at the state before and after. Both fixtures build
 * on CoreTest, which provides that engine.
 */
#include "Fakes.h"

#include "core/Coroutines.h"
#include "core/UtilsAnimation.h"
#include "core/UtilsUi.h"

#include "engine/platform/SkeletonAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/input/Screen.h"

#include <cmath>

namespace glintwork::testing {
namespace {

using glint::GameObject;
using glint::RectTransform;
using glint::Vector2;
using glint::Vector3;

class UtilsUiTest : public CoreTest {
protected:
    RectTransform* Rect(const char* name, GameObject* parent = nullptr) {
        return RectTransform::Of(glint::CreateUIObject(name, parent));
    }
};

// Changing the pivot alone would shift the rectangle, so SetPivot has to move the position to make
// up for it. The uneven scale and the quarter turn are there to catch a correction computed in
// unscaled or unrotated units.
TEST_F(UtilsUiTest, SetPivotKeepsTheRectangleOnScreen) {
    RectTransform* parent = Rect("parent");
    RectTransform* rt = Rect("r", parent->gameObject());
    rt->SetSizeDelta({200, 100});
    rt->localScale = Vector3(2, 1, 1);
    rt->localRotation = glint::QuaternionFromEuler({0, 0, 90});
    auto before = rt->GetWorldCorners();
    Utils::SetPivot(rt, {0, 1});
    EXPECT_EQ(rt->pivot(), Vector2(0, 1));
    auto after = rt->GetWorldCorners();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-3) << i;
        EXPECT_NEAR(after[i].y, before[i].y, 1e-3) << i;
    }
}

// The target comes first and the source second. The anchors must be copied along with the rest,
// because a size delta of -10 means a width only relative to them.
TEST_F(UtilsUiTest, CopyTransformCopiesTheSecondOntoTheFirst) {
    RectTransform* a = Rect("a");
    RectTransform* b = Rect("b");
    b->SetAnchors({0, 0}, {1, 0.5f});
    b->SetAnchoredPosition({3, 4});
    b->SetSizeDelta({-10, 20});
    Utils::CopyTransform(a, b);
    EXPECT_EQ(a->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(a->anchorMax(), Vector2(1, 0.5f));
    EXPECT_EQ(a->anchoredPosition(), Vector2(3, 4));
    EXPECT_EQ(a->sizeDelta(), Vector2(-10, 20));
}

TEST_F(UtilsUiTest, PaddingBottomMovesOnlyTheLowerEdge) {
    RectTransform* parent = Rect("parent");
    parent->SetSizeDelta({400, 800});
    RectTransform* page = Rect("page", parent->gameObject());
    page->SetAnchors({0, 0}, {1, 1});
    page->SetOffsetMin({5, 0});
    page->SetOffsetMax({0, 0});
    // The page is stretched over its parent, so its height follows from the offsets: 800 - 150 =
    // 650. The left offset of 5 shares a vector with the bottom one and must survive.
    Utils::SetPaddingBottom(page, 150);
    EXPECT_EQ(page->offsetMin(), Vector2(5, 150));
    EXPECT_EQ(page->offsetMax(), Vector2(0, 0));
    EXPECT_NEAR(page->size().y, 650, 1e-3);
}

TEST_F(UtilsUiTest, OrthographicAndPerspectiveKeepTheFramingAtTheCameraHeight) {
    auto* cam = GameObject::Create("cam")->AddComponent<glint::Camera>();
    cam->transform().SetPosition({0, 10, 0});
    cam->orthographic = true;
    cam->orthographicSize = 10;
    // The camera's height serves as the viewing distance. Half the view is 10 units at distance
    // 10, so the field of view is 2 * atan(10 / 10) = 90 degrees.
    Utils::SwitchOrthPerspective(cam);
    EXPECT_FALSE(cam->orthographic);
    EXPECT_NEAR(cam->fieldOfView, 90.f, 1e-3);
    // Overwritten so that the 10 expected below has to be computed from the field of view and
    // cannot be a leftover.
    cam->orthographicSize = 1;
    Utils::SwitchOrthPerspective(cam);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_NEAR(cam->orthographicSize, 10.f, 1e-3);
}

TEST_F(UtilsUiTest, OffsetOutsideTheScreen) {
    glint::Screen::SetSize(400, 800);
    RectTransform* rt = Rect("r");
    rt->SetSizeDelta({100, 100});
    rt->SetPosition({380, 30, 0});  // centre: corners from 330 to 430, -20 to 80
    // The result is the move that brings the element back in: it sticks out 430 - 400 = 30 on the
    // right, hence -30, and 20 below the bottom, hence +20.
    Vector2 off = Utils::GetGUIElementOffset(rt);
    EXPECT_NEAR(off.x, -30.f, 1e-3);
    EXPECT_NEAR(off.y, 20.f, 1e-3);
}

TEST_F(UtilsUiTest, ScreenPositionIsTheWorldCentre) {
    RectTransform* rt = Rect("r");
    rt->SetSizeDelta({100, 50});
    rt->SetPivot({0, 0});
    rt->SetPosition({10, 20, 0});
    // With the pivot in the lower left corner the position is that corner, so the centre lies half
    // a size further: 10 + 50 and 20 + 25.
    Vector3 c = Utils::ScreenPosition(rt);
    EXPECT_NEAR(c.x, 60, 1e-3);
    EXPECT_NEAR(c.y, 45, 1e-3);
}

TEST_F(UtilsUiTest, ForceUpdateLaysTheGroupOutAfterTheLateSteps) {
    // ForceUpdate leaves its work for later, and this component carries it, so it has to be in the
    // scene first.
    GameObject::Create("Coroutines")->AddComponent<Coroutines>();
    // Counts the horizontal layout passes and then lets the real layout run.
    struct Probe : glint::HorizontalLayoutGroup {
        int* calls;
        void SetLayoutHorizontal() override {
            ++*calls;
            glint::HorizontalLayoutGroup::SetLayoutHorizontal();
        }
    };
    GameObject* go = glint::CreateUIObject("row");
    int calls = 0;
    auto* g = go->AddComponent<Probe>();
    // Set before the first step, since a layout pass writes through this pointer.
    g->calls = &calls;
    engine.Step();
    // Read after a step, so that the group's own first layout is not taken for the forced one.
    int base = calls;
    Utils::ForceUpdate(g);
    // Nothing is laid out during the call itself; the pass comes with the next step.
    EXPECT_EQ(calls, base);
    engine.Step();
    EXPECT_GT(calls, base);
    // A group gone before its turn is skipped.
    Utils::ForceUpdate(g);
    GameObject::DestroyImmediate(go);
    engine.Step();
}

}  // namespace
}  // namespace glintwork::testing

namespace glintwork::testing {
namespace {

class PlayTest : public CoreTest {
protected:
    // Builds a skeleton with one slot and one half-second animation, "pop", that fades the slot
    // in. The parse is checked with EXPECT because ASSERT returns without a value and cannot be
    // used in a function that returns a pointer.
    glint::SkeletonAnimation* Make() {
        auto parsed = glint::SkeletonData::FromJson(R"({"slots": [{"name": "s", "sprite": "s.png", "alpha": 1}],
            "animations": [{"name": "pop", "duration": 0.5,
                            "timelines": [{"slot": "s", "property": "alpha", "keys": [[0, 0], [0.5, 1]]}]}]})");
        EXPECT_TRUE(parsed.ok) << parsed.error;
        auto* go = glint::GameObject::Create("fx", nullptr, false);
        auto* a = go->AddComponent<glint::SkeletonAnimation>();
        a->SetData(parsed.data);
        return a;
    }
};

TEST_F(PlayTest, AOneShotHidesItsObjectAndCompletesOnce) {
    auto* a = Make();
    int done = 0;
    Utils::Play(
        a, "pop", [&] { ++done; }, false);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    // Long enough to pass the end of the half-second animation. After that the callback must have
    // run just once, the object is switched off and track 0 is empty.
    engine.Run(40);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->state().GetCurrent(0), nullptr);
}

TEST_F(PlayTest, ALoopNeverCompletesAndAnUnknownNameIsIgnored) {
    auto* a = Make();
    int done = 0;
    Utils::Play(
        a, "pop", [&] { ++done; }, true);
    engine.Run(90);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    // An unknown name neither throws nor runs the callback, so a caller waiting for completion
    // hears nothing.
    Utils::Play(
        a, "missing", [&] { ++done; }, false);
    engine.Run(5);
    EXPECT_EQ(done, 0);
}

}  // namespace
}  // namespace glintwork::testing
