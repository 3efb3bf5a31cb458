/*
 * Answers ray and point queries by testing the enabled colliders one after another. Colliders
 * enter one of two global lists, 3D or 2D, when enabled and leave it when disabled or destroyed;
 * the queries walk a list, skip inactive or masked-out entries, let each shape compute its own hit
 * and put the results in order. Most shapes move the ray into local space and keep its parameter
 * t, which holds in world space too. The lists have no lock, so queries and enabling must not run
 * at the same time on different threads.
 */
#include "engine/render/Physics.h"

#include "engine/render/Components.h"

#include <algorithm>
#include <cmath>

namespace glint {

namespace {
// A function-local static is built on first use, so registering doesn't depend on the order in
// which globals are initialised.
std::vector<Collider*>& Colliders() {
    static std::vector<Collider*> c;
    return c;
}
std::vector<Collider2D*>& Colliders2D() {
    static std::vector<Collider2D*> c;
    return c;
}
// Keeps the remaining colliders in their order, which matters because the sorted queries break
// ties by it.
template <class T>
void Remove(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
bool InMask(const Component* c, int mask) {
    // Layer 3 tests bit value 8. The & 31 keeps the shift within the width of an int.
    return (mask & (1 << (c->gameObject()->layer & 31))) != 0;
}

// Slab test; tEnter < 0 means the origin is inside. axis/sign tell the face entered.
bool Slabs(const float* o, const float* d, const float* mn, const float* mx, int dims, float& tEnter, float& tExit,
           int& axis, float& sign) {
    // Start with the whole line and let each axis narrow the interval; an empty interval means a
    // miss.
    tEnter = -std::numeric_limits<float>::infinity();
    tExit = std::numeric_limits<float>::infinity();
    axis = 0;
    sign = -1;
    for (int i = 0; i < dims; ++i) {
        // Parallel to this pair of faces: dividing would give infinities or NaN. The ray either
        // lies between the faces, and the axis sets no limit, or can never hit.
        if (std::abs(d[i]) < 1e-30f) {
            if (o[i] < mn[i] || o[i] > mx[i])
                return false;
            continue;
        }
        float t0 = (mn[i] - o[i]) / d[i], t1 = (mx[i] - o[i]) / d[i];
        // Assume entry through the min face, whose normal points to the negative side. From o = 5
        // with d = -1 and faces at -1 and 1, t0 = 6 and t1 = 4, so they swap and the sign becomes
        // 1 for the max face.
        float s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        // The last face plane crossed on the way in is the face actually entered. On a tie, as at
        // an exact edge, the earlier axis keeps it.
        if (t0 > tEnter) {
            tEnter = t0;
            axis = i;
            sign = s;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit)
            return false;
    }
    // A negative exit means the whole box lies behind the origin.
    return tExit >= 0;
}
}  // namespace

// ---------------------------------------------------------------- Collider

Collider::~Collider() {
    // Covers an object that dies while still registered; otherwise the list would keep a dangling
    // pointer.
    if (registered_)
        Remove(Colliders(), this);
}
const std::vector<Collider*>& Collider::All() {
    return Colliders();
}
// The flag makes a repeated call harmless: a collider listed twice would report each hit twice.
void Collider::OnEnabled() {
    if (!registered_)
        Colliders().push_back(this);
    registered_ = true;
}
void Collider::OnDisabled() {
    if (registered_)
        Remove(Colliders(), this);
    registered_ = false;
}
void Collider::OnDestroyed() {
    OnDisabled();
}

// The origin has w = 1 and takes the translation, the direction has w = 0 and doesn't. The
// direction must stay unnormalised so that t means the same on both rays: under a scale of 2 a
// unit direction becomes 0.5 long, and a face 5 local units away gives t = 10, its world distance.
void Collider::ToLocal(const Ray& ray, Vector3& o, Vector3& d) const {
    Matrix4x4 inv = transform().WorldToLocalMatrix();
    o = Vector3(inv * Vector4(ray.origin, 1.f));
    d = Vector3(inv * Vector4(ray.direction, 0.f));
}

// Shared last step of the local-space shapes: checks the range, then fills the hit in world space.
// A rejected t leaves hit untouched.
bool Collider::Finish(const Ray& ray, float t, Vector3 localNormal, float maxDistance, RaycastHit& hit) const {
    if (t < 0 || t > maxDistance)
        return false;
    // Normals need the inverse transpose to stay perpendicular to the surface under uneven scale.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(transform().LocalToWorldMatrix())));
    Vector3 n = nm * localNormal;
    float l = glm::length(n);
    hit.point = ray.GetPoint(t);
    // A normal without a usable length falls back to straight up rather than dividing by zero.
    hit.normal = l > 0 ? n / l : Vector3(0, 1, 0);
    hit.distance = t;
    hit.collider = const_cast<Collider*>(this);
    hit.triangleIndex = -1;
    return true;
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Vector3 o, d;
    ToLocal(ray, o, d);
    Vector3 mn = center - size * 0.5f, mx = center + size * 0.5f;
    float t0, t1, sign;
    int axis;
    if (!Slabs(&o.x, &d.x, &mn.x, &mx.x, 3, t0, t1, axis, sign) || t0 < 0)
        return false;  // no hits from inside
    Vector3 n(0.f);
    n[axis] = sign;
    return Finish(ray, t0, n, maxDistance, hit);
}

// Worked out in world space, unlike the box. The largest axis scale sets the radius, so the shape
// stays a sphere under uneven scale: radius 0.5 with scale (1, 2, 3) gives 1.5.
bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Vector3 c = transform().TransformPoint(center);
    Vector3 s = glm::abs(transform().lossyScale());
    float r = radius * std::max({s.x, s.y, s.z});
    Vector3 oc = ray.origin - c;
    float b = glm::dot(oc, ray.direction), cc = glm::dot(oc, oc) - r * r;
    if (cc <= 0)
        return false;  // inside
    // Solves t² + 2bt + cc = 0, which assumes a direction of length 1. With the centre 5 ahead and
    // r = 1: b = -5, cc = 24, disc = 1, and the nearer root is t = 4.
    float disc = b * b - cc;
    if (disc < 0)
        return false;
    float t = -b - std::sqrt(disc);
    // The origin is outside by now, so a negative t puts the whole sphere behind it.
    if (t < 0 || t > maxDistance)
        return false;
    hit.point = ray.GetPoint(t);
    hit.normal = glm::normalize(hit.point - c);
    hit.distance = t;
    hit.collider = const_cast<SphereCollider*>(this);
    hit.triangleIndex = -1;
    return true;
}

// The plane is level in local space, at y = center.y. Its size is a Vector2-like pair here: x
// limits local x and y limits local z, and a value of 0 or less leaves that direction unbounded.
bool PlaneCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Vector3 o, d;
    ToLocal(ray, o, d);
    if (std::abs(d.y) < 1e-30f)
        return false;
    if (!twoSided && d.y > 0)
        return false;  // from behind
    float t = (center.y - o.y) / d.y;
    if (t < 0)
        return false;
    Vector3 p = o + d * t;
    if (size.x > 0 && std::abs(p.x - center.x) > size.x * 0.5f)
        return false;
    if (size.y > 0 && std::abs(p.z - center.z) > size.y * 0.5f)
        return false;
    // The normal always faces the side the ray came from, which is -y when a two-sided plane is
    // hit from below.
    return Finish(ray, t, Vector3(0, d.y > 0 ? -1.f : 1.f, 0), maxDistance, hit);
}

// Uses the collider's own mesh, or else the one in the object's MeshFilter, and tries every
// triangle for the nearest front-face hit.
bool MeshCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Mesh* mesh = sharedMesh.get();
    if (!mesh)
        if (auto* mf = GetComponent<MeshFilter>())
            mesh = mf->sharedMesh.get();
    if (!mesh || mesh->vertexCount() == 0)
        return false;
    Vector3 o, d;
    ToLocal(ray, o, d);
    // Bounds first.
    Vector3 mn = mesh->bounds().min(), mx = mesh->bounds().max();
    float t0, t1, sign;
    int axis;
    // A negative t0 is accepted here, unlike for the box: a ray starting inside the bounds can
    // still meet triangles.
    if (!Slabs(&o.x, &d.x, &mn.x, &mx.x, 3, t0, t1, axis, sign))
        return false;
    const auto& v = mesh->vertices();
    float best = std::numeric_limits<float>::infinity();
    // triBase counts the triangles of the sub-meshes already passed, so bestTri is an index over
    // the whole mesh.
    int bestTri = -1, triBase = 0;
    float bu = 0, bv = 0;
    Vector3 bestN(0.f);
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        const auto& idx = mesh->GetTriangles(s);
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            // Moller-Trumbore, front faces only (clockwise as seen from the ray's origin).
            Vector3 a = v[idx[i]], b = v[idx[i + 1]], c = v[idx[i + 2]];
            Vector3 e1 = b - a, e2 = c - a;
            Vector3 n = glm::cross(e1, e2);
            // The normal points along the ray or across it: a back face or one seen edge-on.
            if (glm::dot(n, d) >= 0)
                continue;
            Vector3 p = glm::cross(d, e2);
            float det = glm::dot(e1, p);
            if (std::abs(det) < 1e-30f)
                continue;
            float inv = 1.f / det;
            Vector3 tv = o - a;
            // u is the weight of corner b and w that of c; a has the rest, 1 - u - w. The point is
            // inside the triangle when none of the three is negative.
            float u = glm::dot(tv, p) * inv;
            if (u < 0 || u > 1)
                continue;
            Vector3 q = glm::cross(tv, e1);
            float w = glm::dot(d, q) * inv;
            if (w < 0 || u + w > 1)
                continue;
            float t = glm::dot(e2, q) * inv;
            // The strict < lets the first of several equally near triangles win.
            if (t >= 0 && t < best) {
                best = t;
                bestTri = triBase + static_cast<int>(i / 3);
                bu = u;
                bv = w;
                bestN = n;
            }
        }
        triBase += static_cast<int>(idx.size() / 3);
    }
    if (bestTri < 0 || !Finish(ray, best, bestN, maxDistance, hit))
        return false;
    // Must follow Finish, which sets the index to -1.
    hit.triangleIndex = bestTri;
    if (!mesh->uv().empty()) {
        // Find the triangle's indices again for its UVs.
        int t = bestTri;
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const auto& idx = mesh->GetTriangles(s);
            int n = static_cast<int>(idx.size() / 3);
            // With sub-meshes of 10 and 5 triangles, bestTri 12 fails the first test, drops to 2
            // and is found as triangle 2 of the second.
            if (t < n) {
                const auto& uv = mesh->uv();
                Vector2 a = uv[idx[t * 3]], b = uv[idx[t * 3 + 1]], c = uv[idx[t * 3 + 2]];
                // Blends the corner UVs with the weights kept from the winning triangle.
                hit.textureCoord = a * (1 - bu - bv) + b * bu + c * bv;
                break;
            }
            t -= n;
        }
    }
    return true;
}

namespace Physics {
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    // Walks the live list, so nothing called in this loop may enable, disable or destroy a
    // collider.
    for (Collider* c : Colliders()) {
        if (!c->isActiveAndEnabled() || !InMask(c, layerMask))
            continue;
        RaycastHit h;
        if (c->Raycast(ray, maxDistance, h))
            hits.push_back(h);
    }
    // Nearest first; hits at equal distance stay in registration order, which keeps results
    // repeatable.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

// Gathers and sorts all hits to return the first, so it costs as much as RaycastAll. On a miss hit
// keeps its old contents.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    auto hits = RaycastAll(ray, maxDistance, layerMask);
    if (hits.empty())
        return false;
    hit = hits[0];
    return true;
}
}  // namespace Physics

// ---------------------------------------------------------------- Collider2D

Collider2D::~Collider2D() {
    if (registered_)
        Remove(Colliders2D(), this);
}
const std::vector<Collider2D*>& Collider2D::All() {
    return Colliders2D();
}
// Same registration scheme as the 3D colliders, on the separate 2D list.
void Collider2D::OnEnabled() {
    if (!registered_)
        Colliders2D().push_back(this);
    registered_ = true;
}
void Collider2D::OnDisabled() {
    if (registered_)
        Remove(Colliders2D(), this);
    registered_ = false;
}
void Collider2D::OnDestroyed() {
    OnDisabled();
}

Vector2 Collider2D::ToLocal(Vector2 world) const {
    // Gives the point the object's own z, so it lies in the object's plane before the inverse
    // matrix is applied.
    Vector3 p(world, transform().position().z);
    return Vector2(transform().WorldToLocalMatrix() * Vector4(p, 1.f));
}
Vector2 Collider2D::ToWorld(Vector2 local) const {
    return Vector2(transform().LocalToWorldMatrix() * Vector4(local, 0.f, 1.f));
}

namespace {
// The 2D ray in local space: origin and (unnormalised) direction.
void Local2D(const Collider2D& c, const Transform& t, Vector2 origin, Vector2 dir, Vector2& o, Vector2& d) {
    (void)c;
    // As in the 3D ToLocal, the direction has w = 0 and keeps its scaled length, so distances
    // found locally also hold in the world.
    Matrix4x4 inv = t.WorldToLocalMatrix();
    o = Vector2(inv * Vector4(origin, t.position().z, 1.f));
    d = Vector2(inv * Vector4(dir, 0.f, 0.f));
}
Vector2 NormalToWorld(const Transform& t, Vector2 n) {
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(t.LocalToWorldMatrix())));
    Vector2 w = Vector2(nm * Vector3(n, 0.f));
    float l = glm::length(w);
    return l > 0 ? w / l : Vector2(0, 1);
}
}  // namespace

bool BoxCollider2D::OverlapPoint(Vector2 p) const {
    // Taking off the offset centres the box on zero, so one absolute value per axis covers both
    // sides. Points on the edge count as inside.
    Vector2 l = ToLocal(p) - offset;
    return std::abs(l.x) <= size.x * 0.5f && std::abs(l.y) <= size.y * 0.5f;
}

bool BoxCollider2D::Raycast(Vector2 origin, Vector2 dir, float maxDistance, RaycastHit2D& hit) const {
    Vector2 o, d;
    Local2D(*this, transform(), origin, dir, o, d);
    Vector2 mn = offset - size * 0.5f, mx = offset + size * 0.5f;
    float t0, t1, sign;
    int axis;
    if (!Slabs(&o.x, &d.x, &mn.x, &mx.x, 2, t0, t1, axis, sign))
        return false;
    Vector2 n(0.f);
    // Starting inside counts as a hit at distance 0 facing back along the ray, where the 3D box
    // reports none.
    if (t0 < 0) {
        t0 = 0;
        hit.normal = -dir;
    } else {
        n[axis] = sign;
        hit.normal = NormalToWorld(transform(), n);
    }
    if (t0 > maxDistance)
        return false;
    hit.point = origin + dir * t0;
    hit.distance = t0;
    hit.collider = const_cast<BoxCollider2D*>(this);
    return true;
}

bool CircleCollider2D::OverlapPoint(Vector2 p) const {
    Vector2 c = ToWorld(offset);
    Vector3 s = glm::abs(transform().lossyScale());
    // The larger of the x and y scales keeps the shape a circle; Raycast uses the same radius so
    // that both agree.
    float r = radius * std::max(s.x, s.y);
    return glm::dot(p - c, p - c) <= r * r;
}

bool CircleCollider2D::Raycast(Vector2 origin, Vector2 dir, float maxDistance, RaycastHit2D& hit) const {
    Vector2 c = ToWorld(offset);
    Vector3 s = glm::abs(transform().lossyScale());
    float r = radius * std::max(s.x, s.y);
    Vector2 oc = origin - c;
    float cc = glm::dot(oc, oc) - r * r;
    float t;
    if (cc <= 0) {
        t = 0;
        hit.normal = -dir;
    } else {
        // The same quadratic as for the sphere. It needs a unit dir, which Physics2D::RaycastAll
        // provides.
        float b = glm::dot(oc, dir), disc = b * b - cc;
        if (disc < 0)
            return false;
        t = -b - std::sqrt(disc);
        if (t < 0)
            return false;
        hit.normal = glm::normalize(origin + dir * t - c);
    }
    if (t > maxDistance)
        return false;
    hit.point = origin + dir * t;
    hit.distance = t;
    hit.collider = const_cast<CircleCollider2D*>(this);
    return true;
}

bool PolygonCollider2D::OverlapPoint(Vector2 p) const {
    if (points.size() < 3)
        return false;
    Vector2 l = ToLocal(p) - offset;
    bool inside = false;
    // Even-odd rule: counts the edges crossed by a line going right from the point. j trails i, so
    // the closing edge comes first. In the unit square (0.5, 0.5) crosses only the edge at x = 1,
    // an odd count, so it is inside. The y test also rules out level edges, whose division would
    // be by zero.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Vector2 &a = points[i], &b = points[j];
        if ((a.y > l.y) != (b.y > l.y) && l.x < (b.x - a.x) * (l.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool PolygonCollider2D::Raycast(Vector2 origin, Vector2 dir, float maxDistance, RaycastHit2D& hit) const {
    if (points.size() < 3)
        return false;
    if (OverlapPoint(origin)) {
        hit.point = origin;
        hit.normal = -dir;
        hit.distance = 0;
        hit.collider = const_cast<PolygonCollider2D*>(this);
        return true;
    }
    Vector2 o, d;
    Local2D(*this, transform(), origin, dir, o, d);
    // Shifting the origin once saves adding the offset to every point; a direction is unaffected.
    o -= offset;
    float best = std::numeric_limits<float>::infinity();
    Vector2 bestEdge(0.f);
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        Vector2 a = points[j], e = points[i] - points[j];
        // Cross product of ray and edge, near zero when they are parallel. Below, t runs along the
        // ray and u along the edge from 0 to 1. From (0, 0) along (1, 0), an edge from (2, -1) by
        // (0, 2) gives den = 2, t = 2 and u = 0.5.
        float den = d.x * e.y - d.y * e.x;
        if (std::abs(den) < 1e-30f)
            continue;
        Vector2 ao = a - o;
        float t = (ao.x * e.y - ao.y * e.x) / den;
        float u = (ao.x * d.y - ao.y * d.x) / den;
        if (t >= 0 && u >= 0 && u <= 1 && t < best) {
            best = t;
            bestEdge = e;
        }
    }
    // best is still infinite when no edge was met. Comparing with maxDistance alone would let that
    // through when maxDistance is infinite too.
    if (!std::isfinite(best) || best > maxDistance)
        return false;
    // Perpendicular to the edge, then turned against the ray, so the points may wind either way.
    Vector2 n(bestEdge.y, -bestEdge.x);
    if (glm::dot(n, d) > 0)
        n = -n;
    hit.normal = NormalToWorld(transform(), n);
    hit.point = origin + dir * best;
    hit.distance = best;
    hit.collider = const_cast<PolygonCollider2D*>(this);
    return true;
}

namespace Physics2D {
std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> hits;
    // Normalised so that hit distances are world units whatever length the caller passes; a zero
    // direction can't be, and yields no hits.
    float l = glm::length(direction);
    if (l <= 0)
        return hits;
    Vector2 dir = direction / l;
    for (Collider2D* c : Colliders2D()) {
        if (!c->isActiveAndEnabled() || !InMask(c, layerMask))
            continue;
        RaycastHit2D h;
        if (c->Raycast(origin, dir, distance, h))
            hits.push_back(h);
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
    return hits;
}

RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    auto hits = RaycastAll(origin, direction, distance, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits[0];
}

std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask) {
    std::vector<Collider2D*> out;
    for (Collider2D* c : Colliders2D())
        if (c->isActiveAndEnabled() && InMask(c, layerMask) && c->OverlapPoint(point))
            out.push_back(c);
    // Smallest z first, so OverlapPoint returns that collider; equal z keeps registration order.
    std::stable_sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) {
        return a->transform().position().z < b->transform().position().z;
    });
    return out;
}

Collider2D* OverlapPoint(Vector2 point, int layerMask) {
    auto all = OverlapPointAll(point, layerMask);
    return all.empty() ? nullptr : all[0];
}

// Treats each 2D collider as a flat shape at its object's z: finds where the 3D ray crosses that
// plane, then asks OverlapPoint there. From z = -10 with direction z = 1, a collider at z = 0
// gives t = 10.
RaycastHit2D GetRayIntersection(const Ray& ray, float distance, int layerMask) {
    RaycastHit2D best;
    best.distance = std::numeric_limits<float>::infinity();
    for (Collider2D* c : Colliders2D()) {
        if (!c->isActiveAndEnabled() || !InMask(c, layerMask))
            continue;
        float z = c->transform().position().z;
        // A ray running within the xy plane never crosses from one z to another, and the division
        // below would fail.
        if (std::abs(ray.direction.z) < 1e-30f)
            continue;
        float t = (z - ray.origin.z) / ray.direction.z;
        // Testing against the best so far before the overlap test skips the costlier check for
        // colliders that can't win.
        if (t < 0 || t > distance || t >= best.distance)
            continue;
        Vector3 p = ray.GetPoint(t);
        if (!c->OverlapPoint(Vector2(p)))
            continue;
        best.collider = c;
        best.point = Vector2(p);
        best.distance = t;
        best.normal = Vector2(-ray.direction);
    }
    // Returns a fresh result so that the infinite starting distance doesn't reach the caller.
    if (!best.collider)
        return RaycastHit2D{};
    return best;
}
}  // namespace Physics2D

}  // namespace glint
