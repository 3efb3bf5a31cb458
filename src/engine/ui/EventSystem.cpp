/*
 * Turns touches and the mouse wheel into pointer events on UI objects. Process keeps a record per
 * finger in pointers_, raycasts at its position, then runs move, press, drag and release in that
 * order, each step relying on the state the earlier ones left in the record. Raycasts go from the
 * topmost canvas down and test rectangle, groups, masks and the graphic's own check. A record goes
 * away with its touch, while lastClicks_ outlives it so that double taps can be counted.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/input/Input.h"

#include <algorithm>

namespace glint {

namespace {
EventSystem* gCurrent = nullptr;
}

EventSystem* EventSystem::current() {
    return gCurrent;
}
void EventSystem::SetCurrent(EventSystem* e) {
    gCurrent = e;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) const {
    std::vector<RaycastResult> out;
    auto canvases = Canvas::SortedCanvases(engine_);
    std::vector<Graphic*> graphics;
    // Topmost canvas first, and inside one the last drawn first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* c = *it;
        graphics.clear();
        c->CollectGraphics(graphics);
        for (int i = static_cast<int>(graphics.size()) - 1; i >= 0; --i) {
            Graphic* g = graphics[i];
            if (!g->raycastTarget || !g->isActiveAndEnabled())
                continue;
            auto* rt = g->rectTransform();
            if (!rt)
                continue;
            Vector2 lp;
            if (!rt->ScreenPointToLocalPoint(screen, lp))
                continue;
            Rect r = rt->rect();
            // Written so that a point that is not a number (a flattened, singular transform) misses.
            if (!(lp.x >= r.x && lp.x <= r.xMax() && lp.y >= r.y && lp.y <= r.yMax()))
                continue;
            if (!CanvasGroup::AllowsRaycasts(g->gameObject()))
                continue;
            // The clip is in screen pixels, so it is tested with the screen point, while the
            // graphic's own rectangle above needs the local point.
            Rect clip;
            if (ComputeClipRect(g->gameObject(), clip) &&
                (screen.x < clip.x || screen.x > clip.xMax() || screen.y < clip.y || screen.y > clip.yMax()))
                continue;
            if (!g->IsRaycastLocationValid(lp))
                continue;
            RaycastResult res;
            res.gameObject = Ref<GameObject>(g->gameObject());
            res.graphic = g;
            res.canvas = c;
            res.sortingOrder = c->sortingOrder;
            res.depth = i;
            res.screenPosition = screen;
            out.push_back(res);
        }
    }
    return out;
}

RaycastResult EventSystem::Raycast(Vector2 screen) const {
    auto all = RaycastAll(screen);
    return all.empty() ? RaycastResult{} : all.front();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    if (pointerId >= 0)
        if (const Touch* t = Input::FindTouch(pointerId))
            return Raycast(t->position).valid();
    // Negative ids come straight here; a positive id without a current touch falls through to
    // false.
    if (pointerId <= 0)
        return Raycast(Input::mousePosition()).valid();
    return false;
}

const PointerEventData* EventSystem::GetPointer(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::Process() {
    if (!sendEvents)
        return;
    for (const Touch& t : Input::touches()) {
        bool pressed = t.phase == TouchPhase::Began;
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        auto [it, fresh] = pointers_.try_emplace(t.fingerId);
        PointerEventData& d = it->second;
        // A new id, or Began on a known one, starts from a blank record. A touch first seen in a
        // later phase gets a record but no press, so it can neither click nor drag.
        if (fresh || pressed) {
            d = PointerEventData{};
            d.pointerId = t.fingerId;
            d.position = t.rawPosition;
            // The last click of this pointer, for double taps.
            if (auto lc = lastClicks_.find(t.fingerId); lc != lastClicks_.end()) {
                d.lastPress = lc->second.press;
                d.clickTime = lc->second.time;
                d.clickCount = lc->second.count;
            }
        }
        d.delta = t.position - d.position;
        d.position = t.position;
        d.scrollDelta = Vector2(0.f);
        d.used = false;
        d.pointerCurrentRaycast = Raycast(d.position);
        GameObject* over = d.pointerCurrentRaycast.gameObject.Get();
        if (pressed) {
            d.delta = Vector2(0.f);
            // Enter goes out before down, and the zeroed delta keeps ProcessDrag idle in the frame
            // of the press.
            ProcessMove(d, over);
            ProcessPress(d);
        } else {
            ProcessMove(d, over);
        }
        ProcessDrag(d);
        if (released) {
            ProcessRelease(d);
            ProcessMove(d, nullptr);
            pointers_.erase(t.fingerId);
        }
    }
    // Pointers whose touch vanished without a release (Input::Reset) end quietly.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (!Input::FindTouch(it->first)) {
            PointerEventData& d = it->second;
            // Up and end drag still go out, so handlers can drop their pressed state, but no click
            // follows.
            d.eligibleForClick = false;
            ProcessRelease(d);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
    Vector2 wheel = Input::mouseScrollDelta();
    if (wheel.x != 0.f || wheel.y != 0.f) {
        // The wheel uses a temporary record that never enters pointers_. At the default 40 pixels
        // per notch, a wheel value of 2 scrolls by 80.
        PointerEventData d;
        d.pointerId = -1;
        d.position = Input::mousePosition();
        d.scrollDelta = wheel * wheelPixelsPerNotch;
        d.pointerCurrentRaycast = Raycast(d.position);
        if (GameObject* over = d.pointerCurrentRaycast.gameObject.Get())
            ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over, d, &IScrollHandler::OnScroll);
    }
}

void EventSystem::ProcessMove(PointerEventData& d, GameObject* over) {
    GameObject* old = d.pointerEnter.Get();
    if (old == over)
        return;
    // Exit the objects no longer under the pointer and enter the new ones, below the common parent.
    GameObject* common = nullptr;
    // Moving from A/B/C to A/B/D finds B, so only C gets exit and only D gets enter. With either
    // side null nothing is common, and the other side's whole chain up to the root is notified.
    for (GameObject* a = old; a && !common; a = a->parent())
        for (GameObject* b = over; b; b = b->parent())
            if (a == b) {
                common = a;
                break;
            }
    for (GameObject* a = old; a && a != common; a = a->parent())
        ExecuteEvents::Execute<IPointerExitHandler>(a, d, &IPointerExitHandler::OnPointerExit);
    d.pointerEnter = Ref<GameObject>(over);
    std::vector<GameObject*> enter;
    for (GameObject* b = over; b && b != common; b = b->parent())
        enter.push_back(b);
    // The list was gathered from the leaf up; walking it backwards enters parents before children,
    // the reverse of the exits.
    for (auto it = enter.rbegin(); it != enter.rend(); ++it)
        ExecuteEvents::Execute<IPointerEnterHandler>(*it, d, &IPointerEnterHandler::OnPointerEnter);
}

void EventSystem::ProcessPress(PointerEventData& d) {
    GameObject* go = d.pointerCurrentRaycast.gameObject.Get();
    // Set before any handler runs, so a down or potential drag handler can still change them, for
    // instance by clearing useDragThreshold.
    d.eligibleForClick = true;
    d.delta = Vector2(0.f);
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    GameObject* press =
        go ? ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(go, d, &IPointerDownHandler::OnPointerDown) : nullptr;
    // An object that handles clicks but not down still becomes the press target; without one,
    // ProcessRelease sends no click.
    if (!press && go)
        press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(go);
    float now = engine_.time().unscaledTime;
    // Presses on one target at 1.0, 1.2 and 1.6 seconds count 1, 2 and 1, since each gap runs from
    // the previous press.
    if (press && press == d.lastPress.Get() && now - d.clickTime < 0.3f)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = Ref<GameObject>(press);
    d.rawPointerPress = Ref<GameObject>(go);
    GameObject* drag = go ? ExecuteEvents::GetEventHandler<IDragHandler>(go) : nullptr;
    d.pointerDrag = Ref<GameObject>(drag);
    if (drag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::ProcessDrag(PointerEventData& d) {
    GameObject* drag = d.pointerDrag.Get();
    if (!drag || !d.IsPointerMoving())
        return;
    if (!d.dragging) {
        Vector2 moved = d.position - d.pressPosition;
        // Compares squares to avoid a root: with a threshold of 10, a move of (6, 8) gives 100 and
        // starts the drag. Distance counts from the press, not from the last frame.
        bool start = !d.useDragThreshold || glm::dot(moved, moved) >= pixelDragThreshold * pixelDragThreshold;
        if (!start)
            return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, d, &IBeginDragHandler::OnBeginDrag);
        d.dragging = true;
    }
    // When the drag belongs to another object, the pressed one gets its up now, and clearing it
    // keeps ProcessRelease from sending a second. If one object takes both, the press stays and
    // the release can still click.
    if (GameObject* press = d.pointerPress.Get(); press && press != d.pointerDrag.Get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
        d.eligibleForClick = false;
        d.pointerPress.Reset();
        d.rawPointerPress.Reset();
    }
    if (GameObject* g = d.pointerDrag.Get())
        ExecuteEvents::Execute<IDragHandler>(g, d, &IDragHandler::OnDrag);
}

void EventSystem::ProcessRelease(PointerEventData& d) {
    GameObject* press = d.pointerPress.Get();
    if (press)
        ExecuteEvents::Execute<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
    GameObject* over = d.pointerCurrentRaycast.gameObject.Get();
    GameObject* clickHandler = over ? ExecuteEvents::GetEventHandler<IPointerClickHandler>(over) : nullptr;
    // The nearest click handler under the release point must be the pressed object, so sliding off
    // it before letting go gives no click.
    if (press && press == clickHandler && d.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(press, d, &IPointerClickHandler::OnPointerClick);
    if (GameObject* drag = d.pointerDrag.Get(); drag && d.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, d, &IEndDragHandler::OnEndDrag);
    d.lastPress = d.pointerPress;
    // Kept outside the record, which Process erases after a release. A press that a drag took over
    // is stored empty, so the next one counts from 1.
    lastClicks_[d.pointerId] = {d.lastPress, d.clickTime, d.clickCount};
    d.eligibleForClick = false;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    d.dragging = false;
    d.pointerDrag.Reset();
}

void EventSystem::CancelAll() {
    for (auto& [id, d] : pointers_) {
        d.eligibleForClick = false;
        ProcessRelease(d);
        ProcessMove(d, nullptr);
    }
    // Cleared after the loop, because erasing an entry inside it would invalidate the iterator in
    // use.
    pointers_.clear();
}

namespace TouchHelper {
bool IsPointerOverUI(int pointerId) {
    EventSystem* es = EventSystem::current();
    return es && es->IsPointerOverGameObject(pointerId);
}
bool IsAnyPointerOverUI() {
    EventSystem* es = EventSystem::current();
    if (!es)
        return false;
    // With no touch the cursor decides; once a finger is down the cursor is left out.
    if (Input::touchCount() == 0)
        return es->IsPointerOverGameObject(-1);
    for (const Touch& t : Input::touches())
        if (es->IsPointerOverGameObject(t.fingerId))
            return true;
    return false;
}
}  // namespace TouchHelper

}  // namespace glint
