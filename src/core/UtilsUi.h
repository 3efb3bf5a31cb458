#pragma once
// The UI-layout, camera, input and query helpers of Utils.

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/storage/Database.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

#include <functional>
#include <vector>

namespace glint {
class LocalizedText;
}

namespace glintwork::Utils {

// SetActive on an object that may be missing (a control a page does not have).
void SetActive(glint::GameObject* g, bool active);

// Changes the pivot without moving the rectangle on screen.
void SetPivot(glint::RectTransform* rt, glint::Vector2 pivot);
// Copies the anchors, anchored position and size delta of to onto from.
void CopyTransform(glint::RectTransform* from, glint::RectTransform* to);
// How far the rectangle's corners stick out of the screen, per axis.
glint::Vector2 GetGUIElementOffset(glint::RectTransform* rt);
glint::Vector2 WorldToCanvasPosition(glint::RectTransform* canvas, glint::Camera* camera, glint::Vector3 position);
glint::Vector2 WorldToUIPosition(glint::Vector3 world, glint::RectTransform* canvas);
// The world position of the rectangle's centre.
glint::Vector3 ScreenPosition(glint::RectTransform* rt);
// Places the rectangle at a screen position through the object "Canvas", keeping its parent
// and sibling index.
void MoveTo(glint::RectTransform* rt, glint::Vector2 screenPosition);
// Room for a banner: the bottom offset becomes padding.
void SetPaddingBottom(glint::RectTransform* rt, float padding);
// Keeps the framing at the camera's height.
void SwitchOrthPerspective(glint::Camera* camera);

// Whether any current touch is over the UI.
bool CheckTouchUI();
// Whether a UI raycast at the pointer hits anything (the name is not used).
bool IsMouseOverUIImage(const std::string& imageName = {});

// Fire-and-forget: recomputes the group's layout after this frame's late steps.
void ForceUpdate(glint::LayoutGroup* horizLayoutGroup);
// The arc move on the rectangle's anchored position; doneAction runs at the end.
glint::Routine FollowArc(glint::RectTransform* mover, glint::Vector2 start, glint::Vector2 end, float radius,
                         float duration, std::function<void()> doneAction);
// One frame later, safely: the outline width of the label's text, when the label is shown.
void SetOutlineWidthSafely(glint::LocalizedText* label, float width);

// The first limit results of an ordered query.
template <class T>
std::vector<std::shared_ptr<T>> Limit(const glint::Results<T>& query, int limit) {
    return query.Limit(limit).ToList();
}
template <class T>
bool AnyOne(const glint::Results<T>& query) {
    return !query.Limit(1).IsEmpty();
}

}  // namespace glintwork::Utils
