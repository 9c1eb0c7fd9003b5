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

    /// The screen width, in pixels, the sideways gain is authored for. A drag counts as the same
    /// fraction of this width as it is of the screen's own, so the same swipe across the screen
    /// moves the cart as far on every screen and pixel density.
    static constexpr float ReferenceScreenWidth = 720;

    /// The sideways move, in world units, of a drag of `pixels` on a screen `screenWidth`
    /// pixels wide: `gain` x the drag in reference-screen pixels x the fixed step in seconds.
    static float DragToMove(float gain, float pixels, float screenWidth);
    /// The inverse: the drag, in pixels of a screen `screenWidth` wide, that moves the
    /// character `move` world units sideways.
    static float MoveToDrag(float gain, float move, float screenWidth);

    // Authored settings: the speeds are world units per second; the sideways gain is world
    // units per reference-screen pixel of drag per second of fixed step (DragToMove).
    void SetForwardSpeed(float speed) { _forwardSpeed = speed; }
    void SetForwardSpeedBoost(float speed) { _forwardSpeedBoost = speed; }
    void SetHorizontalSpeed(float gain) { _horizontalSpeed = gain; }
    /// How far inside the road's edges the character is held: the half width of the cart it
    /// pushes, so the cart stays on the road (0: the edges themselves).
    void SetEdgeInset(float inset) { _edgeInset = inset; }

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
    float _edgeInset = 0;
    ITouchHandler* _touchHandler = nullptr;
    engine::ObjectRef<PlayerAnimator> _animator;
    engine::vec3 _movePosition{0, 0, 0};
    float _currentForwardSpeed = 0;
    float _horizontalPosition = 0;
    float _acceleration = 5.0f;
    bool _isMoving = false;
    engine::Subscriptions _subscriptions;
};
