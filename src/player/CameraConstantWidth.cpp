/*
 * Start records the camera's authored lens, and Update derives the adapted lens from that record
 * every frame, so changes never add up. The formulas are CameraHendler's. Without a camera both do
 * nothing.
 */
#include "player/CameraConstantWidth.h"

#include "engine/render/Camera.h"
#include "player/CameraHendler.h"

float CameraConstantWidth::CalcVerticalFov(float hFovInDeg, float aspectRatio) {
    return CameraHendler::CalcVerticalFov(hFovInDeg, aspectRatio);
}

void CameraConstantWidth::Start() {
    componentCamera.Reset(GetComponent<engine::Camera>());
    engine::Camera* camera = componentCamera.Get();
    if (!camera) return;
    initialSize = camera->OrthographicSize();
    targetAspect = DefaultResolution.x / DefaultResolution.y;
    initialFov = camera->FieldOfView();
    // Passing the inverse aspect turns the formula round, from vertical to horizontal: 60 degrees
    // at 720/1280 gives about 36.
    horizontalFov = CalcVerticalFov(initialFov, 1.0f / targetAspect);
}

void CameraConstantWidth::Update() {
    engine::Camera* camera = componentCamera.Get();
    if (!camera) return;
    const float a = camera->Aspect();
    if (camera->Orthographic())
        camera->SetOrthographicSize(
            CameraHendler::AdaptedOrthographicSize(initialSize, targetAspect, a, WidthOrHeight));
    else
        camera->SetFieldOfView(
            CameraHendler::AdaptedFieldOfView(horizontalFov, initialFov, a, WidthOrHeight));
}
