#pragma once
// Pointer events for the UI: raycasts over graphics in drawing order, then down, up, click,
// begin drag, drag, end drag, enter, exit and scroll, sent to the first handler up the hierarchy.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/UiCast.h"

#include <map>
#include <vector>

namespace glint {

class Graphic;
class Canvas;
class Engine;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    int depth = 0;  // drawing index inside its canvas; higher draws later (on top)
    Vector2 screenPosition{0.f};
    bool valid() const { return static_cast<bool>(gameObject); }
};

class PointerEventData {
public:
    int pointerId = 0;
    Vector2 position{0.f};
    Vector2 delta{0.f};
    Vector2 pressPosition{0.f};
    Vector2 scrollDelta{0.f};
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    Ref<GameObject> lastPress;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    float clickTime = 0.f;
    int clickCount = 0;
    bool used = false;
    void Use() { used = true; }
    bool IsPointerMoving() const { return delta.x != 0.f || delta.y != 0.f; }
    bool IsScrolling() const { return scrollDelta.x != 0.f || scrollDelta.y != 0.f; }
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

namespace ExecuteEvents {
// Calls fn on every enabled component of target that implements H; true if there was one.
template <class H>
bool Execute(GameObject* target, PointerEventData& e, void (H::*fn)(PointerEventData&)) {
    if (!target || target->destroyed() || !target->activeInHierarchy())
        return false;
    bool any = false;
    auto comps = target->components();  // handlers may add or remove components
    for (auto& c : comps) {
        if (c->destroyed() || !c->isActiveAndEnabled())
            continue;
        if (auto* h = UiCast<H>(c.get())) {
            (h->*fn)(e);
            any = true;
        }
    }
    return any;
}
template <class H>
bool CanHandle(const GameObject* g) {
    for (auto& c : g->components())
        if (!c->destroyed() && c->isActiveAndEnabled() && UiCast<H>(c.get()))
            return true;
    return false;
}
// The first object from root upwards with a handler of H.
template <class H>
GameObject* GetEventHandler(GameObject* root) {
    for (GameObject* g = root; g; g = g->parent())
        if (CanHandle<H>(g))
            return g;
    return nullptr;
}
template <class H>
GameObject* ExecuteHierarchy(GameObject* root, PointerEventData& e, void (H::*fn)(PointerEventData&)) {
    GameObject* g = GetEventHandler<H>(root);
    if (g)
        Execute<H>(g, e, fn);
    return g;
}
}  // namespace ExecuteEvents

class EventSystem {
public:
    explicit EventSystem(Engine& engine) : engine_(engine) {}
    static EventSystem* current();
    static void SetCurrent(EventSystem* e);

    // Pixels a pointer moves before a drag begins.
    float pixelDragThreshold = 10.f;
    // Scroll distance per wheel notch, in pixels.
    float wheelPixelsPerNotch = 40.f;
    bool sendEvents = true;

    // Hits at a screen point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screen) const;
    RaycastResult Raycast(Vector2 screen) const;
    // Whether a UI graphic that takes raycasts is under the pointer (a touch id, or −1 for the
    // mouse cursor; a touch that is not down reads as the cursor when it is 0).
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // Reads this frame's touches and wheel from Input and dispatches the events.
    void Process();
    // Ends every drag and press without clicks (a pause, a scene change).
    void CancelAll();
    const PointerEventData* GetPointer(int id) const;

private:
    void ProcessPress(PointerEventData& d);
    void ProcessRelease(PointerEventData& d);
    void ProcessMove(PointerEventData& d, GameObject* over);
    void ProcessDrag(PointerEventData& d);
    Engine& engine_;
    std::map<int, PointerEventData> pointers_;
    struct LastClick {
        Ref<GameObject> press;
        float time = 0.f;
        int count = 0;
    };
    std::map<int, LastClick> lastClicks_;
};

// A shortcut for gameplay code that must ignore touches meant for the UI.
namespace TouchHelper {
bool IsPointerOverUI(int pointerId = -1);
// True when any current touch (or the cursor, with no touch) is over the UI.
bool IsAnyPointerOverUI();
}  // namespace TouchHelper

}  // namespace glint
