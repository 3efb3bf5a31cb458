/*
 * Sends hand-made pointer events to the scroll views and checks the content position and the
 * velocity they leave. The fixture builds a 200x300 view over a 1000 px column, where a larger
 * content y means scrolled further down. FastScrollRect is tested for its drag factor and edge
 * stretch, AutoVelocityScrollRect for its release velocity and for passing drags to a parent. Time
 * passes only when a test steps the engine, so the time between two drag events is chosen exactly.
 */
#include "core/ui/ScrollViews.h"

#include "CoreUiSupport.h"

#include <cmath>

namespace glintwork::testing {
namespace {

using glint::PointerEventData;
using glint::Vector2;

class ScrollViewsTest : public CoreUiTest {
protected:
    // A 200x300 viewport at (100, 100) over a 1000 px tall column, top aligned.
    template <class S>
    S* Make() {
        // The content is anchored and pivoted at its top, so y = 0 shows the top and y = 1000 -
        // 300 = 700 the bottom. Starting positions such as 200 or 400 leave room before the
        // elastic edge comes into play.
        glint::GameObject* view = Box("Scroll", canvasObject, {100, 100, 200, 300});
        auto* scroll = view->AddComponent<S>();
        glint::GameObject* c = glint::CreateUIObject("Content", view);
        content = Rt(c);
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 1000});
        content->SetAnchoredPosition({0, 0});
        // The content member is overwritten by each call, so a test that builds two views must
        // keep the first pointer itself.
        scroll->content = content;
        scroll->horizontal = false;
        Step();
        return scroll;
    }
    PointerEventData At(Vector2 p, Vector2 delta = {0, 0}) {
        PointerEventData e;
        e.position = p;
        e.delta = delta;
        return e;
    }
    glint::RectTransform* content = nullptr;
};

TEST_F(ScrollViewsTest, ScrollFactorScalesTheDrag) {
    auto* scroll = Make<FastScrollRect>();
    EXPECT_EQ(scroll->scrollFactor(), 1.f);
    for (float factor : {1.f, 2.f, 0.f}) {
        // Position and velocity are reset for each factor so the cases do not add up: 50 px of
        // drag end at 250, 300 and 200.
        content->SetAnchoredPosition({0, 200});
        scroll->StopMovement();
        scroll->SetScrollFactor(factor);
        auto e = At({200, 200});
        scroll->OnBeginDrag(e);
        e = At({200, 250}, {0, 50});
        scroll->OnDrag(e);
        EXPECT_NEAR(content->anchoredPosition().y, 200 + 50 * factor, 1e-3f) << factor;
        scroll->OnEndDrag(e);
    }
    // Frozen dragging leaves the wheel working.
    auto wheel = At({200, 200});
    wheel.scrollDelta = {0, -30};
    // The factor is still 0 from the last pass of the loop, yet the wheel moves the content by its
    // full 30.
    scroll->OnScroll(wheel);
    EXPECT_NEAR(content->anchoredPosition().y, 230, 1e-3f);
}

TEST_F(ScrollViewsTest, ElasticDragPastTheEdgeStretchesLikeRubber) {
    auto* scroll = Make<FastScrollRect>();
    auto e = At({200, 300});
    scroll->OnBeginDrag(e);
    e = At({200, 0}, {0, -300});  // the top edge dragged down by one view height
    scroll->OnDrag(e);
    // For an overshoot of one view height the rubber formula gives (1 - 1 / (0.55 + 1)) * 300,
    // about 106.5 px instead of 300.
    EXPECT_NEAR(content->anchoredPosition().y, -(1.f - 1.f / 1.55f) * 300.f, 0.01f);
    scroll->OnEndDrag(e);
}

TEST_F(ScrollViewsTest, ReleaseVelocityFromTheLastDirectionChange) {
    struct Case {
        const char* what;
        double seconds;
        float dy;
        float velocity;
    };
    // Velocity is twice distance over time, limited to 18000 either way: 2 * 300 / 0.05 = 12000,
    // while 2 * 300 / 0.02 = 30000 is cut to 18000.
    for (const Case& c : {Case{"a flick of 300 px in 0.05 s", 0.05, 300.f, 12000.f},
                          Case{"the same in 0.02 s is clamped", 0.02, 300.f, 18000.f},
                          Case{"downwards is clamped too", 0.01, -300.f, -18000.f}}) {
        auto* scroll = Make<AutoVelocityScrollRect>();
        content->SetAnchoredPosition({0, 400});
        auto e = At({200, 200});
        scroll->OnBeginDrag(e);
        // Against the flick first, then the reversal the velocity is measured from.
        float sign = c.dy > 0 ? 1.f : -1.f;
        e = At({200, 200 - 50 * sign}, {0, -50 * sign});
        scroll->OnDrag(e);
        // This slow stretch lies before the reversal. If it were counted, the measured time would
        // be far longer and the velocity much lower than expected.
        engine.Step(0.1);
        e = At({200, 200 - 40 * sign}, {0, 10 * sign});
        scroll->OnDrag(e);
        // lastForward is 1 for upward, 0 for downward and -1 once the drag has ended.
        EXPECT_EQ(scroll->lastForward(), c.dy > 0 ? 1 : 0) << c.what;
        engine.Step(c.seconds);
        e = At({200, 200 - 40 * sign + c.dy}, {0, c.dy});
        scroll->OnDrag(e);
        scroll->OnEndDrag(e);
        EXPECT_NEAR(scroll->velocity().y, c.velocity, std::fabs(c.velocity) * 1e-3f) << c.what;
        EXPECT_EQ(scroll->lastForward(), -1);
        glint::GameObject::DestroyImmediate(scroll->gameObject());
    }
}

TEST_F(ScrollViewsTest, ZeroTimeStepGivesNoVelocity) {
    auto* scroll = Make<AutoVelocityScrollRect>();
    content->SetAnchoredPosition({0, 400});
    // An earlier velocity that the release must replace with zero rather than keep.
    scroll->SetVelocity({0, 500});
    auto e = At({200, 200});
    scroll->OnBeginDrag(e);
    e = At({200, 260}, {0, 60});
    scroll->OnDrag(e);
    // Dividing by a zero time would give infinity or NaN, and a NaN velocity would spread to the
    // content position in the steps that follow.
    scroll->OnEndDrag(e);  // same frame: dt = 0
    EXPECT_EQ(scroll->velocity(), Vector2(0.f));
    EXPECT_FALSE(std::isnan(content->anchoredPosition().y));
    Step(5);
    EXPECT_FALSE(std::isnan(content->anchoredPosition().y));

    // A sideways drag measures from its own first step, not from an earlier drag.
    scroll->horizontal = true;
    e = At({200, 200});
    scroll->OnBeginDrag(e);
    e = At({210, 200}, {10, 0});
    scroll->OnDrag(e);
    engine.Step(0.1);
    e = At({260, 200}, {50, 0});
    scroll->OnDrag(e);
    scroll->OnEndDrag(e);
    // The first sideways event of 10 px starts the measurement, so only the 50 px after it count:
    // 2 * 50 / 0.1 = 1000.
    EXPECT_NEAR(scroll->velocity().x, 2 * 50 / 0.1f, 1.f);
    EXPECT_EQ(scroll->velocity().y, 0.f);
}

TEST_F(ScrollViewsTest, HandsDragsToTheParentWhileAsked) {
    auto* outer = Make<glint::ScrollRect>();
    glint::RectTransform* outerContent = content;
    auto* inner = Make<AutoVelocityScrollRect>();
    glint::RectTransform* innerContent = content;
    outerContent->SetAnchoredPosition({0, 100});
    inner->_parentScroll = outer;
    inner->_draggingParent = true;
    auto e = At({200, 200});
    // The outer view needs its own begin event, since the inner one is handed just the drag and
    // the end here.
    outer->OnBeginDrag(e);
    e = At({200, 240}, {0, 40});
    inner->OnDrag(e);
    EXPECT_NEAR(outerContent->anchoredPosition().y, 140, 1e-3f);
    EXPECT_NEAR(innerContent->anchoredPosition().y, 0, 1e-3f);
    // Ending the drag on the inner view also ends it on the outer one and clears the flag, so the
    // next drag is the inner view's own again.
    inner->OnEndDrag(e);
    EXPECT_FALSE(inner->_draggingParent);
    EXPECT_FALSE(outer->dragging());
}

}  // namespace
}  // namespace glintwork::testing
