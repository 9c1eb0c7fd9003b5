/*
 * Turns touch events and frame time into the character's position. Initialize must come first: it
 * subscribes to the drag and first-tap events and loads the starting speed. The first tap sets
 * _isMoving, which gates both the forward step in Update and the sideways step of a drag, so
 * DisableMovement stops both at once.
 */
#include "player/PlayerMovement.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "flow/ITouchHandler.h"
#include "player/PlayerAnimator.h"

namespace {

/// How many reference-screen pixels one pixel of a screen `screenWidth` wide stands for.
float ToReferencePixels(float screenWidth) {
    // On a 1440-pixel screen the factor is 0.5, so a 100-pixel drag counts as 50. A width of zero
    // leaves pixels unscaled instead of dividing by it.
    return screenWidth > 0 ? PlayerMovement::ReferenceScreenWidth / screenWidth : 1.0f;
}

}  // namespace

float PlayerMovement::DragToMove(float gain, float pixels, float screenWidth) {
    // Multiplied in this order so that on the reference screen the move is bit for bit
    // gain x pixels x step.
    return gain * (pixels * ToReferencePixels(screenWidth)) * engine::Time::FixedStep;
}

float PlayerMovement::MoveToDrag(float gain, float move, float screenWidth) {
    // The gain must not be zero, since it divides here.
    return move / (gain * engine::Time::FixedStep) / ToReferencePixels(screenWidth);
}

void PlayerMovement::Initialize(ITouchHandler& touchHandler, PlayerAnimator& playerAnimator) {
    // Dropping the old subscriptions first keeps a second call from moving the character twice per
    // drag.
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
    // This only ever raises the speed, so a boost above _forwardSpeed holds until SetSpeed ends
    // it.
    if (_currentForwardSpeed < _forwardSpeed) _currentForwardSpeed += dt * _acceleration;
    GetTransform().Translate({0, 0, _currentForwardSpeed * dt}, engine::Space::Self);
}

void PlayerMovement::HorizontalMove(float direction) {
    if (!_isMoving) return;
    _horizontalPosition = DragToMove(_horizontalSpeed, direction, GetScene().ScreenSize().x);
    const engine::vec3 p = GetTransform().Position();
    // The inset must stay under half the road's width, or the bounds of the clamp would cross.
    const float x = std::clamp(p.x + _horizontalPosition, LeftExtremePoint + _edgeInset,
                               RightExtremePoint - _edgeInset);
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
