#pragma once
// The character pushing the cart: turns the cart's events into the cargo value label, sounds,
// flying coins and wallet credits, takes speed boosts, and ends the run by a crash (slow motion,
// then death), a fall from the road (physics takes over, then death) or the finish.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "engine/physics/Physics.h"

namespace engine {
class CapsuleCollider;
class Rigidbody;
}  // namespace engine
class AddedMoneyEffect;
class BoostSpeedEffect;
class PlayerAnimator;
class PlayerAudio;
class PlayerMovement;
class PlayerPriceDisplay;
class PlayerWallet;
class ShopingCart;
class TouchHandler;

class Player : public engine::Component {
public:
    /// Time scale of the slow motion after a crash.
    static constexpr float CrashTimeScale = 0.4f;
    /// Real seconds the slow motion lasts.
    static constexpr float SlowMotionDuration = 1.0f;
    /// Real seconds from a crash or a detected fall to Died.
    static constexpr float DeathDelay = 2.0f;
    /// Real seconds from a detected fall until the body freezes where it is.
    static constexpr float FreezeDelay = 4.0f;
    static constexpr float FallenMass = 100.0f;
    static constexpr float GroundCheckRadius = 1.0f;
    /// Capsule height while the finish scenario throws the character.
    static constexpr float FlyingColliderHeight = 0.8f;

    // Authored settings.
    void SetShopingCart(::ShopingCart* cart);
    void SetPriceDisplay(PlayerPriceDisplay* display);
    void SetAudio(PlayerAudio* audio);
    void SetBody(engine::Transform* body);
    /// The point at which the ground test is made (the player's own position when unset).
    void SetGroundCheck(engine::Transform* groundCheck);
    /// The layers that count as ground.
    void SetGround(engine::LayerMask ground) { _ground = ground; }

    /// Raised when the run ends by a crash or a fall.
    engine::Event<> Died;

    ::PlayerMovement* PlayerMovement() const;
    engine::Rigidbody* Rigidbody() const;
    ::ShopingCart* ShopingCart() const;
    ::PlayerAnimator* PlayerAnimator() const;
    PlayerPriceDisplay* PriceDisplay() const;
    engine::Transform* Body() const;
    int PriceAllItems() const { return _priceAllItems; }
    bool IsFell() const { return _isFell; }
    bool IsFinished() const { return _isFinished; }

    void Initialize(TouchHandler& touchHandler, BoostSpeedEffect& speedEffect,
                    AddedMoneyEffect& addedMoneyEffect, PlayerWallet& wallet);
    /// The character crossed the finish line: it stops, the boost ends, no fall is detected.
    void OnFinishEntered();
    /// Hands the body to physics for the finish scenario's throw.
    void EnablePhysics();

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void OnItemAdded(int price);
    void OnItemRemoved(int price);
    void OnItemLost(int price);
    void ItemSoldFree(int price);
    void OnItemSold(int price);
    void OnCashCollected(int cash);
    void OnSpeedBoosted();
    void OffSpeedBoosted();
    void OnCartCrashed();
    /// The run is over (crash, fall, finish): its figures over the cart leave with it.
    void HideRunLabels();
    void OneEffectCompleted(int cash);
    bool IsGrounded();
    void Fall();
    void UpdatePrice();
    void RaiseDied();

    engine::ObjectRef<::ShopingCart> _shopingCart;
    engine::ObjectRef<PlayerPriceDisplay> _playerPriceDisplay;
    engine::ObjectRef<PlayerAudio> _audio;
    engine::ObjectRef<engine::GameObject> _body;
    engine::ObjectRef<engine::GameObject> _groundCheck;
    engine::LayerMask _ground = engine::AllLayers;
    bool _isFell = false;
    engine::ObjectRef<::PlayerMovement> _movement;
    engine::ObjectRef<engine::CapsuleCollider> _collider;
    engine::ObjectRef<engine::Rigidbody> _rigidbody;
    engine::ObjectRef<::PlayerAnimator> _playerAnimator;
    engine::ObjectRef<PlayerWallet> _wallet;
    engine::ObjectRef<AddedMoneyEffect> _moneyEffect;
    engine::ObjectRef<BoostSpeedEffect> _boostEffect;
    int _priceAllItems = 0;
    bool _isFinished = false;
    engine::Subscriptions _subscriptions;
};
