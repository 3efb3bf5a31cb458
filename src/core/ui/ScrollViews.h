#pragma once
// Two scroll views of the list screens, both on top of the engine's standard one:
//  - FastScrollRect scales how far the content moves per unit of finger travel (scrollFactor).
//  - AutoVelocityScrollRect releases a drag with a velocity measured from the last change of
//    vertical direction (vertical part clamped to ±18000 px/s), and can hand a drag on to an
//    enclosing scroll view.

#include "engine/core/Object.h"
#include "engine/ui/ScrollRect.h"

namespace glintwork {

class FastScrollRect : public glint::ScrollRect {
public:
    float scrollFactor() const { return m_ScrollFactor; }
    void SetScrollFactor(float f) { m_ScrollFactor = f; }

protected:
    // The pointer's move, times the factor.
    glint::Vector2 DragDelta(glint::Vector2 pointerDelta) const override;

private:
    float m_ScrollFactor = 1.f;
};

class AutoVelocityScrollRect : public glint::ScrollRect {
public:
    static constexpr float MAX_VERTICAL_VELOCITY = 18000.f;

    // The enclosing scroll view that receives the drags while _draggingParent is set.
    glint::Ref<glint::ScrollRect> _parentScroll;
    bool _draggingParent = false;
    // Kept for the scenes; nothing reads it.
    glint::RectTransform* header = nullptr;

    void OnDrag(glint::PointerEventData& e) override;
    void OnEndDrag(glint::PointerEventData& e) override;

    int lastForward() const { return _lastForward; }
    float lastTime() const { return _lastTime; }

private:
    float Now() const;

    float _lastTime = 0.f;
    glint::Vector3 _lastPos{0.f};
    // 1 upwards, 0 downwards, -1 none yet.
    int _lastForward = -1;
    // The measuring point belongs to the current drag (a drag may never move vertically).
    bool _anchored = false;
};

}  // namespace glintwork
