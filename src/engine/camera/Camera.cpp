/*
 * Combines the object's transform with a stored lens into a CameraState, resolving the aspect on
 * each request so that it tracks screen changes.
 */
#include "engine/camera/Camera.h"

#include <stdexcept>

#include "engine/core/Scene.h"

namespace engine {

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    // The negated comparisons also reject NaN.
    if (!(nearPlane > 0) || !(farPlane > nearPlane))
        throw std::out_of_range("Camera: clip planes need 0 < near < far");
    _lens.NearClipPlane = nearPlane;
    _lens.FarClipPlane = farPlane;
}

float Camera::Aspect() const {
    if (_aspect > 0) return _aspect;
    const vec2 size = GetScene().ScreenSize();
    return size.y > 0 ? size.x / size.y : 1.0f;
}

LensSettings Camera::Lens() const {
    LensSettings l = _lens;
    l.Aspect = Aspect();
    return l;
}

// The aspect in `lens` is ignored; Aspect() decides it when the lens is read.
void Camera::SetLens(const LensSettings& lens) {
    const float keep = _lens.Aspect;
    _lens = lens;
    _lens.Aspect = keep;
}

CameraState Camera::State() const {
    return CameraState{GetTransform().Position(), GetTransform().Rotation(), Lens()};
}

}  // namespace engine
