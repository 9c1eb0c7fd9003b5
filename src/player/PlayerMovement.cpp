/*
 * Moves the character by two separate paths: Update pushes it forward, and touch drags shift it
 * sideways. Both check _isMoving, which the first tap sets and DisableMovement clears. Initialize
 * must run first, as it subscribes to the touches and sets the starting speed.
 */
#include "player/PlayerMovement.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "flow/ITouchHandler.h"
#include "player/PlayerAnimator.h"

void PlayerMovement::Initialize(ITouchHandler& touchHandler, PlayerAnimator& playerAnimator) {
    // Without this, a second Initialize would make one drag move the character twice.
    _subscriptions.Clear();
    _touchHandler = &touchHandler;
    _animator.Reset(&playerAnimator);
    _subscriptions += touchHandler.MovingTouch.Add([this](float d) { HorizontalMove(d); });
    _subscriptions += touchHandler.FirstTouch.Add([this] { OnFirstTap(); });
    _currentForwardSpeed = _forwardSpeed;
}

void PlayerMovement::Update() {
    if (_isMoving) MoveForward();
}

void PlayerMovement::MoveForward() {
    const float dt = GetScene().GetTime().DeltaTime();
    // Only a speed below the normal one climbs, by 5 units per second each second. A boosted speed
    // above it holds until SetSpeed.
    if (_currentForwardSpeed < _forwardSpeed) _currentForwardSpeed += dt * _acceleration;
    GetTransform().Translate({0, 0, _currentForwardSpeed * dt}, engine::Space::Self);
}

void PlayerMovement::HorizontalMove(float direction) {
    if (!_isMoving) return;
    // A drag delta is already a distance, so it is scaled by a constant step and not by frame
    // time.
    _horizontalPosition = _horizontalSpeed * direction * engine::Time::FixedStep;
    const engine::vec3 p = GetTransform().Position();
    const float x = std::clamp(p.x + _horizontalPosition, LeftExtremePoint, RightExtremePoint);
    _movePosition = {x, p.y, p.z};
    GetTransform().SetPosition(_movePosition);
}

void PlayerMovement::OnFirstTap() {
    _isMoving = true;
    if (_animator) _animator->OnPushAnimation(true);
}

void PlayerMovement::DisableMovement() {
    _isMoving = false;
}

void PlayerMovement::SetSpeedBoost() {
    _currentForwardSpeed = _forwardSpeedBoost;
}

void PlayerMovement::SetSpeed() {
    _currentForwardSpeed = _forwardSpeed;
}

void PlayerMovement::OnDestroy() {
    _subscriptions.Clear();
    _touchHandler = nullptr;
}
