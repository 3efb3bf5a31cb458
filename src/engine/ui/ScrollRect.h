#pragma once
// A scroll view: drag the content inside a viewport, with inertia, elastic edges or clamping,
// the wheel, scrollbars and a normalized position. The drag handlers are virtual so that a
// subclass can change how a drag moves the content or the velocity it is released with.

#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"

namespace glint {

class Scrollbar;

// Critically damped smoothing towards target (velocity is kept between calls).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    enum class ScrollbarVisibility { Permanent, AutoHide, AutoHideAndExpandViewport };

    RectRef content;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Spring-back smoothing time in seconds.
    float elasticity = 0.1f;
    bool inertia = true;
    // Share of the velocity left after one second.
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.f;
    // Falls back to the scroll view's own rectangle.
    RectRef viewport;
    ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
    ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;
    float horizontalScrollbarSpacing = 0.f;
    float verticalScrollbarSpacing = 0.f;
    // The normalized position, whenever bounds or position changed since the previous frame.
    UIEvent<Vector2> onValueChanged;

    Scrollbar* horizontalScrollbar() const;
    Scrollbar* verticalScrollbar() const;
    void SetHorizontalScrollbar(Scrollbar* s);
    void SetVerticalScrollbar(Scrollbar* s);

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    bool dragging() const { return dragging_; }
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 v) {
        SetNormalizedPosition(v.x, 0);
        SetNormalizedPosition(v.y, 1);
    }
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
    void StopMovement() { velocity_ = Vector2(0.f); }
    // Bounds and scrollbars now (after the content changed size).
    void Rebuild();
    RectTransform* viewRect() const;
    bool IsActive() const { return isActiveAndEnabled() && content != nullptr; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void OnLateFrame() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

protected:
    struct Bounds {
        Vector2 min{0.f}, max{0.f};
        Vector2 size() const { return max - min; }
        Vector2 center() const { return (min + max) * 0.5f; }
        bool operator==(const Bounds&) const = default;
    };
    virtual void SetContentAnchoredPosition(Vector2 position);
    // The content's move for a pointer move while dragging; subclasses may scale it.
    virtual Vector2 DragDelta(Vector2 pointerDelta) const { return pointerDelta; }
    virtual void SetNormalizedPosition(float value, int axis);
    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 delta) const;
    static float RubberDelta(float overStretching, float viewSize);
    void UpdateScrollbars(Vector2 offset);
    void UpdatePrevData();

    Bounds contentBounds_, viewBounds_, prevContentBounds_, prevViewBounds_;
    Vector2 pointerStartLocal_{0.f};
    Vector2 contentStartPosition_{0.f};
    Vector2 velocity_{0.f};
    Vector2 prevPosition_{0.f};
    bool dragging_ = false;
    bool scrolling_ = false;
    bool hasPrev_ = false;

private:
    Ref<Scrollbar> hbar_;
    Ref<Scrollbar> vbar_;
    int hbarListener_ = 0, vbarListener_ = 0;
};

}  // namespace glint
