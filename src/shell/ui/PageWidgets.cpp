/*
 * Implements small widgets that share no state with each other. The button turns press and release
 * into a scale animation: pointer events set the start and target scales and reset the clock, and
 * OnFrame moves between them until the transition is finished. The marker places itself between
 * two anchors, the rectangle helpers turn inward margins into offsets, and the last widget
 * recolours a label.
 */
#include "shell/ui/PageWidgets.h"

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace glintwork {

using glint::Vector2;
using glint::Vector3;

// ---------------------------------------------------------------- MyButton

void MyButton::OnPointerDown(glint::PointerEventData& e) {
    Button::OnPointerDown(e);
    _pressed = true;
    UpdateState();
}

void MyButton::OnPointerUp(glint::PointerEventData& e) {
    Button::OnPointerUp(e);
    _pressed = false;
    UpdateState();
}

void MyButton::OnDisabled() {
    Button::OnDisabled();
    // A page hidden under a finger never sends the release; no frames run while hidden, so the
    // button would come back shrunk.
    if (_pressed) {
        _pressed = false;
        transform().localScale = {originalScale.x, originalScale.y, 1.f};
        // Marks the animation as done, or OnFrame would carry on with the interrupted one when the
        // button is shown again.
        _transitionFinished = true;
    }
}

void MyButton::UpdateState() {
    if (_pressed)
        ZoomUp();
    else
        ZoomBack();
}

// Despite the name, the target is smaller with the default zoomScale: 0.8 of the original scale. A
// press starts from originalScale, while ZoomBack starts from the current scale.
void MyButton::ZoomUp() {
    fromScale = originalScale;
    toScale = originalScale * zoomScale;
    time = 0.f;
    _transitionFinished = false;
}

void MyButton::ZoomBack() {
    const Vector3& s = transform().localScale;
    fromScale = {s.x, s.y};
    toScale = originalScale;
    time = 0.f;
    _transitionFinished = false;
}

void MyButton::OnFrame() {
    if (_transitionFinished)
        return;
    glint::Engine* e = gameObject()->engine();
    time += e ? e->time().deltaTime : 0.f;
    // A duration of zero or less finishes in one frame and avoids the division. With the defaults,
    // 0.06 s into a press t is 0.5 and the scale is 0.9.
    float t = duration <= 0.f ? 1.f : std::clamp(time / duration, 0.f, 1.f);
    Vector2 s = fromScale + (toScale - fromScale) * t;
    // Depth stays 1: a flat scale makes the matrix singular and the button could not be hit.
    transform().localScale = {s.x, s.y, 1.f};
    if (t >= 1.f)
        _transitionFinished = true;
}

// ---------------------------------------------------------------- PercentMargin

void PercentMargin::UpdatePercent(float p) {
    // Stored before the anchors are checked, so a value given too early is still applied by
    // OnStarted. It is stored as given; only the position is clamped.
    percent = p;
    glint::GameObject* a = start.Get();
    glint::GameObject* b = end.Get();
    if (!a || !b)
        return;
    float ax = a->transform().localPosition.x;
    float bx = b->transform().localPosition.x;
    Vector3 pos = transform().localPosition;
    // Anchors at -100 and 300 with p 0.25 give x 0. The three local positions are comparable only
    // if the objects share a parent space.
    pos.x = ax + (bx - ax) * std::clamp(p, 0.f, 1.f);
    transform().localPosition = pos;
}

// ---------------------------------------------------------------- RectTransformExtensions

namespace RectTransformExtensions {

void SetLeft(glint::RectTransform* rt, float v) {
    Vector2 m = rt->offsetMin();
    rt->SetOffsetMin({v, m.y});
}

// The upper offsets grow outwards, so an inward margin is negated: 20 is stored as -20. The lower
// offsets used by SetLeft and SetBottom need no sign change.
void SetRight(glint::RectTransform* rt, float v) {
    Vector2 m = rt->offsetMax();
    rt->SetOffsetMax({-v, m.y});
}

void SetTop(glint::RectTransform* rt, float v) {
    Vector2 m = rt->offsetMax();
    rt->SetOffsetMax({m.x, -v});
}

// Adds to the present margin: an offset of -10 with v 5 becomes -15, a margin of 15.
void AddTop(glint::RectTransform* rt, float v) {
    Vector2 m = rt->offsetMax();
    rt->SetOffsetMax({m.x, m.y - v});
}

void SetBottom(glint::RectTransform* rt, float v) {
    Vector2 m = rt->offsetMin();
    rt->SetOffsetMin({m.x, v});
}

void AddBottom(glint::RectTransform* rt, float v) {
    Vector2 m = rt->offsetMin();
    rt->SetOffsetMin({m.x, m.y + v});
}

// Each call rewrites one coordinate and reads the other back, so the four can be chained in any
// order. rt must not be null.
void SetPadding(glint::RectTransform* rt, float v) {
    SetLeft(rt, v);
    SetRight(rt, v);
    SetTop(rt, v);
    SetBottom(rt, v);
}

}  // namespace RectTransformExtensions

// ---------------------------------------------------------------- UpdateColor

void UpdateColor::SetColor(bool enable) {
    // An object without a text label is left alone.
    if (auto* label = GetComponent<glint::Text>())
        label->SetColor(enable ? enableColor : disableColor);
}

}  // namespace glintwork
