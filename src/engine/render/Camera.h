#pragma once
// The camera the renderer draws from: its object's transform places it (it looks along its +z,
// +y up) and its lens is a vertical field of view or an orthographic size. The camera rig moves
// and re-lenses it; the renderer draws from the first active camera of the scene.

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/render/Registry.h"

namespace engine {

/// What the renderer needs of a camera for one frame.
struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    vec3 position{0, 0, 0};
    quat rotation{1, 0, 0, 0};
    bool orthographic = false;
    glm::mat4 ViewProjection() const { return projection * view; }
};

class Camera : public Component {
public:
    /// Vertical field of view in degrees (perspective lens).
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool on) { _orthographic = on; }
    /// Half the height of the view in world units (orthographic lens).
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    float NearClipPlane() const { return _near; }
    void SetNearClipPlane(float d) { _near = d; }
    float FarClipPlane() const { return _far; }
    void SetFarClipPlane(float d) { _far = d; }
    /// The colour behind everything when the scene has no sky.
    const Color& BackgroundColor() const { return _background; }
    void SetBackgroundColor(const Color& c) { _background = c; }

    /// Takes a lens from the camera rig: brain.SetLensOutput([&cam](auto& l) { cam.SetLens(l); }).
    void SetLens(const LensSettings& lens) {
        _fieldOfView = lens.FieldOfView;
        _orthographicSize = lens.OrthographicSize;
        _near = lens.NearClipPlane;
        _far = lens.FarClipPlane;
        _orthographic = lens.Orthographic;
    }

    /// Width ÷ height of the screen the camera draws to.
    float Aspect() const {
        vec2 s = GetScene().ScreenSize();
        return s.y > 0 ? s.x / s.y : 1.0f;
    }

    /// A brief shake of the picture (a hit): up to `amplitude` world units sideways and up,
    /// dying out over `duration` seconds of real time. It moves only the view, not the object.
    void Shake(float amplitude, float duration) {
        _shakeAmplitude = amplitude;
        _shakeDuration = duration;
        _shakeStart = GetScene().GetTime().RealtimeSinceStart();
    }
    /// Where the shake puts the view now, in the camera's own axes (zero when still).
    vec3 ShakeOffset() const {
        if (_shakeDuration <= 0) return vec3(0);
        float t = static_cast<float>(GetScene().GetTime().RealtimeSinceStart() - _shakeStart);
        if (t < 0 || t >= _shakeDuration) return vec3(0);
        float fade = 1 - t / _shakeDuration;
        float a = _shakeAmplitude * fade * fade;
        return vec3(a * std::sin(t * 71.0f), a * std::sin(t * 53.0f + 1.3f), 0);
    }
    /// World to camera space: +x right, +y up, +z ahead.
    glm::mat4 ViewMatrix() const {
        const Transform& t = GetTransform();
        glm::mat4 world = glm::translate(glm::mat4(1.0f), t.Position()) *
                          glm::mat4_cast(t.Rotation()) *
                          glm::translate(glm::mat4(1.0f), ShakeOffset());
        return glm::inverse(world);
    }
    glm::mat4 ProjectionMatrix(float aspect) const {
        if (_orthographic) {
            float h = _orthographicSize, w = h * aspect;
            return glm::orthoLH_NO(-w, w, -h, h, _near, _far);
        }
        return glm::perspectiveLH_NO(glm::radians(_fieldOfView), aspect, _near, _far);
    }
    CameraView View(float aspect) const {
        CameraView v;
        v.view = ViewMatrix();
        v.projection = ProjectionMatrix(aspect);
        v.position = GetTransform().Position();
        v.rotation = GetTransform().Rotation();
        v.orthographic = _orthographic;
        return v;
    }
    /// Screen pixels (origin top-left, y down) of a world point; z is the distance ahead of the
    /// camera (negative behind it).
    vec3 WorldToScreenPoint(const vec3& world) const {
        vec2 s = GetScene().ScreenSize();
        CameraView v = View(Aspect());
        vec4 c = v.ViewProjection() * vec4(world, 1);
        vec4 eye = v.view * vec4(world, 1);
        if (std::abs(c.w) < 1e-6f) c.w = 1e-6f;
        vec3 ndc = vec3(c) / c.w;
        return vec3((ndc.x * 0.5f + 0.5f) * s.x, (0.5f - ndc.y * 0.5f) * s.y, eye.z);
    }

    void Awake() override { GetScene().GetOrAddSystem<Registry<Camera>>().Add(*this); }
    void OnDestroy() override {
        if (auto* r = GetScene().GetSystem<Registry<Camera>>()) r->Remove(*this);
    }

private:
    float _fieldOfView = 60;
    bool _orthographic = false;
    float _orthographicSize = 5;
    float _near = 0.3f;
    float _far = 1000;
    Color _background{0.55f, 0.78f, 0.95f, 1};
    float _shakeAmplitude = 0, _shakeDuration = 0;
    double _shakeStart = 0;
};

}  // namespace engine
