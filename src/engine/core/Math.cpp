/*
 * Converts between quaternions and Euler angles in degrees, using one rotation order for both
 * directions.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace glint {

Quaternion QuaternionFromEuler(Vector3 d) {
    Vector3 r = glm::radians(d);
    Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    return qy * qx * qz;
}

Vector3 EulerFromQuaternion(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Inverse of Y * X * Z.
    Matrix4x4 m = glm::mat4_cast(q);
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    // Near 90 degrees of x, y and z turn about the same axis, so z becomes 0 and y takes the whole
    // turn.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    // Maps -90 to 270.
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.f);
        if (deg < 0)
            deg += 360.f;
        return deg;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

}  // namespace glint
