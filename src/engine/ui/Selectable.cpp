/*
 * Turns pointer events into control state, then into visuals and callbacks. Pointer handlers in
 * the base set the pressed and hovered flags and call UpdateVisual, which derives the tint or
 * scale from those flags. Toggle, slider and scrollbar changes go through a Set method that drops
 * a value equal to the current one, updates the visuals and invokes onValueChanged last, if asked
 * to. Toggles and their group call each other: the group switches members off through Toggle::Set,
 * which asks the group whether another member is still on. Drags are measured in the local space
 * of a parent rectangle and converted to a fraction of its length.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace glint {

// ---------------------------------------------------------------- Selectable

void Selectable::OnCreated() {
    if (!targetGraphic)
        targetGraphic = GetComponent<Graphic>();
    restScale_ = transform().localScale;
    UpdateVisual();
}

// Switching off also ends a press in progress, so the control does not look pressed when switched
// on again. The hover flag is kept, because the pointer may still be over it.
void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    if (!on)
        pressed_ = false;
    UpdateVisual();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::AllowsInteraction(gameObject());
}

// Clears both flags so the control is not shown pressed or highlighted when it is enabled again.
// UpdateVisual then also undoes a press scale still applied.
void Selectable::OnDisabled() {
    pressed_ = false;
    hovered_ = false;
    UpdateVisual();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable())
        return;
    pressed_ = true;
    UpdateVisual();
}

// Not guarded by IsInteractable, unlike the press: a control that was blocked while held must
// still lose its pressed flag.
void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    UpdateVisual();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    UpdateVisual();
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    UpdateVisual();
}

// Recomputes the look from the current flags and can be called at any time; repeated calls with
// the same state give the same result.
void Selectable::UpdateVisual() {
    // The graphic may have been added after the control.
    if (!targetGraphic)
        targetGraphic = GetComponent<Graphic>();
    bool on = IsInteractable();
    if (transition == Transition::ColorTint && targetGraphic) {
        // Disabled wins over pressed, and pressed over hovered.
        Color c = !on        ? colors.disabledColor
                  : pressed_ ? colors.pressedColor
                  : hovered_ ? colors.highlightedColor
                             : colors.normalColor;
        float m = colors.colorMultiplier;
        // Only the upper end is limited: with a multiplier of 2, a channel of 0.4 becomes 0.8 and
        // one of 0.784 stops at 1.
        targetGraphic->SetTint(
            {std::min(1.f, c.r * m), std::min(1.f, c.g * m), std::min(1.f, c.b * m), std::min(1.f, c.a * m)});
    } else if (transition == Transition::Scale) {
        Transform& t = transform();
        // scaled_ lets the scale be applied once per press. Without it, a pointer exit while held
        // would run this again and shrink 0.9 to 0.81. The rest scale is read at the press, so a
        // scale set since creation is what gets restored.
        if (pressed_ && on && !scaled_) {
            restScale_ = t.localScale;
            t.localScale = restScale_ * pressedScale;
            scaled_ = true;
        } else if ((!pressed_ || !on) && scaled_) {
            t.localScale = restScale_;
            scaled_ = false;
        }
    }
}

// ---------------------------------------------------------------- Button

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

// Clicks come through here too, so the enabled and interactable checks hold for both ways of
// pressing.
void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable())
        return;
    onClick.Invoke();
}

// ---------------------------------------------------------------- ToggleGroup

void ToggleGroup::RegisterToggle(Toggle* t) {
    // Registering the same toggle twice leaves one entry.
    for (auto& r : toggles_)
        if (r.Get() == t)
            return;
    toggles_.push_back(Ref<Toggle>(t));
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Also sweeps out entries whose toggle no longer exists.
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.Get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool send) {
    for (auto& r : toggles_) {
        Toggle* t = r.Get();
        if (!t || t == on)
            continue;
        // Members already off return early from Set, so only those that really change send a
        // callback.
        t->Set(false, send);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    for (auto& r : toggles_)
        if (r && r->isOn())
            return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (r && r->isOn())
            out.push_back(r.Get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool send) {
    bool old = allowSwitchOff;
    // Toggle::Set refuses to switch off the last member while allowSwitchOff is false, so the rule
    // is lifted for the loop. Callbacks sent from the loop see it as true; the old setting returns
    // afterwards.
    allowSwitchOff = true;
    for (auto& r : toggles_)
        if (Toggle* t = r.Get())
            t->Set(false, send);
    allowSwitchOff = old;
}

void ToggleGroup::OnDestroyed() {
    // Surviving toggles keep their state but become ungrouped.
    for (auto& r : toggles_)
        if (Toggle* t = r.Get())
            t->group_.Reset();
    toggles_.clear();
}

// ---------------------------------------------------------------- Toggle

void Toggle::SetGroup(ToggleGroup* g) {
    // Leave the old group before joining the new one, so that no toggle is listed in two groups. A
    // toggle that joins while on switches the other members off, with callbacks; null just leaves
    // the group.
    if (ToggleGroup* old = group_.Get())
        old->UnregisterToggle(this);
    group_ = Ref<ToggleGroup>(g);
    if (g) {
        g->RegisterToggle(this);
        if (isOn_)
            g->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_)
        return;
    ToggleGroup* g = group_.Get();
    // The last toggle on in a group that may not be empty stays on.
    if (!on && g && !g->allowSwitchOff && isOn_) {
        bool another = false;
        for (Toggle* t : g->ActiveToggles())
            another |= t != this;
        if (!another)
            return;
    }
    // The state must change before the group is told. The members being switched off look for
    // another toggle that is on, and this one has to count, or the previous one would refuse to go
    // off. Their callbacks therefore run before this toggle's own.
    isOn_ = on;
    if (on && g)
        g->NotifyToggleOn(this, notify);
    ShowGraphic();
    if (notify)
        onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (graphic && graphic->gameObject())
        graphic->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable())
        return;
    SetIsOn(!isOn_);
}

// The graphic may have been assigned without any change of state, so it is brought in line here.
void Toggle::OnEnabled() {
    ShowGraphic();
}

void Toggle::OnDestroyed() {
    if (ToggleGroup* g = group_.Get())
        g->UnregisterToggle(this);
}

// ---------------------------------------------------------------- Slider

float Slider::ClampValue(float v) const {
    // The limits are ordered first because min may be larger than max, and std::clamp needs lo <=
    // hi.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers)
        v = std::round(v);
    return v;
}

// The value is clamped again, with a callback if it moved. The visuals are updated even if it did
// not: value 5 in 0..10 sits at 0.5, but at 0 once the minimum is 5.
void Slider::SetMinValue(float v) {
    min_ = v;
    Set(value_, true);
    UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range has no meaningful fraction; this avoids dividing by zero. A range with min
    // above max works, since both differences change sign.
    if (std::fabs(max_ - min_) < 1e-12f)
        return 0.f;
    return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(min_ + (max_ - min_) * std::clamp(n, 0.f, 1.f));
}

void Slider::Set(float v, bool notify) {
    float nv = ClampValue(v);
    if (nv == value_)
        return;
    value_ = nv;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(value_);
}

void Slider::OnEnabled() {
    // Fields may have been set before enabling; the value is corrected without a callback.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

// Places the parts by anchors alone along the slide axis and keeps the other axis. With a fraction
// of 0.25, the fill spans 0 to 0.25 and the handle sits at 0.25; reversed, the fill spans 0.75 to
// 1 and the handle sits at 0.75.
void Slider::UpdateVisuals() {
    int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    bool rev = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    float n = normalizedValue();
    if (fillRect) {
        Vector2 amin = fillRect->anchorMin(), amax = fillRect->anchorMax();
        if (rev) {
            amin[axis] = 1.f - n;
            amax[axis] = 1.f;
        } else {
            amin[axis] = 0.f;
            amax[axis] = n;
        }
        fillRect->SetAnchors(amin, amax);
    }
    if (handleRect) {
        Vector2 amin = handleRect->anchorMin(), amax = handleRect->anchorMax();
        amin[axis] = amax[axis] = rev ? 1.f - n : n;
        handleRect->SetAnchors(amin, amax);
    }
}

// The handle's parent is the preferred track, then the fill's parent, then the slider itself. For
// a track starting at -50 and 200 long, a pointer at local 0 gives 50 / 200 = 0.25, or 0.75 when
// reversed.
void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = handleRect && handleRect->parentRect() ? handleRect->parentRect()
                          : fillRect && fillRect->parentRect()   ? fillRect->parentRect()
                                                                 : RectTransform::Of(gameObject());
    if (!area)
        return;
    Vector2 lp;
    if (!area->ScreenPointToLocalPoint(e.position, lp))
        return;
    int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    bool rev = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    Rect r = area->rect();
    float lo = axis ? r.y : r.x, size = axis ? r.height : r.width;
    if (size <= 0)
        return;
    float n = std::clamp((lp[axis] - lo) / size, 0.f, 1.f);
    SetNormalizedValue(rev ? 1.f - n : n);
}

// A press anywhere on the slider moves the value there at once, before any drag.
void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable())
        return;
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!IsInteractable())
        return;
    UpdateDrag(e);
}

// ---------------------------------------------------------------- Scrollbar

void Scrollbar::SetSize(float s) {
    size_ = std::clamp(s, 0.f, 1.f);
    UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
    v = std::clamp(v, 0.f, 1.f);
    // Snaps to evenly spaced stops that include both ends: with 5 steps, 0.3 becomes round(1.2) /
    // 4 = 0.25. One step would divide by zero, so it counts as continuous.
    if (numberOfSteps > 1)
        v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
    if (v == value_)
        return;
    value_ = v;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(value_);
}

void Scrollbar::UpdateVisuals() {
    if (!handleRect)
        return;
    int a = axis();
    // The handle can travel only the part of the track it does not cover. With value 0.25 and size
    // 0.2 it moves 0.2 and spans 0.2 to 0.4, or 0.6 to 0.8 when reversed.
    float movement = std::clamp(value_, 0.f, 1.f) * (1.f - size_);
    Vector2 amin = handleRect->anchorMin(), amax = handleRect->anchorMax();
    if (reversed()) {
        amin[a] = 1.f - movement - size_;
        amax[a] = 1.f - movement;
    } else {
        amin[a] = movement;
        amax[a] = movement + size_;
    }
    handleRect->SetAnchors(amin, amax);
}

// Records where the handle was grabbed, relative to its centre. The press position is used because
// the pointer may have moved since. A press outside the handle leaves the offset at zero, so the
// centre jumps to the pointer on the first drag.
void Scrollbar::OnBeginDrag(PointerEventData& e) {
    offset_ = Vector2(0.f);
    if (!handleRect || !IsInteractable())
        return;
    if (handleRect->ContainsScreenPoint(e.pressPosition)) {
        Vector2 lp;
        if (handleRect->ScreenPointToLocalPoint(e.pressPosition, lp))
            offset_ = lp - handleRect->rect().center();
    }
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!handleRect || !IsInteractable())
        return;
    RectTransform* area = handleRect->parentRect();
    if (!area)
        return;
    Vector2 lp;
    if (!area->ScreenPointToLocalPoint(e.position, lp))
        return;
    int a = axis();
    Rect r = area->rect();
    float lo = a ? r.y : r.x, len = a ? r.height : r.width;
    // A handle that fills the track has nowhere to go, and the division below would fail.
    // Otherwise, for a track of 100 and size 0.2 the span is 80, and a handle centre at 50 gives
    // (50 - 10) / 80 = 0.5.
    float span = len * (1.f - size_);
    if (span <= 0)
        return;
    // The handle's centre follows the pointer, keeping where on the handle it was grabbed.
    float v = (lp[a] - offset_[a] - lo - len * size_ * 0.5f) / span;
    Set(reversed() ? 1.f - v : v, true);
}

}  // namespace glint
