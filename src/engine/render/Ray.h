#pragma once
// Rays and planes for picking.
//
//   Ray r = camera->ScreenPointToRay({x, y});
//   Plane board({0, 1, 0}, Vector3(0));
//   float enter; if (board.Raycast(r, enter)) hit = r.GetPoint(enter);

#include "engine/core/Math.h"

namespace glint {

struct Ray {
    Vector3 origin{0.f};
    Vector3 direction{0, 0, 1};  // unit length
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(glm::length(d) > 0 ? glm::normalize(d) : Vector3(0, 0, 1)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Plane {
    Vector3 normal{0, 1, 0};
    float distance = 0;  // plane: dot(normal, p) + distance = 0
    Plane() = default;
    Plane(Vector3 n, Vector3 point) : normal(glm::normalize(n)), distance(-glm::dot(glm::normalize(n), point)) {}
    float GetDistanceToPoint(Vector3 p) const { return glm::dot(normal, p) + distance; }
    // enter: the distance along the ray; false when parallel or behind the origin.
    bool Raycast(const Ray& ray, float& enter) const {
        float vd = glm::dot(ray.direction, normal);
        float vn = -glm::dot(ray.origin, normal) - distance;
        if (std::abs(vd) < 1e-12f) {
            enter = 0;
            return false;
        }
        enter = vn / vd;
        return enter > 0;
    }
};

}  // namespace glint
