/*
 * Turns pointer drags into orbiting around a pivot or panning with it, once per late frame. Input
 * adds to the acceleration fields, the limits cut them back, the transform is moved and then the
 * values decay. OnEnabled must record the pointer first, since mouseDelta holds the previous
 * position between frames. SetPivot supplies the angle that limits the orbit, and ResetView
 * returns to the pose saved by OnCreated.
 */
#include "core/CameraControl.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/input/Input.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

using glint::Vector3;

namespace {
// The engine's mouse and touches.
class EngineInput : public IPointerInput {
public:
    Vector3 mousePosition() override { return Vector3(glint::Input::mousePosition(), 0.f); }
    bool GetMouseButton(int b) override { return glint::Input::GetMouseButton(b); }
    bool GetMouseButtonDown(int b) override { return glint::Input::GetMouseButtonDown(b); }
    bool GetMouseButtonUp(int b) override { return glint::Input::GetMouseButtonUp(b); }
    int touchCount() override { return glint::Input::touchCount(); }
};
}  // namespace

std::shared_ptr<IPointerInput> CameraControl::input = std::make_shared<EngineInput>();

void CameraControl::UseEngineInput() {
    input = std::make_shared<EngineInput>();
}

void CameraControl::OnCreated() {
    // The camera's pose is saved before the pivot check, so ResetView can restore it even without
    // a pivot.
    auto& t = transform();
    mResetCamPos = t.position();
    mResetCamRot = t.eulerAngles();
    if (!Pivot) {
        glint::Log::Warning("CameraControl has no Pivot");
        return;
    }
    mResetPivotPos = Pivot->position();
    mResetPivotRot = Pivot->eulerAngles();
}

void CameraControl::OnEnabled() {
    if (input)
        mouseDelta = input->mousePosition();
}

void CameraControl::OnLateFrame() {
    if (!input || !Pivot)
        return;
    auto& cam = transform();
    float dt = glint::Engine::Current()->time().deltaTime;

    Vector3 pointer = input->mousePosition();
    // Until here mouseDelta is last frame's pointer position; from here to the end of the method
    // it is the movement since then.
    mouseDelta = pointer - mouseDelta;
    mouseDelta.x = std::clamp(mouseDelta.x, -POINTER_CLAMP, POINTER_CLAMP);
    mouseDelta.y = std::clamp(mouseDelta.y, -POINTER_CLAMP, POINTER_CLAMP);

    bool* held[3] = {&leftMouseHeld, &rightMouseHeld, &middleMouseHeld};
    for (int b = 0; b < 3; ++b) {
        if (input->GetMouseButtonDown(b))
            *held[b] = true;
        // Checking the button state as well clears the flag if the release event was missed, for
        // instance while the component was not running.
        if (input->GetMouseButtonUp(b) || !input->GetMouseButton(b))
            *held[b] = false;
    }

    if (leftMouseHeld && input->touchCount() <= 1) {
        Vector3 m = mouseDelta;
        if (isRotate) {
            orbitAcceleration.x += 2.f * std::clamp(m.x * OrbitStrg, -OrbitClamp, OrbitClamp);
            orbitAcceleration.y += 2.f * std::clamp(-m.y * OrbitStrg, -OrbitClamp, OrbitClamp);
        } else {
            // Pan strength grows with distance: PanStrgMin at ZoomDistMin, the mean of both
            // strengths halfway, PanStrgMax at ZoomDistMax and beyond.
            float k = std::clamp((zoomDistance - ZoomDistMin) / (ZoomDistMax - ZoomDistMin), 0.f, 1.f);
            float strength = PanStrgMin + (PanStrgMax - PanStrgMin) * k;
            panAcceleration.x = -m.x * strength;
            panAcceleration.y = -m.y * strength;
        }
    }

    float pitch = cam.localEulerAngles().x;
    // Pitch is compared on a 0 to 360 scale, where values above 180 are tilts the other way. XMin
    // must therefore be above 180 to have any effect. Only motion further past a limit is stopped;
    // turning back stays possible.
    if ((pitch >= XMax && pitch < 180.f && orbitAcceleration.y > 0) ||
        (pitch > 180.f && pitch <= XMin && orbitAcceleration.y < 0))
        orbitAcceleration.y = 0;

    if (isRotate) {
        float step = orbitAcceleration.y * dt;
        // Shortens the step so that totalRot ends exactly at -minAngle. With minAngle 30 and
        // totalRot -28, a step of -5 becomes -2.
        if (totalRot + step < -minAngle)
            step = -minAngle - totalRot;
        totalRot += step;
        Vector3 centre = Pivot->position();
        cam.RotateAround(centre, cam.right(), step);
        cam.RotateAround(centre, Vector3(0, 1, 0), orbitAcceleration.x * dt);
    } else {
        Vector3 move = panAcceleration * 0.01f;
        // The pivot moves along with the camera, so a later orbit turns around the panned point.
        Pivot->SetPosition(Pivot->position() + cam.TransformDirection(move));
        cam.Translate(move, false);
        panAcceleration = Vector3(0.f);
    }

    // Capped at 1 so that a long frame stops the motion instead of reversing it. With a
    // Decceleration of 5, a frame of 0.02 s takes off a tenth, and one of 0.5 s takes off
    // everything.
    float k = std::clamp(Decceleration * dt, 0.f, 1.f);
    orbitAcceleration -= orbitAcceleration * k;
    panAcceleration -= panAcceleration * k;
    moveAcceleration -= moveAcceleration * k;
    zoomAcceleration -= zoomAcceleration * k;

    mouseDelta = pointer;
}

void CameraControl::ResetView() {
    orbitAcceleration = panAcceleration = moveAcceleration = Vector3(0.f);
    zoomAcceleration = 0.f;
    auto& cam = transform();
    cam.SetPosition(mResetCamPos);
    cam.SetEulerAngles(mResetCamRot);
    // Before any main pivot was set the current one stays.
    if (mainPivot)
        Pivot = mainPivot;
    isRotate = false;
    // Comes after the pivot is chosen and replaces the restored rotation; the saved angles last
    // only when there is no pivot.
    if (Pivot)
        cam.LookAt(Pivot->position());
}

// A main pivot becomes the current one. Any other only lends its position and rotation to the main
// pivot, if there is one. Either way minAngle is computed anew from the camera's present pose.
void CameraControl::SetPivot(glint::Transform* pivot, bool main) {
    if (!pivot)
        return;
    if (main) {
        mainPivot = Pivot = pivot;
    } else if (mainPivot) {
        mainPivot->SetPosition(pivot->position());
        mainPivot->SetRotation(pivot->rotation());
    }
    auto& cam = transform();
    Vector3 camPos = cam.position();
    Vector3 p = pivot->position();
    // Direction to the pivot at the camera's own height. From (0, 3, -4) looking at a pivot in the
    // origin, forward is (0, -0.6, 0.8) and flat is (0, 0, 4), so the cosine is 0.8 and minAngle
    // about 36.9 degrees.
    Vector3 flat = Vector3(p.x, camPos.y, p.z) - camPos;
    Vector3 fwd = cam.forward();
    float denom = std::sqrt(glm::dot(fwd, fwd) * glm::dot(flat, flat));
    // A camera straight above or below the pivot has no horizontal direction to it, and dividing
    // would fail. With 0, totalRot may not go below zero.
    if (denom < 1e-15f) {
        minAngle = 0.f;
        return;
    }
    // Rounding can push the quotient slightly past 1, where acos gives NaN.
    float c = std::clamp(glm::dot(fwd, flat) / denom, -1.f, 1.f);
    minAngle = glm::degrees(std::acos(c));
}

}  // namespace glintwork
