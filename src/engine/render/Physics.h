#pragma once
// Raycasts against colliders: 3D (box, sphere, plane, mesh) and 2D (box, circle, polygon).
//
//   go->AddComponent<BoxCollider>()->size = {1, 1, 1};
//   RaycastHit hit;
//   if (Physics::Raycast(camera->ScreenPointToRay(touch), hit)) Use(hit.collider->gameObject());
//   auto hits = Physics::RaycastAll(ray);                       // nearest first
//   Collider2D* c = Physics2D::OverlapPoint(camera->ScreenToWorldPoint({x, y, 10}));
//
// Colliders follow their transform (position, rotation and scale) and take part while enabled
// and active; layerMask bit n selects objects of layer n.

#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/Ray.h"

#include <limits>
#include <memory>
#include <vector>

namespace glint {

class Collider;
class Collider2D;

struct RaycastHit {
    Vector3 point{0.f};
    Vector3 normal{0.f};
    float distance = 0;
    Collider* collider = nullptr;
    int triangleIndex = -1;     // mesh colliders
    Vector2 textureCoord{0.f};  // mesh colliders with UVs
};

class Collider : public Component {
public:
    ~Collider() override;
    bool isTrigger = false;
    // Hit in world space within maxDistance; false when missed.
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
    static const std::vector<Collider*>& All();

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;
    // The ray in local space (direction not normalised: t stays the world distance).
    void ToLocal(const Ray& ray, Vector3& o, Vector3& d) const;
    bool Finish(const Ray& ray, float t, Vector3 localNormal, float maxDistance, RaycastHit& hit) const;

private:
    bool registered_ = false;
};

class BoxCollider : public Collider {
public:
    Vector3 center{0.f};
    Vector3 size{1.f};
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

class SphereCollider : public Collider {
public:
    Vector3 center{0.f};
    float radius = 0.5f;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

// The local XZ plane through center, facing local +y; size (x, z) > 0 bounds it, 0 leaves it endless.
class PlaneCollider : public Collider {
public:
    Vector3 center{0.f};
    Vector2 size{0.f};
    bool twoSided = true;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

class MeshCollider : public Collider {
public:
    std::shared_ptr<Mesh> sharedMesh;  // the MeshFilter's mesh when not set
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

namespace Physics {
constexpr int DEFAULT_RAYCAST_LAYERS = -1;
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
             int layerMask = DEFAULT_RAYCAST_LAYERS);
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                   int layerMask = DEFAULT_RAYCAST_LAYERS);
}  // namespace Physics

// ---------------------------------------------------------------- 2D: the XY plane

struct RaycastHit2D {
    Vector2 point{0.f};
    Vector2 normal{0.f};
    float distance = 0;
    Collider2D* collider = nullptr;
    explicit operator bool() const { return collider != nullptr; }
};

class Collider2D : public Component {
public:
    ~Collider2D() override;
    Vector2 offset{0.f};
    bool isTrigger = false;
    // Point in world XY.
    virtual bool OverlapPoint(Vector2 p) const = 0;
    // Distance along the unit 2D ray to where it enters; false when missed. An origin inside hits at 0.
    virtual bool Raycast(Vector2 origin, Vector2 dir, float maxDistance, RaycastHit2D& hit) const = 0;
    static const std::vector<Collider2D*>& All();

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;
    Vector2 ToLocal(Vector2 world) const;
    Vector2 ToWorld(Vector2 local) const;

private:
    bool registered_ = false;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size{1.f};
    bool OverlapPoint(Vector2 p) const override;
    bool Raycast(Vector2 origin, Vector2 dir, float maxDistance, RaycastHit2D& hit) const override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    bool OverlapPoint(Vector2 p) const override;
    bool Raycast(Vector2 origin, Vector2 dir, float maxDistance, RaycastHit2D& hit) const override;
};

class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vector2> points;  // local, one closed outline
    bool OverlapPoint(Vector2 p) const override;
    bool Raycast(Vector2 origin, Vector2 dir, float maxDistance, RaycastHit2D& hit) const override;
};

namespace Physics2D {
RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = std::numeric_limits<float>::infinity(),
                     int layerMask = -1);
std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                     float distance = std::numeric_limits<float>::infinity(), int layerMask = -1);
// The collider containing the point that is nearest a camera looking down +z (lowest world z).
Collider2D* OverlapPoint(Vector2 point, int layerMask = -1);
std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = -1);
// A 3D ray (from a camera) against 2D colliders: where it crosses each collider's z plane.
RaycastHit2D GetRayIntersection(const Ray& ray, float distance = std::numeric_limits<float>::infinity(),
                                int layerMask = -1);
}  // namespace Physics2D

}  // namespace glint
