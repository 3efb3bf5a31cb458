/*
 * Moves a content rectangle behind a view by drag, wheel, inertia and scrollbars. UpdateBounds
 * expresses view and content in the view's local space, and the other methods compute from those
 * two boxes, so it has to run again after anything moves. Input handlers set the content position
 * directly; OnLateFrame then applies spring-back and inertia, estimates velocity during a drag,
 * and updates the bars and listeners if something changed since the last recorded state.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Engine.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace glint {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    // Approximates e to the power -x without calling exp: for x = 0.2 it gives about 0.819. Being
    // a function of dt, it keeps the damping stable when frame times vary.
    float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float goal = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed. The target is then moved to match the shortened
    // distance, while goal keeps the real one for the overshoot test.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    float out = target + (change + temp) * k;
    // Never overshoot the goal.
    if ((goal - current > 0.f) == (out > goal)) {
        out = goal;
        velocity = dt > 0 ? (out - goal) / dt : 0.f;
    }
    return out;
}

RectTransform* ScrollRect::viewRect() const {
    return viewport ? viewport.Get() : RectTransform::Of(gameObject());
}

// The old bar's listener is removed first, or that bar would go on moving the content. The new
// listener holds a reference that it tests before use, so it does nothing once this object is
// gone. Passing null only detaches.
void ScrollRect::SetHorizontalScrollbar(Scrollbar* s) {
    if (Scrollbar* old = hbar_.Get())
        old->onValueChanged.RemoveListener(hbarListener_);
    hbar_ = Ref<Scrollbar>(s);
    Ref<ScrollRect> self(this);
    if (s)
        hbarListener_ = s->onValueChanged.AddListener([self](float v) {
            if (self)
                self->SetNormalizedPosition(v, 0);
        });
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* s) {
    if (Scrollbar* old = vbar_.Get())
        old->onValueChanged.RemoveListener(vbarListener_);
    vbar_ = Ref<Scrollbar>(s);
    Ref<ScrollRect> self(this);
    if (s)
        vbarListener_ = s->onValueChanged.AddListener([self](float v) {
            if (self)
                self->SetNormalizedPosition(v, 1);
        });
}

Scrollbar* ScrollRect::horizontalScrollbar() const {
    return hbar_.Get();
}
Scrollbar* ScrollRect::verticalScrollbar() const {
    return vbar_.Get();
}

void ScrollRect::OnDestroyed() {
    if (Scrollbar* b = hbar_.Get())
        b->onValueChanged.RemoveListener(hbarListener_);
    if (Scrollbar* b = vbar_.Get())
        b->onValueChanged.RemoveListener(vbarListener_);
}

void ScrollRect::OnEnabled() {
    // The next late frame then updates the bars and records the state without invoking
    // onValueChanged.
    hasPrev_ = false;
}

void ScrollRect::OnDisabled() {
    // A drag cut off by disabling may never get its end event, and a dragging_ left true would
    // hold back inertia and spring-back.
    dragging_ = false;
    scrolling_ = false;
    velocity_ = Vector2(0.f);
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    if (!view)
        return;
    Rect vr = view->rect();
    viewBounds_ = {{vr.x, vr.y}, {vr.xMax(), vr.yMax()}};
    if (!content) {
        contentBounds_ = {};
        return;
    }
    auto corners = content->GetWorldCorners();
    Matrix4x4 toView = view->WorldToLocalMatrix();
    Vector2 mn(std::numeric_limits<float>::max()), mx(std::numeric_limits<float>::lowest());
    // Taking the minimum and maximum over all four transformed corners gives an enclosing box even
    // when the content is scaled or rotated relative to the view.
    for (auto& c : corners) {
        Vector3 p = Vector3(toView * Vector4(c, 1.f));
        mn = glm::min(mn, Vector2(p));
        mx = glm::max(mx, Vector2(p));
    }
    contentBounds_ = {mn, mx};
    // Content smaller than the view behaves as if it were the view's size, grown around its pivot.
    Vector2 excess = viewBounds_.size() - contentBounds_.size();
    Vector2 pv = content->pivot();
    for (int a = 0; a < 2; ++a) {
        // With a view 300 high, content 100 high and a pivot y of 1, the lower edge drops by 200
        // and the top stays, so short content rests against the top and has nothing hidden.
        if (excess[a] > 0) {
            contentBounds_.min[a] -= excess[a] * pv[a];
            contentBounds_.max[a] += excess[a] * (1.f - pv[a]);
        }
    }
}

// Returns the shift that would bring the content back to cover the view after moving it by delta.
// If the view spans 0 to 300 and the content -500 to 300, a delta of -50 in y leaves a gap of 50
// at the top, so the result is +50. Gaps up to 0.001 count as none, which absorbs rounding.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset(0.f);
    if (movementType == MovementType::Unrestricted)
        return offset;
    Vector2 mn = contentBounds_.min + delta, mx = contentBounds_.max + delta;
    if (horizontal) {
        float minOff = viewBounds_.min.x - mn.x, maxOff = viewBounds_.max.x - mx.x;
        if (minOff < -0.001f)
            offset.x = minOff;
        else if (maxOff > 0.001f)
            offset.x = maxOff;
    }
    if (vertical) {
        float minOff = viewBounds_.min.y - mn.y, maxOff = viewBounds_.max.y - mx.y;
        if (maxOff > 0.001f)
            offset.y = maxOff;
        else if (minOff < -0.001f)
            offset.y = minOff;
    }
    return offset;
}

float ScrollRect::RubberDelta(float over, float viewSize) {
    if (viewSize <= 0)
        return 0.f;
    float s = over > 0 ? 1.f : over < 0 ? -1.f : 0.f;
    // Resistance grows with distance and the result stays below viewSize: 100 past the edge of a
    // 300 view shows as about 46.
    return (1.f - 1.f / (std::fabs(over) * 0.55f / viewSize + 1.f)) * viewSize * s;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    if (!content)
        return;
    Vector2 cur = content->anchoredPosition();
    if (!horizontal)
        p.x = cur.x;
    if (!vertical)
        p.y = cur.y;
    Vector2 d = p - cur;
    // Moves shorter than about 0.00001 are dropped; for real ones the bounds are refreshed at
    // once, because callers go on to use them.
    if (glm::dot(d, d) > 1e-10f) {
        content->SetAnchoredPosition(p);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = Vector2(0.f);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!IsActive())
        return;
    UpdateBounds();
    pointerStartLocal_ = Vector2(0.f);
    viewRect()->ScreenPointToLocalPoint(e.position, pointerStartLocal_);
    // The drag is measured from this fixed start rather than summed up per event, so content held
    // at an edge follows the pointer again only once it has come back as far as it went past.
    contentStartPosition_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !IsActive())
        return;
    Vector2 local;
    if (!viewRect()->ScreenPointToLocalPoint(e.position, local))
        return;
    UpdateBounds();
    Vector2 position = contentStartPosition_ + DragDelta(local - pointerStartLocal_);
    // contentBounds_ describes the content where it stands now, so the wanted position is passed
    // as a difference from the current one.
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    // This puts the content exactly on the edge. Elastic movement then lets it out again by the
    // damped amount, so a pull of 100 past the edge shows as about 46 in a 300 view.
    position += offset;
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0)
            position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0)
            position.y -= RubberDelta(offset.y, viewBounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActive())
        return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    // Wheel up shows what is above: the content moves down.
    delta.y *= -1.f;
    // With a single scroll axis the stronger wheel direction drives it, so a sideways swipe also
    // scrolls a vertical view: (3, -1) becomes (0, 3).
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0;
    }
    if (e.IsScrolling())
        scrolling_ = true;
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Only clamped movement is corrected here; elastic content may pass the edge and is pulled
    // back by OnLateFrame.
    if (movementType == MovementType::Clamped)
        position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::OnLateFrame() {
    if (!content)
        return;
    UpdateBounds();
    Engine* eng = gameObject()->engine();
    float dt = eng ? eng->time().unscaledDeltaTime : 0.f;
    Vector2 offset = CalculateOffset(Vector2(0.f));
    if (dt > 0 && !dragging_ && (offset != Vector2(0.f) || velocity_ != Vector2(0.f))) {
        Vector2 position = content->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                float speed = velocity_[a];
                // Recent wheel input triples the smoothing time, so the spring does not fight the
                // wheel. The flag is cleared at the end of the frame.
                float smooth = scrolling_ ? elasticity * 3.f : elasticity;
                position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, smooth,
                                         std::numeric_limits<float>::infinity(), dt);
                if (std::fabs(speed) < 1.f)
                    speed = 0.f;
                velocity_[a] = speed;
            } else if (inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.25, half a second leaves half the speed. Decay alone would never reach
                // zero, so speeds below 1 are cut off.
                velocity_[a] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[a]) < 1.f)
                    velocity_[a] = 0.f;
                position[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0.f;
            }
        }
        if (movementType == MovementType::Clamped) {
            offset = CalculateOffset(position - content->anchoredPosition());
            position += offset;
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        Vector2 nv = (content->anchoredPosition() - prevPosition_) / dt;
        // Blends towards the speed measured this frame, by a fifth of the gap at dt = 0.02, so a
        // release carries a smoothed flick. A pointer held still lets the value fall. It must run
        // before UpdatePrevData overwrites prevPosition_.
        velocity_ = velocity_ + (nv - velocity_) * std::min(1.f, dt * 10.f);
    }
    if (!hasPrev_ || viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ ||
        content->anchoredPosition() != prevPosition_) {
        UpdateScrollbars(offset);
        if (hasPrev_)
            onValueChanged.Invoke(normalizedPosition());
        UpdatePrevData();
    }
    scrolling_ = false;
}

void ScrollRect::UpdatePrevData() {
    prevPosition_ = content ? content->anchoredPosition() : Vector2(0.f);
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrev_ = true;
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
    for (int a = 0; a < 2; ++a) {
        Scrollbar* bar = a ? vbar_.Get() : hbar_.Get();
        if (!bar)
            continue;
        float cs = contentBounds_.size()[a], vs = viewBounds_.size()[a];
        auto vis = a ? verticalScrollbarVisibility : horizontalScrollbarVisibility;
        if (vis != ScrollbarVisibility::Permanent) {
            bool needed = cs > vs + 0.01f;
            if (bar->gameObject()->activeSelf() != needed)
                bar->gameObject()->SetActive(needed);
        }
        // The handle shows the visible share and shrinks on overscroll: a view of 300 over 1200
        // gives 0.25, and 60 past the edge gives 0.2.
        bar->SetSize(cs > 0 ? std::clamp((vs - std::fabs(offset[a])) / cs, 0.f, 1.f) : 1.f);
        // A notifying call would come back through the bar's listener into SetNormalizedPosition,
        // which can move the content and clear its velocity.
        bar->SetValueWithoutNotify(a ? verticalNormalizedPosition() : horizontalNormalizedPosition());
    }
}

float ScrollRect::horizontalNormalizedPosition() const {
    const_cast<ScrollRect*>(this)->UpdateBounds();
    float hidden = contentBounds_.size().x - viewBounds_.size().x;
    if (hidden <= 0)
        return viewBounds_.min.x > contentBounds_.min.x ? 1.f : 0.f;
    return (viewBounds_.min.x - contentBounds_.min.x) / hidden;
}

// Reads 0 with the bottom edges aligned and 1 with the top edges aligned, so a list at its start
// reads 1. Without hidden height it can only be 0 or 1.
float ScrollRect::verticalNormalizedPosition() const {
    const_cast<ScrollRect*>(this)->UpdateBounds();
    float hidden = contentBounds_.size().y - viewBounds_.size().y;
    if (hidden <= 0)
        return viewBounds_.min.y > contentBounds_.min.y ? 1.f : 0.f;
    return (viewBounds_.min.y - contentBounds_.min.y) / hidden;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    if (!content)
        return;
    UpdateBounds();
    float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    // Inverts the normalized position: with 900 hidden, a value of 0.5 wants the content's lower
    // edge 450 below the view's. The value is not clamped here, and shifts up to 0.01 are ignored
    // so that they leave the velocity alone.
    float wantMin = viewBounds_.min[axis] - value * hidden;
    float shift = wantMin - contentBounds_.min[axis];
    if (std::fabs(shift) > 0.01f) {
        Vector2 p = content->anchoredPosition();
        p[axis] += shift;
        content->SetAnchoredPosition(p);
        velocity_[axis] = 0.f;
        UpdateBounds();
    }
}

void ScrollRect::Rebuild() {
    UpdateBounds();
    UpdateScrollbars(CalculateOffset(Vector2(0.f)));
    // Recording the state here keeps the next late frame from reporting the same change to
    // listeners.
    UpdatePrevData();
}

}  // namespace glint
