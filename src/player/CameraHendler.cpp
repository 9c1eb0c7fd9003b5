/*
 * Adapts the first virtual camera's lens to the screen aspect and steers which of the two cameras
 * is live. The authored lens is captured once, in Awake or else in the first Update that finds a
 * camera, and every later lens is computed from that baseline. SetFollow starts a run by restoring
 * priorities and update mode; the other switches change them for its end.
 */
#include "player/CameraHendler.h"

#include <cmath>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"

void CameraHendler::SetVirtualCamera1(engine::VirtualCamera* camera) {
    _virtualCamera1.Reset(camera);
}
void CameraHendler::SetVirtualCamera2(engine::VirtualCamera* camera) {
    _virtualCamera2.Reset(camera);
}
void CameraHendler::SetMainCamera(engine::CameraBrain* brain) {
    _mainCamera.Reset(brain);
}

// Halves the angle, divides its tangent by the aspect and doubles the result back: 90 degrees at
// aspect 2 gives about 53.1.
float CameraHendler::CalcVerticalFov(float hFovInDeg, float aspectRatio) {
    const float hFovInRads = hFovInDeg * 0.017453292f;
    const float vFovInRads = 2.0f * std::atan(std::tan(hFovInRads * 0.5f) / aspectRatio);
    return vFovInRads * 57.29578f;
}

float CameraHendler::AdaptedOrthographicSize(float initialSize, float targetAspect, float aspect,
                                             float widthOrHeight) {
    // Half the view's width is size times aspect, so size 5 at 0.5625 must grow to 6.25 on a 0.45
    // screen.
    const float constantWidthSize = initialSize * (targetAspect / aspect);
    return constantWidthSize + (initialSize - constantWidthSize) * engine::Clamp01(widthOrHeight);
}

float CameraHendler::AdaptedFieldOfView(float horizontalFov, float initialFov, float aspect,
                                        float widthOrHeight) {
    const float constantWidthFov = CalcVerticalFov(horizontalFov, aspect);
    return constantWidthFov + (initialFov - constantWidthFov) * engine::Clamp01(widthOrHeight);
}

void CameraHendler::Awake() {
    SetOrthographicSize();
}

void CameraHendler::SetOrthographicSize() {
    engine::VirtualCamera* camera = _virtualCamera1.Get();
    if (!camera) return;  // the cameras are handed over later: capture before the first frame
    // Must read the lens before Update first writes to it, or an adapted size would become the
    // baseline.
    initialSize = camera->Lens().OrthographicSize;
    targetAspect = DefaultResolution.x / DefaultResolution.y;
    initialFov = camera->Lens().FieldOfView;
    horizontalFov = CalcVerticalFov(initialFov, 1.0f / targetAspect);
    _baselineCaptured = true;
}

void CameraHendler::Update() {
    // Retries each frame until the first camera has been set.
    if (!_baselineCaptured) SetOrthographicSize();
    engine::VirtualCamera* camera = _virtualCamera1.Get();
    if (!camera || !_baselineCaptured) return;
    engine::LensSettings& lens = camera->Lens();
    if (lens.Orthographic)
        lens.OrthographicSize =
            AdaptedOrthographicSize(initialSize, targetAspect, lens.Aspect, WidthOrHeight);
    else
        lens.FieldOfView =
            AdaptedFieldOfView(horizontalFov, initialFov, lens.Aspect, WidthOrHeight);
}

void CameraHendler::SetFollow(engine::Transform& transform) {
    // The previous run may have left the priorities swapped and the brain on physics steps.
    ResetPriority();
    if (auto* c = _virtualCamera1.Get()) c->SetFollow(&transform);
    if (auto* c = _virtualCamera2.Get()) c->SetFollow(&transform);
}

void CameraHendler::ChangeVirtualCamera() {
    engine::VirtualCamera* first = _virtualCamera1.Get();
    engine::VirtualCamera* second = _virtualCamera2.Get();
    if (!first || !second) return;
    // A plain swap, 10 and 9 becoming 9 and 10, so a second call undoes the first.
    const int p = first->Priority();
    first->SetPriority(second->Priority());
    second->SetPriority(p);
}

void CameraHendler::SetPhysicsUpdateMethod() {
    if (auto* brain = _mainCamera.Get())
        brain->SetUpdateMethod(engine::CameraBrain::UpdateMethod::FixedUpdate);
}

void CameraHendler::ResetPriority() {
    if (auto* c = _virtualCamera1.Get()) c->SetPriority(10);
    if (auto* c = _virtualCamera2.Get()) c->SetPriority(9);
    if (auto* brain = _mainCamera.Get())
        brain->SetUpdateMethod(engine::CameraBrain::UpdateMethod::SmartUpdate);
}
