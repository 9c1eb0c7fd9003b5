#pragma once
// A plain camera: its object's transform is the eye, its lens the projection. A camera brain on
// the same object drives both from the live virtual camera.

#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"

namespace engine {

class Camera : public Component {
public:
    bool Orthographic() const { return _lens.Orthographic; }
    void SetOrthographic(bool orthographic) { _lens.Orthographic = orthographic; }
    float OrthographicSize() const { return _lens.OrthographicSize; }
    void SetOrthographicSize(float size) { _lens.OrthographicSize = size; }
    float FieldOfView() const { return _lens.FieldOfView; }
    void SetFieldOfView(float degrees) { _lens.FieldOfView = degrees; }
    float NearClipPlane() const { return _lens.NearClipPlane; }
    float FarClipPlane() const { return _lens.FarClipPlane; }
    void SetClipPlanes(float nearPlane, float farPlane);

    /// Width ÷ height of the output: the screen's, unless set explicitly.
    float Aspect() const;
    void SetAspect(float aspect) { _aspect = aspect; }
    void ResetAspect() { _aspect = 0; }

    /// The lens, its aspect filled in.
    LensSettings Lens() const;
    void SetLens(const LensSettings& lens);
    /// The view from this camera's transform through its lens.
    CameraState State() const;

    std::string TypeName() const override { return "Camera"; }

private:
    LensSettings _lens;
    float _aspect = 0;  // 0: follow the screen
};

}  // namespace engine
