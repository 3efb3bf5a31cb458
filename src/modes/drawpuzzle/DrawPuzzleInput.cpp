// The draw puzzle's touch adapter and its gesture handler.
#include "modes/drawpuzzle/DrawPuzzleInput.h"

#include "modes/drawpuzzle/DrawPuzzleTouchHandler.h"

#include "core/DevSwitch.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GestureDetector.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/input/Input.h"

#include <glm/geometric.hpp>

namespace glintwork {

namespace {

// Same unit as the ratio pinch() sends, new finger distance over the old one, so a value above 1
// means fingers moving apart.
constexpr float PINCH_OUT_KEY_SCALE = 1.2f;
constexpr float PINCH_IN_KEY_SCALE = 0.8f;

}  // namespace

// ---- the adapter ----------------------------------------------------------------------------------

GestureDetector* DrawPuzzleInput::_gestureDetector() {
    return Game::instance ? Game::instance->gestureDetector : nullptr;
}

// The listener is stored even when there is no detector, because Update() and the handler both
// read it from this adapter. Each non-null call installs a fresh handler, with no pan or pinch in
// progress. That handler keeps a pointer to this adapter, so pass null before the adapter goes
// away.
void DrawPuzzleInput::SetTouchListener(IDrawPuzzleTouchListener* listener) {
    touchListener = listener;
    if (GestureDetector* detector = _gestureDetector())
        detector->listener = listener ? std::make_shared<TouchHandler>(this) : nullptr;
}

void DrawPuzzleInput::Update() {
    if (!enabled || !DevSwitch::enabled || !touchListener)
        return;
    if (glint::TouchHelper::IsPointerOverUI())
        return;
    const glint::Vector2 mouse = glint::Input::mousePosition();
    // The engine makes the left button touch 0, so a detector already turns its drags into pans:
    // sending them from here as well would draw every step twice.
    const bool detectorHasMouse = _gestureDetector() != nullptr;
    // Sent on every left release, also when no drag step came before it, so a listener has to
    // accept OnPanEnd without OnPan.
    if (!detectorHasMouse && glint::Input::GetMouseButtonUp(0)) {
        moving = false;
        touchListener->OnPanEnd();
    }
    // The right button stands in for a tap whether or not a detector exists.
    if (glint::Input::GetMouseButtonUp(1))
        touchListener->OnTap(mouse);
    if (!detectorHasMouse) {
        const glint::Vector3 pos{mouse.x, mouse.y, 0.f};
        // The press only records where the drag starts; the first OnPan comes in a later frame.
        // Pressing at (100, 50) and moving to (104, 47) sends the delta (4, -3).
        if (glint::Input::GetMouseButtonDown(0)) {
            moving = true;
            lastPos = pos;
        } else if (moving && glint::Input::GetMouseButton(0)) {
            const glint::Vector3 delta = pos - lastPos;
            touchListener->OnPan(mouse, {delta.x, delta.y});
            lastPos = pos;
        }
    }
    // Focus and movement are zero, so a key press changes only the scale.
    if (glint::Input::GetKeyDown(SDLK_a))
        touchListener->OnPinch({0.f, 0.f}, {0.f, 0.f}, PINCH_OUT_KEY_SCALE);
    if (glint::Input::GetKeyDown(SDLK_b))
        touchListener->OnPinch({0.f, 0.f}, {0.f, 0.f}, PINCH_IN_KEY_SCALE);
}

// ---- the gesture handler -----------------------------------------------------------------------------

DrawPuzzleInput::TouchHandler::TouchHandler(DrawPuzzleInput* input)
    : _gameInput(input), pointerOverUi([] { return glint::TouchHelper::IsPointerOverUI(); }) {}

// Looked up for every event, so a handler follows whatever listener the adapter holds at that
// moment.
IDrawPuzzleTouchListener* DrawPuzzleInput::TouchHandler::Listener() const {
    return _gameInput ? _gameInput->touchListener : nullptr;
}

// An empty function counts as not over the UI.
bool DrawPuzzleInput::TouchHandler::OverUi() const {
    return pointerOverUi && pointerOverUi();
}

bool DrawPuzzleInput::TouchHandler::tap(float x, float y, int, int) {
    if (OverUi())
        return false;
    IDrawPuzzleTouchListener* l = Listener();
    return l && l->OnTap({x, y});
}

bool DrawPuzzleInput::TouchHandler::pan(float x, float y, float deltaX, float deltaY) {
    // Only the first event of a pan is judged: one that began on the board draws on over buttons.
    if (!panning && OverUi())
        return false;
    panning = true;
    if (IDrawPuzzleTouchListener* l = Listener())
        l->OnPan({x, y}, {deltaX, deltaY});
    return true;
}

// Clearing panning makes the next pan's first event face the UI test again.
bool DrawPuzzleInput::TouchHandler::panStop(float, float, int, int) {
    panning = false;
    if (IDrawPuzzleTouchListener* l = Listener())
        l->OnPanEnd();
    return true;
}

bool DrawPuzzleInput::TouchHandler::pinch(glint::Vector2, glint::Vector2, glint::Vector2 pointer1,
                                          glint::Vector2 pointer2) {
    const glint::Vector2 focus = (pointer1 + pointer2) * 0.5f;
    const float distance = glm::distance(pointer1, pointer2);
    // The first event of a pinch has nothing to compare with and is only recorded, which also
    // avoids dividing by zero. Fingers 200 apart and then 260 apart send 1.3.
    if (lastDistance > EPSILON)
        if (IDrawPuzzleTouchListener* l = Listener())
            l->OnPinch(focus, focus - lastFocus, distance / lastDistance);
    lastFocus = focus;
    lastDistance = distance;
    return true;
}

// Forgetting the distance keeps the next pinch from being measured against the fingers of this
// one.
void DrawPuzzleInput::TouchHandler::pinchStop() {
    lastFocus = {0.f, 0.f};
    lastDistance = 0.f;
    if (IDrawPuzzleTouchListener* l = Listener())
        l->OnPinchEnd();
}

}  // namespace glintwork
