/*
 * Declares the controls that share one press, hover and enabled state, kept in the base class and
 * changed by pointer events. Derived controls add a value or a click event on top, and their
 * public setters lead to a private Set that takes a notify flag, so code can change a value with
 * or without a callback. Toggles and groups refer to each other, and both sides have to be kept in
 * step through Toggle::SetGroup. Sliders and scrollbars show their value by moving the anchors of
 * the rectangles assigned to them.
 */
#pragma once
// Interactive controls: the selectable base with its press feedback, buttons, toggles with
// groups, sliders and scrollbars.

#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIEvent.h"

#include <vector>

namespace glint {

// Tints per state, passed to the target graphic's SetTint by the ColorTint transition.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    // Applied to all four channels, alpha included; results above 1 are cut to 1.
    float colorMultiplier = 1.f;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    // ColorTint needs a target graphic to show anything, while Scale works on the control's own
    // transform.
    enum class Transition { None, ColorTint, Scale };
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The target's scale while pressed, for the Scale transition.
    float pressedScale = 0.9f;
    // Defaults to the graphic on the same object.
    Ref<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable and not switched off by a canvas group above.
    bool IsInteractable() const;
    // Stays true while the pointer is held, even after it has left the control.
    bool isPressed() const { return pressed_; }

    void OnCreated() override;
    void OnDisabled() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

protected:
    void UpdateVisual();

private:
    bool interactable_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
    // True while pressedScale is applied to the transform; guards against applying it twice.
    bool scaled_ = false;
    // The scale to return to, captured again at each press; meaningful while scaled_ is true.
    Vector3 restScale_{1.f};
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // As if clicked (keyboard, scripted tests).
    void Press();
};

class Toggle;

// Keeps at most one of its toggles on as they are switched on. It does not switch one on by
// itself, so a group can start with none.
class ToggleGroup : public Component {
public:
    // When false, a click on the only lit toggle does nothing.
    bool allowSwitchOff = false;
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // Switches every other toggle off.
    void NotifyToggleOn(Toggle* t, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    void OnDestroyed() override;

private:
    // Entries can read as null once a toggle is gone, so each loop tests them.
    std::vector<Ref<Toggle>> toggles_;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    UIEvent<bool> onValueChanged;
    // Shown while on (a check mark).
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    // Silences the whole change: group members switched off by it send no callback either.
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* group() const { return group_.Get(); }
    // Use this rather than ToggleGroup::RegisterToggle, which lists the toggle but does not set
    // its group_.
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(PointerEventData& e) override;
    void OnEnabled() override;
    void OnDestroyed() override;

private:
    // The group calls the private Set and clears group_ when it is destroyed.
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

// A value between two limits, which may be given in either order. The fraction along the track is
// derived from it on demand.
class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Direction direction = Direction::LeftToRight;
    // The bar that grows with the value (anchored inside its parent), and the handle.
    RectRef fillRect;
    // Its parent is also the track against which the pointer is measured.
    RectRef handleRect;
    bool wholeNumbers = false;
    UIEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    // The fraction is limited to 0..1, then goes through the normal Set, so whole numbers and
    // callbacks apply.
    void SetNormalizedValue(float n);

    void OnEnabled() override;
    void OnPointerDown(PointerEventData& e) override;
    // Without the threshold, the value follows the pointer from its first small movement.
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnDrag(PointerEventData& e) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    float ClampValue(float v) const;
    float min_ = 0.f, max_ = 1.f, value_ = 0.f;
};

// A position in 0..1 plus a handle whose length shows the visible share. Unlike the slider, a
// press alone does not change the value; only a drag does.
class Scrollbar : public Selectable,
                  public IInitializePotentialDragHandler,
                  public IBeginDragHandler,
                  public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Direction direction = Direction::BottomToTop;
    RectRef handleRect;
    // 0 = continuous.
    int numberOfSteps = 0;
    UIEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    // Limited to 0..1. Changes the handle's length, not the value, and sends no callback.
    void SetSize(float s);

    void OnEnabled() override { UpdateVisuals(); }
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    // Index into the vectors: 0 is x, 1 is y.
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    // Both are fractions: value_ of the handle's free travel, size_ of the whole track.
    float value_ = 0.f, size_ = 0.2f;
    // From the handle's centre to the grab point, set at the start of each drag.
    Vector2 offset_{0.f};
};

}  // namespace glint
