// The cross-stitch touch input and its gesture handler.
#include "modes/stitch/StitchGameInput.h"

#include "modes/stitch/Stitch.h"

#include "core/DevSwitch.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GestureDetector.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/input/Input.h"

#include <glm/geometric.hpp>

namespace glintwork {

namespace {

// Turns gesture-detector callbacks, and mouse and key events under the dev switch, into tap, pan
// and pinch calls on a single touch listener. SetTouchListener stores that listener and puts a
// TouchHandler on the detector, and the handler looks the listener up again for each event. Pans
// and pinches keep state between samples, which their stop callbacks clear for the next gesture.
constexpr float PINCH_OUT_KEY_SCALE = 1.2f;
constexpr float PINCH_IN_KEY_SCALE = 0.8f;

}  // namespace

// ---- the input -------------------------------------------------------------------------------------

GestureDetector* StitchGameInput::Detector() const {
    // A detector set on this input wins over the game page's; the result is null when neither
    // exists, so callers must check it.
    if (detector)
        return detector;
    return Game::instance ? Game::instance->gestureDetector : nullptr;
}

void StitchGameInput::SetTouchListener(OnTouchListener* listener) {
    touchListener = listener;
    // Each new handler starts with no pan or pinch in progress, so gesture state never carries
    // over from the previous listener.
    if (GestureDetector* d = Detector())
        d->listener = listener ? std::make_shared<TouchHandler>(this) : nullptr;
}

void StitchGameInput::OnFrame() {
    if (!DevSwitch::enabled || !touchListener)
        return;
    if (glint::TouchHelper::IsPointerOverUI())
        return;
    const glint::Vector2 mouse = glint::Input::mousePosition();
    // The engine makes the left button touch 0, so the detector already turns its drags into
    // pans; sending them from here too would paint every step twice.
    const bool detectorHasMouse = Detector() != nullptr;
    // Handled before the drag step below, so that clearing moving stops another OnPan from
    // following OnPanEnd on the release frame.
    if (!detectorHasMouse && glint::Input::GetMouseButtonUp(0)) {
        moving = false;
        touchListener->OnPanEnd();
    }
    if (glint::Input::GetMouseButtonUp(1))
        touchListener->OnTap(mouse);
    if (!detectorHasMouse && (glint::Input::GetMouseButtonDown(0) || moving)) {
        const glint::Vector3 pos{mouse.x, mouse.y, 0.f};
        // The press frame only records lastPos; moving from (100, 50) to (104, 50) by the next
        // frame then sends the offset (4, 0).
        if (moving) {
            const glint::Vector3 delta = pos - lastPos;
            touchListener->OnPan(mouse, {delta.x, delta.y});
        }
        moving = true;
        lastPos = pos;
    }
    if (glint::Input::GetKeyDown(SDLK_a))
        touchListener->OnPinch({0.f, 0.f}, {0.f, 0.f}, PINCH_OUT_KEY_SCALE);
    else if (glint::Input::GetKeyDown(SDLK_b))
        touchListener->OnPinch({0.f, 0.f}, {0.f, 0.f}, PINCH_IN_KEY_SCALE);
    else if (glint::Input::GetKeyDown(SDLK_c))
        if (auto* progress = dynamic_cast<Stitch::OnProgressChangeListener*>(touchListener))
            progress->OnProgressChange(0.8f, 0.9f, false);
}

// ---- the gesture handler ---------------------------------------------------------------------------

StitchGameInput::TouchHandler::TouchHandler(StitchGameInput* input)
    : gameInput(input), pointerOverUi([] { return glint::TouchHelper::IsPointerOverUI(); }) {}

StitchGameInput::OnTouchListener* StitchGameInput::TouchHandler::Listener() const {
    return gameInput ? gameInput->touchListener : nullptr;
}

bool StitchGameInput::TouchHandler::OverUi() const {
    return pointerOverUi && pointerOverUi();
}

bool StitchGameInput::TouchHandler::tap(float x, float y, int, int) {
    if (OverUi())
        return false;
    OnTouchListener* l = Listener();
    return l && l->OnTap({x, y});
}

bool StitchGameInput::TouchHandler::pan(float x, float y, float deltaX, float deltaY) {
    // Until a drag is passed on, events over the UI stay with it; the first one outside starts it.
    if (!panning && OverUi())
        return false;
    panning = true;
    // The listener's answer is dropped: once a drag has started it counts as handled, even with no
    // listener.
    if (OnTouchListener* l = Listener())
        l->OnPan({x, y}, {deltaX, deltaY});
    return true;
}

bool StitchGameInput::TouchHandler::panStop(float, float, int, int) {
    panning = false;
    if (OnTouchListener* l = Listener())
        l->OnPanEnd();
    return true;
}

bool StitchGameInput::TouchHandler::pinch(glint::Vector2, glint::Vector2, glint::Vector2 pointer1,
                                          glint::Vector2 pointer2) {
    const glint::Vector2 focus = (pointer1 + pointer2) * 0.5f;
    // The scale sent is relative to the previous sample, not to the pinch's start: distances 100,
    // 110, 121 send 1.1 twice. The EPSILON test also avoids dividing by zero after the fingers
    // coincide.
    const float distance = glm::distance(pointer1, pointer2);
    // The first sample of a pinch only records.
    if (lastDistance > EPSILON)
        if (OnTouchListener* l = Listener())
            l->OnPinch(focus, focus - lastFocus, distance / lastDistance);
    lastFocus = focus;
    lastDistance = distance;
    return true;
}

void StitchGameInput::TouchHandler::pinchStop() {
    // Without this reset, the next pinch's first sample would be measured against the old fingers
    // and make the view jump.
    lastFocus = {0.f, 0.f};
    lastDistance = 0.f;
    if (OnTouchListener* l = Listener())
        l->OnPinchEnd();
}

}  // namespace glintwork
