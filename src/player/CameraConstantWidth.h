#pragma once
// Keeps a plain camera's view as wide as at the reference resolution on every screen aspect (or
// as tall, or a blend), by its orthographic size or its vertical field of view.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
}

class CameraConstantWidth : public engine::Component {
public:
    /// Reference resolution in pixels, width and height.
    engine::vec2 DefaultResolution{720, 1280};
    /// 0 keeps the reference width, 1 the authored lens, between blends.
    float WidthOrHeight = 0;

    /// Same formula as CameraHendler's.
    static float CalcVerticalFov(float hFovInDeg, float aspectRatio);

    float InitialSize() const { return initialSize; }
    float InitialFov() const { return initialFov; }
    float HorizontalFov() const { return horizontalFov; }

    /// Finds the camera on this object and captures its lens.
    void Start() override;
    void Update() override;

private:
    engine::ObjectRef<engine::Camera> componentCamera;
    float initialSize = 0;
    float targetAspect = 0;
    float initialFov = 0;
    float horizontalFov = 120;
};
