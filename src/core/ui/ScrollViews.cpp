/*
 * Replaces the drag steps of the standard scroll view. AutoVelocityScrollRect sets a measuring
 * point at a drag's first event and at each vertical turn, and OnEndDrag derives the release
 * velocity from the way and time since then.
 */
#include "core/ui/ScrollViews.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace glintwork {

using glint::PointerEventData;
using glint::Vector2;

glint::Vector2 FastScrollRect::DragDelta(glint::Vector2 pointerDelta) const {
    return pointerDelta * m_ScrollFactor;
}

float AutoVelocityScrollRect::Now() const {
    glint::Engine* e = gameObject() ? gameObject()->engine() : nullptr;
    return e ? e->time().time : 0.f;
}

void AutoVelocityScrollRect::OnDrag(PointerEventData& e) {
    if (_draggingParent) {
        if (auto* parent = _parentScroll.Get())
            parent->OnDrag(e);
        return;
    }
    // A purely horizontal move gives -1 and keeps the measuring point, unless the drag has none
    // yet.
    int forward = e.delta.y > 0 ? 1 : e.delta.y < 0 ? 0 : -1;
    if ((forward != -1 && forward != _lastForward) || !_anchored) {
        if (forward != -1)
            _lastForward = forward;
        _lastTime = Now();
        _lastPos = {e.position.x, e.position.y, 0.f};
        _anchored = true;
    }
    ScrollRect::OnDrag(e);
}

void AutoVelocityScrollRect::OnEndDrag(PointerEventData& e) {
    if (_draggingParent && _parentScroll) {
        _draggingParent = false;
        _parentScroll->OnEndDrag(e);
        return;
    }
    _lastForward = -1;
    float dt = Now() - _lastTime;
    Vector2 v(0.f);
    // No time since the measuring point: no velocity, rather than a division by zero.
    if (_anchored && dt > 0.f) {
        // Comes to 2 * distance / dt, the end speed of an even acceleration from rest: 300 px in
        // 0.5 s gives 1200 px/s.
        v.x = dt * (2.f * (e.position.x - _lastPos.x) / (dt * dt));
        v.y = dt * (2.f * (e.position.y - _lastPos.y) / (dt * dt));
        v.y = std::clamp(v.y, -MAX_VERTICAL_VELOCITY, MAX_VERTICAL_VELOCITY);
    }
    _anchored = false;
    SetVelocity(v);
    ScrollRect::OnEndDrag(e);
}

}  // namespace glintwork
