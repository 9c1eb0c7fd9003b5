/*
 * Turns the scene's live virtual camera into one output view per update. FrameUpdate, reached from
 * the camera system, the fixed-step routine or ManualUpdate, asks the system for the live camera,
 * starts or advances a blend when it changes, and passes the result to Apply. The last output is
 * kept, because a new blend starts from it.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Scene.h"

namespace engine {

void CameraBrain::SetDefaultBlend(float seconds, Ease ease) {
    _blendDuration = seconds > 0 ? seconds : 0;
    _blendEase = ease;
}

VirtualCamera* CameraBrain::ActiveVirtualCamera() const {
    auto* system = GetScene().GetSystem<CameraSystem>();
    return system ? system->LiveCamera() : nullptr;
}

float CameraBrain::BlendProgress() const {
    // Also avoids dividing by zero: a duration set to 0 mid-blend ends the blend on the next
    // update.
    if (!_blending || _blendDuration <= 0) return 1.0f;
    return Clamp01(_blendTime / _blendDuration);
}

float CameraBrain::OutputAspect() const {
    if (_outputAspect > 0) return _outputAspect;
    const vec2 size = GetScene().ScreenSize();
    return size.y > 0 ? size.x / size.y : 1.0f;
}

void CameraBrain::OnEnable() {
    GetScene().GetOrAddSystem<CameraSystem>().AddBrain(*this);
    StartRoutine(FixedStepCoroutine());
}

void CameraBrain::OnDisable() {
    StopAllRoutines();
    if (auto* system = GetScene().GetSystem<CameraSystem>()) system->RemoveBrain(*this);
}

// Runs whatever the update method is and checks it at each step, so the method can change at any
// time without a restart.
Routine CameraBrain::FixedStepCoroutine() {
    for (;;) {
        co_await WaitFixedStep();
        if (_updateMethod == UpdateMethod::FixedUpdate) FrameUpdate(Time::FixedStep);
    }
}

void CameraBrain::ManualUpdate(float dt) {
    FrameUpdate(dt);
}

void CameraBrain::FrameUpdate(float dt) {
    CameraSystem& system = GetScene().GetOrAddSystem<CameraSystem>();
    const float aspect = OutputAspect();
    // Every camera gets the aspect, since an outgoing one is still updated during a blend.
    for (VirtualCamera* c : system.Cameras()) c->Lens().Aspect = aspect;

    VirtualCamera* live = system.LiveCamera();
    if (live != _live.Get()) {
        // The very first view cuts, as there is no output to blend from.
        if (live && _hasOutput && _blendDuration > 0) {
            // Mid-blend, the new blend starts from the view on screen.
            _from.Reset(_blending ? nullptr : _live.Get());
            if (_from.Get() == live) _from.Reset();
            _fromSnapshot = _output;
            _blending = true;
            _blendTime = 0;
        } else {
            _blending = false;
            _from.Reset();
        }
        _live.Reset(live);
    }
    if (!live) return;  // nothing to look through: the camera stays where it is

    const CameraState to = live->UpdateState(dt);
    if (_blending) {
        VirtualCamera* from = _from.Get();
        // While enabled, the outgoing camera keeps moving during the blend; otherwise its last
        // snapshot stays frozen as the start.
        if (from && from->IsActiveAndEnabled() && from != live)
            _fromSnapshot = from->UpdateState(dt);
        _blendTime += dt;
        // With the default 2 s, t is 0.25 after 0.5 s, before easing.
        const float t = BlendProgress();
        _output = BlendStates(_fromSnapshot, to, EaseValue(_blendEase, t));
        if (t >= 1.0f) {
            _blending = false;
            _from.Reset();
        }
    } else {
        _output = to;
    }
    _output.Lens.Aspect = aspect;
    _hasOutput = true;
    Apply();
}

void CameraBrain::Apply() {
    GetTransform().SetPosition(_output.Position);
    GetTransform().SetRotation(_output.Rotation);
    if (_lensOutput) _lensOutput(_output.Lens);
}

}  // namespace engine
