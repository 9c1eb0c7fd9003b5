#pragma once
// Moves the character: forward every frame once the run has started, sideways on every drag,
// clamped between the road's edges.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "engine/core/Math.h"
#include "flow/Road.h"

class ITouchHandler;
class PlayerAnimator;

class PlayerMovement : public engine::Component {
public:
    /// The road's edges, between which the character is clamped.
    static constexpr float LeftExtremePoint = Road::LeftExtremePoint;
    static constexpr float RightExtremePoint = Road::RightExtremePoint;

    // Authored settings, world units per second; the sideways gain is units per pixel per second.
    void SetForwardSpeed(float speed) { _forwardSpeed = speed; }
    void SetForwardSpeedBoost(float speed) { _forwardSpeedBoost = speed; }
    void SetHorizontalSpeed(float gain) { _horizontalSpeed = gain; }

    void Initialize(ITouchHandler& touchHandler, PlayerAnimator& playerAnimator);
    /// Stops the character for good (crash, fall, finish).
    void DisableMovement();
    void SetSpeedBoost();
    void SetSpeed();

    bool IsMoving() const { return _isMoving; }
    float CurrentForwardSpeed() const { return _currentForwardSpeed; }
    float ForwardSpeed() const { return _forwardSpeed; }
    float ForwardSpeedBoost() const { return _forwardSpeedBoost; }

    void Update() override;
    void OnDestroy() override;

private:
    void MoveForward();
    void HorizontalMove(float direction);
    void OnFirstTap();

    float _forwardSpeed = 0;
    float _forwardSpeedBoost = 0;
    float _horizontalSpeed = 0;
    ITouchHandler* _touchHandler = nullptr;
    engine::ObjectRef<PlayerAnimator> _animator;
    engine::vec3 _movePosition{0, 0, 0};
    float _currentForwardSpeed = 0;
    float _horizontalPosition = 0;
    float _acceleration = 5.0f;
    bool _isMoving = false;
    engine::Subscriptions _subscriptions;
};
