/*
 * Puts named bool switches and an integer speed in front of an engine Animator, so that callers
 * such as PlayerMovement, which turns pushing on at the first tap, need not know the parameter
 * names.
 */
#pragma once
// Drives the character's animation state machine through its six bool parameters and its speed.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Life.h"

namespace engine {
class Animator;
}

class PlayerAnimator : public engine::Component {
public:
    // These strings are the state machine's own parameter names, so a rename has to be made on
    // both sides.
    static constexpr const char* Push = "IsPush";
    static constexpr const char* Jump = "IsJumping";
    static constexpr const char* Falling = "IsFalling";
    static constexpr const char* Grounded = "IsGrounded";
    static constexpr const char* FlatImpact = "IsFlatImpact";
    static constexpr const char* Sad = "IsSad";

    void OnPushAnimation(bool value);
    void OnJumping(bool value);
    void OnGrounded(bool value);
    void OnFalling(bool value);
    void OnFlatImpact(bool value);
    void OnSad(bool value);
    void SetSpeedAnimation(int speed);
    void DisableAnimation();

    engine::Animator* GetAnimator() const;

    void Awake() override;

private:
    void Set(const char* name, bool value);

    engine::ObjectRef<engine::Animator> _animator;
};
