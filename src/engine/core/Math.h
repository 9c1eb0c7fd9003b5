#pragma once
// Vector and rotation helpers. World axes: +x right, +y up, +z forward (the road runs along +z).
// Euler angles are degrees, applied z first, then x, then y.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using Color = glm::vec4;

quat EulerToQuat(const vec3& degrees);
vec3 QuatToEuler(const quat& q);
/// Rotation that turns +z towards `forward` with +y as close to `up` as possible.
quat LookRotation(const vec3& forward, const vec3& up = vec3(0, 1, 0));
float Lerp(float a, float b, float t);
float Clamp01(float v);
vec3 MoveTowards(const vec3& from, const vec3& to, float maxDistance);

}  // namespace engine
