/*
 * Gives the glm types their engine names and adds small colour and rectangle values. Float colours
 * convert to bytes with clamping and rounding, and bytes convert back by dividing by 255.
 */
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cstdint>

namespace glint {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

// Float colour, components 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // t is not clamped: going from 0 to 1 with t = 2 gives 2.
    static Color Lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

// 8-bit colour.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color32&) const = default;
    static Color32 From(const Color& c);
    Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

inline uint8_t FloatToByte(float v) {
    // Written as a negation so that NaN also gives 0; casting NaN to an integer is undefined.
    if (!(v > 0.f))
        return 0;
    if (v >= 1.f)
        return 255;
    // The added half rounds to nearest: 0.5 gives 127.5, then 128.
    return static_cast<uint8_t>(v * 255.f + 0.5f);
}
inline Color32 Color32::From(const Color& c) {
    return {FloatToByte(c.r), FloatToByte(c.g), FloatToByte(c.b), FloatToByte(c.a)};
}

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The lower edges belong to the rectangle and the upper ones do not, so of two that touch only
    // one contains a point on the shared edge. A zero or negative size contains nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const RectInt&) const = default;
};

// Euler angles in degrees, applied Z, then X, then Y as scripted engines do.
Quaternion QuaternionFromEuler(Vector3 degrees);
// Angles come back from 0 up to 360 and may differ from those put in: (100, 0, 0) returns as about
// (80, 180, 180), the same rotation.
Vector3 EulerFromQuaternion(const Quaternion& q);

}  // namespace glint
