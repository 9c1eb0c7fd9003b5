/*
 * Converts between Euler angles and quaternions, builds facing rotations, and offers small
 * interpolation helpers.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

quat EulerToQuat(const vec3& d) {
    const vec3 r = glm::radians(d);
    return glm::angleAxis(r.y, vec3(0, 1, 0)) * glm::angleAxis(r.x, vec3(1, 0, 0)) *
           glm::angleAxis(r.z, vec3(0, 0, 1));
}

vec3 QuatToEuler(const quat& qIn) {
    // Inverse of EulerToQuat (y * x * z order).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m = Ry * Rx * Rz; element m[2][1] (column 2, row 1) = -sin(x)
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    // Near x = ±90 degrees y and z turn about the same axis, so the other branch sets z to 0 and
    // puts the whole turn into y.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    vec3 deg = glm::degrees(vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (deg[i] < 0) deg[i] += 360.0f;
        // Needed after the addition above: a tiny negative angle plus 360 rounds to exactly 360
        // and must become 0.
        if (deg[i] >= 360.0f) deg[i] -= 360.0f;
    }
    return deg;
}

quat LookRotation(const vec3& forward, const vec3& up) {
    // forward must not be zero, as it is divided by its length.
    const vec3 f = glm::normalize(forward);
    vec3 r = glm::cross(up, f);
    // up is parallel to forward, so a fixed right axis stands in.
    if (glm::dot(r, r) < 1e-12f) r = vec3(1, 0, 0);
    r = glm::normalize(r);
    const vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

vec3 MoveTowards(const vec3& from, const vec3& to, float maxDistance) {
    const vec3 d = to - from;
    const float len = glm::length(d);
    // The zero test prevents a division by zero when maxDistance is negative.
    if (len <= maxDistance || len == 0.0f) return to;
    return from + d / len * maxDistance;
}

}  // namespace engine
