/*
 * Blends two camera views and converts a view into the matrices a renderer needs.
 */
#include "engine/camera/CameraState.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

CameraState BlendStates(const CameraState& from, const CameraState& to, float t) {
    t = Clamp01(t);
    CameraState s;
    s.Position = from.Position + (to.Position - from.Position) * t;
    // Normalising keeps rounding errors from leaving a quaternion that is not a pure rotation.
    s.Rotation = glm::normalize(glm::slerp(from.Rotation, to.Rotation, t));
    s.Lens.FieldOfView = Lerp(from.Lens.FieldOfView, to.Lens.FieldOfView, t);
    s.Lens.OrthographicSize = Lerp(from.Lens.OrthographicSize, to.Lens.OrthographicSize, t);
    s.Lens.NearClipPlane = Lerp(from.Lens.NearClipPlane, to.Lens.NearClipPlane, t);
    s.Lens.FarClipPlane = Lerp(from.Lens.FarClipPlane, to.Lens.FarClipPlane, t);
    // A projection kind cannot be interpolated, so it flips at t = 0.5.
    s.Lens.Orthographic = t < 0.5f ? from.Lens.Orthographic : to.Lens.Orthographic;
    s.Lens.Aspect = to.Lens.Aspect;
    return s;
}

glm::mat4 ViewMatrix(const CameraState& state) {
    // `eye` places the camera in the world; its inverse brings the world into camera space. For a
    // camera at the origin, unrotated, a point at z = 5 ends at z = -5, in front of GL's eye.
    const glm::mat4 eye =
        glm::translate(glm::mat4(1.0f), state.Position) * glm::mat4_cast(state.Rotation);
    // The camera looks along its +z; GL's eye space looks along -z.
    return glm::scale(glm::mat4(1.0f), vec3(1, 1, -1)) * glm::inverse(eye);
}

glm::mat4 ProjectionMatrix(const LensSettings& lens) {
    const float aspect = lens.Aspect > 0 ? lens.Aspect : 1.0f;
    if (lens.Orthographic) {
        const float h = lens.OrthographicSize;
        // Size 5 with aspect 0.5625 spans ±5 vertically and ±2.8125 horizontally.
        return glm::ortho(-h * aspect, h * aspect, -h, h, lens.NearClipPlane, lens.FarClipPlane);
    }
    return glm::perspective(glm::radians(lens.FieldOfView), aspect, lens.NearClipPlane,
                            lens.FarClipPlane);
}

}  // namespace engine
