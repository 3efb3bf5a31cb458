/*
 * Turns a camera's settings and transform into view and projection matrices, and uses them to
 * convert points between world, viewport and screen space. The conversions build on one another:
 * screen points pass through pixelRect to become viewport points, and those pass through the
 * inverse of projection times view to reach the world. No result is cached here, so a changed
 * field takes effect at the next call. The enable and disable callbacks keep a shared list of raw
 * pointers, without a lock, from which allCameras and main choose.
 */
#include "engine/render/Camera.h"

#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace glint {

namespace {
// A function-local static exists by the first registration, whatever the order of static
// construction. The list owns no camera.
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> c;
    return c;
}
void Unregister(Camera* c) {
    auto& v = Cameras();
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
}
}  // namespace

Camera::~Camera() {
    // Covers a camera destroyed while still registered, which would leave a dangling pointer in
    // the list.
    if (registered_)
        Unregister(this);
}

void Camera::OnEnabled() {
    if (!registered_)
        Cameras().push_back(this);
    registered_ = true;
}
void Camera::OnDisabled() {
    if (registered_)
        Unregister(this);
    registered_ = false;
}
void Camera::OnDestroyed() {
    OnDisabled();
}

Camera* Camera::main() {
    // The search runs in depth order, so of several tagged cameras the one with the lowest depth
    // wins.
    for (Camera* c : allCameras())
        if (c->gameObject()->tag == "MainCamera")
            return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Cameras())
        if (c->isActiveAndEnabled())
            out.push_back(c);
    // Stable, so cameras of equal depth keep the order in which they were enabled.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Rect Camera::pixelRect() const {
    float w = targetTexture ? float(targetTexture->width()) : float(Graphics::screenWidth());
    float h = targetTexture ? float(targetTexture->height()) : float(Graphics::screenHeight());
    // The edges are clamped, not the size, so an overhanging rect is cut: x = -0.25 with width 0.5
    // gives edges 0 and 0.25.
    float x0 = std::clamp(rect.x, 0.f, 1.f), y0 = std::clamp(rect.y, 0.f, 1.f);
    float x1 = std::clamp(rect.x + rect.width, 0.f, 1.f), y1 = std::clamp(rect.y + rect.height, 0.f, 1.f);
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}
int Camera::pixelWidth() const {
    // Adding 0.5 before the cast rounds to the nearest pixel: 359.6 becomes 360.
    return static_cast<int>(pixelRect().width + 0.5f);
}
int Camera::pixelHeight() const {
    return static_cast<int>(pixelRect().height + 0.5f);
}

float Camera::aspect() const {
    if (aspectOverride_ > 0)
        return aspectOverride_;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Camera space is GL's: the camera looks down -z. The world's forward is +z, so flip z.
    Matrix4x4 flip = glm::scale(Matrix4x4(1.f), Vector3(1, 1, -1));
    Matrix4x4 camToWorld = glm::translate(Matrix4x4(1.f), transform().position()) * glm::toMat4(transform().rotation());
    return flip * glm::inverse(camToWorld);
}

Matrix4x4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic) {
        float h = orthographicSize, w = h * a;
        return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector4 view = worldToCameraMatrix() * Vector4(world, 1.f);
    Vector4 clip = projectionMatrix() * view;
    float w = clip.w;
    // Keeps the division finite for a point in the camera's own plane, where a perspective w is 0.
    if (std::abs(w) < 1e-20f)
        w = 1e-20f;
    Vector3 ndc = Vector3(clip) / w;
    return {(ndc.x + 1.f) * 0.5f, (ndc.y + 1.f) * 0.5f, -view.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.f, r.height > 0 ? (s.y - r.y) / r.height : 0.f, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    // The point at distance v.z along the view axis under this viewport point.
    Matrix4x4 invVP = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    Vector2 ndc(v.x * 2.f - 1.f, v.y * 2.f - 1.f);
    Vector4 nearP = invVP * Vector4(ndc, -1.f, 1.f);
    Vector4 farP = invVP * Vector4(ndc, 1.f, 1.f);
    Vector3 a = Vector3(nearP) / nearP.w, b = Vector3(farP) / farP.w;
    Vector3 fwd = transform().forward();
    Vector3 camPos = transform().position();
    float da = glm::dot(a - camPos, fwd), db = glm::dot(b - camPos, fwd);
    // Depth is linear along the line from a to b: with da = 0.3, db = 1000.3 and v.z = 500.3, t is
    // 0.5.
    float t = std::abs(db - da) > 1e-20f ? (v.z - da) / (db - da) : 0.f;
    return a + (b - a) * t;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(Vector2 v) const {
    Vector3 a = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    // One unit deeper than a, so b - a points away from the camera in both projections.
    Vector3 b = ViewportToWorldPoint({v.x, v.y, nearClipPlane + 1.f});
    return Ray(a, b - a);
}

Ray Camera::ScreenPointToRay(Vector2 s) const {
    Vector3 v = ScreenToViewportPoint({s.x, s.y, 0});
    return ViewportPointToRay({v.x, v.y});
}

void Camera::Render() {
    Renderer::RenderCamera(*this);
}

}  // namespace glint
