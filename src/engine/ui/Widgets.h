#pragma once
// Widgets on top of the UI: dialog windows, drag and resize handles, the safe-area fitter,
// toasts, a page swiper and a rounded panel sprite.

#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {

class Tween;
class Sprite;
class CanvasGroup;

// A window that dialogs turn on and off. With a transition it fades and scales in (on) and out
// (off, the object is switched off at the end); without one it switches at once.
class Window : public Component {
public:
    bool transition = true;
    float duration = 0.2f;
    // Scale the window starts from when turning on (and ends at when turning off).
    float fromScale = 0.85f;
    UIEvent<> onOn;
    UIEvent<> onOff;

    bool on() const { return on_; }
    void TurnOn();
    void TurnOff();
    void Set(bool on) { on ? TurnOn() : TurnOff(); }
    void OnCreated() override;
    void OnDestroyed() override;
    // Windows that are on and shown (the back key waits while one is up).
    static std::vector<Window*> OpenWindows();
    static bool AnyOpen() { return !OpenWindows().empty(); }

private:
    CanvasGroup* Group();
    void Kill();
    bool on_ = false;
    std::shared_ptr<Tween> tween_;
};

// Moves a rectangle by dragging. correctPosition may change each proposed anchored position
// before it is applied (clamping, snapping); onStep runs after each applied step.
class DragHandle : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    // Defaults to the handle's own rectangle.
    RectRef target;
    bool horizontal = true, vertical = true;
    std::function<Vector2(Vector2 proposed)> correctPosition;
    UIEvent<> onBegin;
    UIEvent<Vector2> onStep;
    UIEvent<> onEnd;

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    bool dragging() const { return dragging_; }

private:
    RectTransform* Target();
    Vector2 startPointer_{0.f}, startPosition_{0.f};
    bool dragging_ = false;
};

// Resizes a rectangle by dragging an edge or corner. directionX / directionY say which edges the
// handle moves: +1 the right (top) edge, −1 the left (bottom) edge, 0 none. The opposite edge stays.
// correctSize may change each proposed size; maxWidth and maxHeight (0 = none) and minSize bound it.
class ResizeHandle : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    RectRef target;
    int directionX = 1, directionY = 0;
    Vector2 minSize{10.f, 10.f};
    float maxWidth = 0.f, maxHeight = 0.f;
    std::function<Vector2(Vector2 proposed)> correctSize;
    UIEvent<> onBegin;
    UIEvent<Vector2> onStep;
    UIEvent<> onEnd;

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    Vector2 startPointer_{0.f}, startSize_{0.f}, startPosition_{0.f};
    bool dragging_ = false;
};

// Keeps its rectangle on the screen's safe area (the whole window on desktop).
class SafeAreaFitter : public Component {
public:
    void OnEnabled() override { Apply(); }
    void OnLateFrame() override { Apply(); }
    void Apply();

private:
    Rect last_{-1, -1, -1, -1};
    Vector2Int lastScreen_{-1, -1};
};

// Short messages over everything; a new one replaces the one on show.
class Toast {
public:
    enum class Position { Top, Center, Bottom };
    // Shows text for duration seconds (fading in and out) on a canvas of its own.
    static void Show(const std::string& text, float duration = 2.f, Position position = Position::Bottom);
    // The toast on show, or null.
    static GameObject* Current();
    static void Hide();
};

// A horizontal pager one screen wide per page. A drag released beyond percentThreshold of the
// screen width turns one page; the move eases over `easing` seconds and then raises onSwipe.
class PageSwiper : public Component, public IDragHandler, public IEndDragHandler {
public:
    float percentThreshold = 0.2f;
    float easing = 0.24f;
    int totalPages = 1;
    int currentPage = 1;  // 1-based
    UIEvent<int> onSwipe;
    Vector3 panelLocation{0.f};

    void SetCount(int total);
    void OnStarted() override;
    void OnFrame() override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    bool moving() const { return moving_; }

private:
    void MoveTo(Vector3 target);
    Vector3 startPosition_{0.f};
    bool moving_ = false;
    Vector3 moveFrom_{0.f}, moveTo_{0.f};
    float t_ = 0.f;
};

// A white rounded rectangle with 9-slice borders of the radius (for panels and buttons).
std::shared_ptr<Sprite> CreateRoundedRectSprite(int size, int radius);

}  // namespace glint
