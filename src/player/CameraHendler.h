#pragma once
// Owns the camera rig: points both virtual cameras at each new player, switches to the award
// view and to physics-step updates for the finish, and keeps the running view's width (or
// height, or a blend) on every screen aspect.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/core/Math.h"

namespace engine {
class CameraBrain;
class VirtualCamera;
}  // namespace engine

class CameraHendler : public engine::Component {
public:
    // Authored settings.
    void SetVirtualCamera1(engine::VirtualCamera* camera);
    void SetVirtualCamera2(engine::VirtualCamera* camera);
    void SetMainCamera(engine::CameraBrain* brain);
    /// Reference resolution in pixels, width and height; (720, 1280) unless set.
    engine::vec2 DefaultResolution{720, 1280};
    /// 0 keeps the reference width, 1 the authored lens (the reference height), between blends.
    float WidthOrHeight = 0;

    /// Both virtual cameras follow `transform`; the running view is live, updated smartly.
    void SetFollow(engine::Transform& transform);
    /// Swaps the two cameras' priorities: the award view takes over (with a blend).
    void ChangeVirtualCamera();
    /// The brain updates on the physics step (while the character flies).
    void SetPhysicsUpdateMethod();

    /// The vertical field of view that a horizontal one gives at an aspect ratio, in degrees.
    static float CalcVerticalFov(float hFovInDeg, float aspectRatio);
    /// The lens rule at screen aspect `aspect`: the orthographic size that keeps the view's
    /// half-width at `initialSize` x `targetAspect` (widthOrHeight 0), `initialSize` itself (1),
    /// or a blend; widthOrHeight is clamped to [0, 1].
    static float AdaptedOrthographicSize(float initialSize, float targetAspect, float aspect,
                                         float widthOrHeight);
    /// The same for a perspective lens: the vertical angle that keeps `horizontalFov` (0), the
    /// authored `initialFov` (1), or a blend.
    static float AdaptedFieldOfView(float horizontalFov, float initialFov, float aspect,
                                    float widthOrHeight);

    float InitialSize() const { return initialSize; }
    float TargetAspect() const { return targetAspect; }
    float InitialFov() const { return initialFov; }
    float HorizontalFov() const { return horizontalFov; }
    engine::VirtualCamera* VirtualCamera1() const { return _virtualCamera1.Get(); }
    engine::VirtualCamera* VirtualCamera2() const { return _virtualCamera2.Get(); }
    engine::CameraBrain* MainCamera() const { return _mainCamera.Get(); }

    void Awake() override;
    void Update() override;

private:
    void ResetPriority();
    void SetOrthographicSize();

    engine::ObjectRef<engine::VirtualCamera> _virtualCamera1;
    engine::ObjectRef<engine::VirtualCamera> _virtualCamera2;
    engine::ObjectRef<engine::CameraBrain> _mainCamera;
    float initialSize = 0;
    float targetAspect = 0;
    float initialFov = 0;
    float horizontalFov = 120;
    bool _baselineCaptured = false;
};
