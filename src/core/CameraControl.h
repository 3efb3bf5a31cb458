#pragma once
// Orbits the camera around a pivot with a pointer or one finger, or pans camera and pivot
// together; the orbit keeps some inertia. Acts only where a scene places it on a camera.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>

namespace glintwork {

// The pointer as the camera control reads it: the engine's input unless a test puts another in.
class IPointerInput {
public:
    virtual ~IPointerInput() = default;
    virtual glint::Vector3 mousePosition() = 0;
    // Buttons 0 left, 1 right, 2 middle: held, pressed this frame, released this frame.
    virtual bool GetMouseButton(int button) = 0;
    virtual bool GetMouseButtonDown(int button) = 0;
    virtual bool GetMouseButtonUp(int button) = 0;
    virtual int touchCount() = 0;
};

class CameraControl : public glint::Component {
public:
    static std::shared_ptr<IPointerInput> input;
    static void UseEngineInput();

    static constexpr float XMax = 60.f;
    static constexpr float XMin = 300.f;
    static constexpr float POINTER_CLAMP = 150.f;

    // Settings.
    glint::Transform* Pivot = nullptr;
    float OrbitStrg = 4.f;
    float OrbitClamp = 60.f;
    float PanStrgMin = 0.1f;
    float PanStrgMax = 0.5f;
    float ZoomStrg = 40.f;
    float ZoomClamp = 30.f;
    float ZoomDistMin = 1.f;
    float ZoomDistMax = 2.f;
    float Decceleration = 8.f;

    void OnCreated() override;
    void OnEnabled() override;
    void OnLateFrame() override;

    void ResetView();
    void SetIsRotate(bool rotate) { isRotate = rotate; }
    void SetPivot(glint::Transform* pivot, bool main);

    // State (read by tests and tools).
    bool isRotate = false;
    glint::Vector3 mouseDelta{0.f};
    glint::Vector3 orbitAcceleration{0.f};
    glint::Vector3 panAcceleration{0.f};
    glint::Vector3 moveAcceleration{0.f};
    float zoomAcceleration = 0.f;
    float zoomDistance = 0.f;
    bool leftMouseHeld = false;
    bool rightMouseHeld = false;
    bool middleMouseHeld = false;
    glint::Transform* mainPivot = nullptr;
    float totalRot = 0.f;
    float minAngle = 0.f;

private:
    glint::Vector3 mResetCamPos{0.f};
    glint::Vector3 mResetCamRot{0.f};
    glint::Vector3 mResetPivotPos{0.f};
    glint::Vector3 mResetPivotRot{0.f};
};

}  // namespace glintwork
