/*
 * Passes the character's state changes on as bool writes to an Animator that Awake looks up on the
 * same object; while that reference is empty, every setter does nothing.
 */
#include "player/PlayerAnimator.h"

#include "engine/anim/Animator.h"

void PlayerAnimator::Awake() {
    _animator.Reset(GetComponent<engine::Animator>());
}

engine::Animator* PlayerAnimator::GetAnimator() const {
    return _animator.Get();
}

void PlayerAnimator::Set(const char* name, bool value) {
    if (_animator) _animator->SetBool(name, value);
}

void PlayerAnimator::OnPushAnimation(bool value) {
    Set(Push, value);
}
void PlayerAnimator::OnJumping(bool value) {
    Set(Jump, value);
}
void PlayerAnimator::OnGrounded(bool value) {
    Set(Grounded, value);
}
void PlayerAnimator::OnFalling(bool value) {
    Set(Falling, value);
}
void PlayerAnimator::OnFlatImpact(bool value) {
    Set(FlatImpact, value);
}
void PlayerAnimator::OnSad(bool value) {
    Set(Sad, value);
}

void PlayerAnimator::SetSpeedAnimation(int speed) {
    // The speed arrives as an int, so only whole-number speeds can be set from here.
    if (_animator) _animator->SetSpeed(static_cast<float>(speed));
}

void PlayerAnimator::DisableAnimation() {
    if (_animator) _animator->SetEnabled(false);
}
