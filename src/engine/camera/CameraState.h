#pragma once
// A camera's lens and the view it produces: where it is, where it looks and how it projects.

#include "engine/core/Math.h"

namespace engine {

struct LensSettings {
    /// Vertical field of view in degrees, for a perspective lens.
    float FieldOfView = 60.0f;
    /// Half the view's height in world units, for an orthographic lens.
    float OrthographicSize = 5.0f;
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000.0f;
    bool Orthographic = false;
    /// Output width ÷ height; kept current by the camera brain from the screen.
    float Aspect = 720.0f / 1280.0f;
};

struct CameraState {
    vec3 Position{0, 0, 0};
    quat Rotation{1, 0, 0, 0};
    LensSettings Lens;
};

/// Blend of two views at `t` (0 = from, 1 = to): positions and lens values lerp, rotations slerp;
/// the projection kind switches half-way.
CameraState BlendStates(const CameraState& from, const CameraState& to, float t);

/// Matrices of a view, for the renderer.
glm::mat4 ViewMatrix(const CameraState& state);
glm::mat4 ProjectionMatrix(const LensSettings& lens);

}  // namespace engine
