#pragma once
// Cameras: orthographic or perspective, with clear flags, layer culling and a target texture.
//
//   auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
//   cam->gameObject()->tag = "MainCamera";
//   cam->orthographic = true; cam->orthographicSize = 6;
//   cam->transform().localPosition = {0, 10, 0}; cam->transform().SetEulerAngles({90, 0, 0});
//   Vector3 s = cam->WorldToScreenPoint(p);          // pixels from the bottom left, z = depth
//   Ray r = cam->ScreenPointToRay({s.x, s.y});
//   cam->targetTexture = rt; cam->Render();          // once, now, into rt
//
// A camera looks down its transform's +z with +y up. Screen points are in pixels of what it
// renders into (its target texture, else the screen) with (0, 0) at the bottom left; viewport
// points are 0..1 over the camera's rect. Enabled cameras draw every frame in depth order.

#include "engine/core/Object.h"
#include "engine/render/Ray.h"

#include <memory>
#include <vector>

namespace glint {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    ~Camera() override;

    bool orthographic = false;
    float orthographicSize = 5.f;  // half the view's height in world units
    float fieldOfView = 60.f;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.f};
    int cullingMask = -1;   // bit n: draws objects of layer n
    float depth = 0.f;      // lower draws first
    Rect rect{0, 0, 1, 1};  // viewport on the target, 0..1
    std::shared_ptr<RenderTexture> targetTexture;

    // Size in pixels of the camera's part of its target.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    void SetAspect(float a) { aspectOverride_ = a; }
    void ResetAspect() { aspectOverride_ = 0; }

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // z: distance in front of the camera, in world units.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector2 screen) const;
    Ray ViewportPointToRay(Vector2 viewport) const;

    // Renders this camera once, now, into its target (even when disabled).
    void Render();

    // The first enabled camera tagged "MainCamera", else null.
    static Camera* main();
    // Enabled cameras of active objects, in depth order.
    static std::vector<Camera*> allCameras();

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    float aspectOverride_ = 0;
    bool registered_ = false;
};

}  // namespace glint
