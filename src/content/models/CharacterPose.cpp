#include "content/models/CharacterPose.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace content::models {

using engine::vec3;

// The search begins at this object itself, so an animator here wins over one on a parent.
engine::Animator* CharacterPose::FindAnimator() const {
    for (engine::Transform* t = &GetTransform(); t; t = t->Parent())
        if (auto* a = t->GetGameObject().GetComponent<engine::Animator>()) return a;
    return nullptr;
}

CharacterPose::Pose CharacterPose::Target() const {
    const engine::Animator* a = _animator.Get();
    if (!a) return Pose::Idle;
    // The order of the tests is the priority when several flags are set: falling while pushing
    // gives Fall, not Push.
    if (a->GetBool("IsFlatImpact")) return Pose::FlatImpact;
    if (a->GetBool("IsFalling")) return Pose::Fall;
    // IsGrounded counts only where the animator has it, so one without the parameter isn't held in
    // the jump pose.
    if (a->GetBool("IsJumping") || (a->HasBool("IsGrounded") && !a->GetBool("IsGrounded")))
        return Pose::Jump;
    if (a->GetBool("IsSad")) return Pose::Sad;
    if (a->GetBool("IsCarrying")) return Pose::Carry;
    if (a->GetBool("IsPush")) return Pose::Push;
    return Pose::Idle;
}

CharacterPose::Angles CharacterPose::PoseAngles(Pose pose, float cycle) const {
    Angles a;
    float s = std::sin(cycle);
    switch (pose) {
        case Pose::Idle:
            a.armLeft = vec3(0, 0, -8 - 2 * std::sin(cycle * 0.3f));
            a.armRight = vec3(0, 0, 8 + 2 * std::sin(cycle * 0.3f));
            break;
        case Pose::Push:
            // Leaning into the cart's handle, arms forward, legs running.
            a.hips = vec3(14, 0, 0);
            a.head = vec3(-10, 0, 0);
            a.armLeft = vec3(-78, 0, -6);
            a.armRight = vec3(-78, 0, 6);
            a.legLeft = vec3(38 * s - 10, 0, 0);
            a.legRight = vec3(-38 * s - 10, 0, 0);
            a.lift = 0.05f * std::abs(std::cos(cycle));
            break;
        case Pose::Jump:
            a.hips = vec3(-6, 0, 0);
            a.armLeft = vec3(-150, 0, -20);
            a.armRight = vec3(-150, 0, 20);
            a.legLeft = vec3(-35, 0, 0);
            a.legRight = vec3(15, 0, 0);
            break;
        case Pose::Fall:
            // Spread out like a star, flailing.
            a.hips = vec3(-20, 0, 0);
            a.armLeft = vec3(-20 + 15 * s, 0, -120);
            a.armRight = vec3(-20 - 15 * s, 0, 120);
            a.legLeft = vec3(10 * s, 0, -25);
            a.legRight = vec3(-10 * s, 0, 25);
            a.head = vec3(-15, 0, 0);
            break;
        case Pose::FlatImpact:
            // Lying flat on the board that caught it, face down, arms out ahead and legs
            // straight behind: the flying body rests on its collider half a unit above its
            // feet, so the whole body lies above that line.
            a.hips = vec3(88, 0, 0);
            a.armLeft = vec3(-170, 0, -30);
            a.armRight = vec3(-170, 0, 30);
            a.legLeft = vec3(88, 0, -8);
            a.legRight = vec3(88, 0, 8);
            a.lift = -0.06f;
            break;
        case Pose::Sad:
            a.hips = vec3(8, 0, 0);
            a.head = vec3(30, 0, 0);
            a.armLeft = vec3(5, 0, -3);
            a.armRight = vec3(5, 0, 3);
            break;
        case Pose::Carry:
            // Arms held forward under the goods.
            a.armLeft = vec3(-70, 0, -12);
            a.armRight = vec3(-70, 0, 12);
            a.hips = vec3(-4, 0, 0);
            break;
    }
    return a;
}

void CharacterPose::Apply(const Angles& a) {
    // A limb already where it should be is left alone: setting it again would tell everything
    // under it (the renderers, the physics) that it moved.
    auto set = [](engine::Transform* t, const vec3& e) {
        if (!t) return;
        const engine::quat q = engine::EulerToQuat(e);
        if (glm::normalize(q) != t->LocalRotation()) t->SetLocalRotation(q);
    };
    set(_limbs.hips, a.hips);
    set(_limbs.head, a.head);
    set(_limbs.armLeft, a.armLeft);
    set(_limbs.armRight, a.armRight);
    set(_limbs.legLeft, a.legLeft);
    set(_limbs.legRight, a.legRight);
    if (_limbs.hips) {
        vec3 p = _limbs.hips->LocalPosition();
        p.y = _hipsRest + a.lift;
        if (p != _limbs.hips->LocalPosition()) _limbs.hips->SetLocalPosition(p);
    }
}

void CharacterPose::Start() {
    _animator = FindAnimator();
    // Read before Snap, whose Apply moves the hips.
    if (_limbs.hips) _hipsRest = _limbs.hips->LocalPosition().y;
    _started = true;
    Snap();
}

void CharacterPose::Snap() {
    // Until Start has run, the rest height is still 0 and Apply would drop the hips.
    if (!_started) return;
    _current = Target();
    float cycle = _animator ? static_cast<float>(_animator->PlaybackTime()) * 9.0f : 0;
    _now = PoseAngles(_current, cycle);
    Apply(_now);
}

void CharacterPose::LateUpdate() {
    if (!_animator) _animator = FindAnimator();
    // A switched-off animator freezes the character where it is.
    if (_animator && !_animator->IsActiveAndEnabled()) return;
    _current = Target();
    float cycle = _animator ? static_cast<float>(_animator->PlaybackTime()) * 9.0f : 0;
    Angles want = PoseAngles(_current, cycle);
    float dt = GetScene().GetTime().DeltaTime();
    // Exponential easing keeps the speed independent of the frame rate: over BlendTime the gap
    // shrinks to e^-3, about 5%, and a single 0.02 s frame closes about 26% of it.
    float k = 1 - std::exp(-dt * 3.0f / BlendTime);
    auto mix = [k](vec3& v, const vec3& t) { v += (t - v) * k; };
    mix(_now.hips, want.hips);
    mix(_now.head, want.head);
    mix(_now.armLeft, want.armLeft);
    mix(_now.armRight, want.armRight);
    mix(_now.legLeft, want.legLeft);
    mix(_now.legRight, want.legRight);
    _now.lift += (want.lift - _now.lift) * k;
    Apply(_now);
}

}  // namespace content::models
