/*
 * Computes one candidate view from an optional follow target and an optional look-at target.
 * UpdateState writes position first and rotation second, because the aim depends on where the
 * camera ends up. Enabling registers the camera with the scene's CameraSystem, and disabling takes
 * it out.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/CameraSystem.h"
#include "engine/core/Scene.h"

namespace engine {

void VirtualCamera::SetFollow(Transform* target) {
    _follow.Reset(target ? &target->GetGameObject() : nullptr);
    _previousValid = false;
}

Transform* VirtualCamera::Follow() const {
    GameObject* o = _follow.Get();
    return o ? &o->GetTransform() : nullptr;
}

void VirtualCamera::SetLookAt(Transform* target) {
    _lookAt.Reset(target ? &target->GetGameObject() : nullptr);
}

Transform* VirtualCamera::LookAt() const {
    GameObject* o = _lookAt.Get();
    return o ? &o->GetTransform() : nullptr;
}

CameraState VirtualCamera::UpdateState(float dt) {
    Transform& self = GetTransform();
    if (Transform* target = Follow()) {
        const vec3 desired = target->Position() + _followOffset;
        vec3 pos = desired;
        // Without a valid previous position the camera jumps to its place instead of gliding
        // there.
        if (_damping > 0 && _previousValid && dt > 0) {
            const vec3 current = self.Position();
            // Exponential easing: with damping 0.5, a 0.5 s step closes 63% of the gap. For a
            // still target, two half steps land where one full step does.
            pos = current + (desired - current) * (1.0f - std::exp(-dt / _damping));
        }
        self.SetPosition(pos);
    }
    if (Transform* target = LookAt()) {
        const vec3 dir = target->Position() - self.Position();
        // With the target practically at the camera there is no direction to normalise, so the old
        // rotation stays.
        if (glm::dot(dir, dir) > 1e-8f) self.SetRotation(LookRotation(glm::normalize(dir)));
    }
    _previousValid = true;
    return State();
}

CameraState VirtualCamera::State() const {
    return CameraState{GetTransform().Position(), GetTransform().Rotation(), _lens};
}

void VirtualCamera::Awake() {
    const vec2 size = GetScene().ScreenSize();
    if (size.y > 0) _lens.Aspect = size.x / size.y;
}

void VirtualCamera::OnEnable() {
    CameraSystem& system = GetScene().GetOrAddSystem<CameraSystem>();
    // A fresh number on every enable lets a re-enabled camera win ties of priority.
    _activationOrder = system.NextActivationOrder();
    system.AddCamera(*this);
    _previousValid = false;
}

void VirtualCamera::OnDisable() {
    if (auto* system = GetScene().GetSystem<CameraSystem>()) system->RemoveCamera(*this);
}

}  // namespace engine
