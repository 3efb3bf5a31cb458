/*
 * Free functions that place rectangles, turn world positions into canvas positions, switch a
 * camera's projection and ask the event system what lies under a touch or the pointer. They keep
 * no state between calls and work on the objects passed in or on the engine's current ones.
 * ForceUpdate, FollowArc and SetOutlineWidthSafely may act after the caller has returned, so each
 * holds a Ref and checks it again before touching its object.
 */
#include "core/UtilsUi.h"
#include "core/Coroutines.h"
#include "core/Utils.h"

#include "engine/core/Engine.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/Screen.h"

#include <cmath>

namespace glintwork::Utils {

using glint::Camera;
using glint::GameObject;
using glint::Log;
using glint::RectTransform;
using glint::Ref;
using glint::Vector2;
using glint::Vector3;

void SetPivot(RectTransform* rt, Vector2 pivot) {
    Vector2 size = rt->size();
    Vector2 dp = rt->pivot() - pivot;
    // The pivot's shift in scaled units, turned by the rotation on the next line. At width 100,
    // scale 1 and no rotation, going from pivot x 0.5 to 0 gives d.x = 50, so localPosition.x
    // drops by 50 and follows the pivot to the left edge.
    Vector3 d(dp.x * size.x * rt->localScale.x, dp.y * size.y * rt->localScale.y, 0.f);
    d = rt->rotation() * d;
    rt->SetPivot(pivot);
    rt->localPosition -= d;
}

// Pivot, rotation and scale stay as they were, so the two rectangles can still look different
// afterwards.
void CopyTransform(RectTransform* from, RectTransform* to) {
    from->SetAnchors(to->anchorMin(), to->anchorMax());
    from->SetAnchoredPosition(to->anchoredPosition());
    from->SetSizeDelta(to->sizeDelta());
}

Vector2 GetGUIElementOffset(RectTransform* rt) {
    Vector2 screen(float(glint::Screen::width()), float(glint::Screen::height()));
    Vector2 offset(0.f);
    for (const Vector3& c : rt->GetWorldCorners()) {
        for (int axis = 0; axis < 2; ++axis) {
            // The sign is that of the shift that brings the corner back: on a screen 1080 wide, x
            // = 1100 gives -20 and x = -30 gives 30. An axis with no corner outside stays 0.
            if (c[axis] > screen[axis])
                offset[axis] = screen[axis] - c[axis];
            else if (c[axis] < 0)
                offset[axis] = -c[axis];
        }
    }
    return offset;
}

Vector2 WorldToCanvasPosition(RectTransform* canvas, Camera* camera, Vector3 position) {
    Vector3 vp = camera->WorldToViewportPoint(position);
    Vector2 size = canvas->size();
    // Subtracting size * pivot puts the origin at the canvas's pivot: at width 800 and pivot 0.5,
    // a viewport x of 0.75 gives 600 - 400 = 200.
    return Vector2(vp.x * size.x, vp.y * size.y) - size * canvas->pivot();
}

Vector2 WorldToUIPosition(Vector3 world, RectTransform* canvas) {
    Camera* cam = Camera::main();
    if (!cam)
        return Vector2(0.f);
    Vector3 s = cam->WorldToScreenPoint(world);
    Vector2 local(0.f);
    canvas->ScreenPointToLocalPoint({s.x, s.y}, local);
    // Moves the origin from the centre to the lower left corner, which presumes a canvas with a
    // centred pivot.
    return local + canvas->size() * 0.5f;
}

Vector3 ScreenPosition(RectTransform* rt) {
    glint::Rect r = rt->rect();
    return rt->TransformPoint(Vector3(r.center(), 0.f));
}

void MoveTo(RectTransform* rt, Vector2 screenPosition) {
    GameObject* canvasObject = GameObject::FindGlobal("Canvas");
    auto* canvas = canvasObject ? canvasObject->GetComponent<glint::Canvas>() : nullptr;
    if (!canvas) {
        Log::Warning("MoveTo: no object \"Canvas\" with a canvas");
        return;
    }
    GameObject* go = rt->gameObject();
    GameObject* parent = go->parent();
    int sibling = go->GetSiblingIndex();
    go->SetParent(canvasObject, true);
    // Turns screen pixels into canvas units: x = 600 at scale 2 becomes 300. A scale of 0 or less
    // counts as 1, which keeps the division valid.
    float scale = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.f;
    rt->SetAnchoredPosition(screenPosition / scale);
    go->SetParent(parent, true);
    go->SetSiblingIndex(sibling);
}

void SetActive(GameObject* g, bool active) {
    if (g)
        g->SetActive(active);
}

void SetPaddingBottom(RectTransform* rt, float padding) {
    rt->SetOffsetMin({rt->offsetMin().x, padding});
}

void SwitchOrthPerspective(Camera* camera) {
    float h = camera->transform().position().y;
    if (camera->orthographic) {
        // Half the field of view is the angle whose tangent is size over height: size 5 at height
        // 5 gives 90 degrees, and the other branch turns 90 back into 5.
        camera->fieldOfView = glm::degrees(2.f * std::atan(camera->orthographicSize / h));
        camera->orthographic = false;
    } else {
        camera->orthographicSize = h * std::tan(glm::radians(camera->fieldOfView) / 2.f);
        camera->orthographic = true;
    }
}

bool CheckTouchUI() {
    auto* es = glint::EventSystem::current();
    if (!es)
        return false;
    for (const auto& t : glint::Input::touches())
        if (es->IsPointerOverGameObject(t.fingerId))
            return true;
    return false;
}

bool IsMouseOverUIImage(const std::string& imageName) {
    (void)imageName;
    auto* es = glint::EventSystem::current();
    if (!es)
        return false;
    return !es->RaycastAll(glint::Input::mousePosition()).empty();
}

namespace {
glint::Task<void> ForceUpdateTask(Ref<glint::Component> group) {
    co_await glint::Tasks::WaitForPhase(glint::FramePhase::Layout);
    // The group may be destroyed during the wait; the cast then yields null and nothing is laid
    // out.
    auto* g = dynamic_cast<glint::LayoutGroup*>(group.Get());
    if (!g)
        co_return;
    g->CalculateLayoutInputHorizontal();
    g->CalculateLayoutInputVertical();
    g->SetLayoutHorizontal();
    g->SetLayoutVertical();
}
}  // namespace

void ForceUpdate(glint::LayoutGroup* horizLayoutGroup) {
    ForceUpdateTask(Ref<glint::Component>(horizLayoutGroup)).Forget();
}

glint::Routine FollowArc(RectTransform* mover, Vector2 start, Vector2 end, float radius, float duration,
                         std::function<void()> doneAction) {
    Ref<GameObject> owner(mover->gameObject());
    return FollowArc(
        [owner, mover](Vector2 p) {
            // mover is a plain pointer, usable only while its object lives; once that is gone,
            // further steps do nothing.
            if (owner)
                mover->SetAnchoredPosition(p);
        },
        start, end, radius, duration, std::move(doneAction));
}

void SetOutlineWidthSafely(glint::LocalizedText* label, float width) {
    Coroutines* runner = Coroutines::instance.Get();
    Ref<glint::LocalizedText> ref(label);
    auto apply = [ref, width] {
        RunSafely([&] {
            auto* l = ref.Get();
            if (!l || !l->gameObject()->activeInHierarchy())
                return;
            auto* text = l->GetComponent<glint::Text>();
            if (!text) {
                Log::InfoF("SetOutlineWidthSafely: {} has no text", l->gameObject()->name());
                return;
            }
            // A width of 0 or less switches the outline off; the colour is kept.
            text->SetOutline(width > 0.f, text->outlineColor(), {width, width});
        });
    };
    if (runner)
        runner->Post(apply, 1);
    else
        apply();
}

}  // namespace glintwork::Utils
