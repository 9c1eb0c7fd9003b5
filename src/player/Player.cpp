/*
 * Runs the character of one run: it turns cart events into price, sound, money and speed changes,
 * and ends the run by a crash, a fall or the finish. Awake() gathers the components that
 * Initialize() then connects, so it has to come first. Earnings take a detour: a sale or collected
 * cash starts the money effect, and the wallet is credited when that effect reports completion. A
 * crash and a fall both stop the movement and raise Died after a delay, while the finish only
 * stops the run. Most collaborators are optional and tested before use.
 */
#include "player/Player.h"

#include "cargo/ShopingCart.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "flow/PlayerWallet.h"
#include "player/BoostSpeedEffect.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerAudio.h"
#include "player/PlayerMovement.h"
#include "player/PlayerPriceDisplay.h"
#include "player/TouchHandler.h"
#include "screens/AddedMoneyEffect.h"

// The leading :: is needed because Player has a member function of the same name, which hides the
// global class inside Player's scope.
void Player::SetShopingCart(::ShopingCart* cart) {
    _shopingCart.Reset(cart);
}
void Player::SetPriceDisplay(PlayerPriceDisplay* display) {
    _playerPriceDisplay.Reset(display);
}
void Player::SetAudio(PlayerAudio* audio) {
    _audio.Reset(audio);
}
void Player::SetBody(engine::Transform* body) {
    // The reference is kept to the game object, not the transform; Body() goes back from it to the
    // transform.
    _body.Reset(body ? &body->GetGameObject() : nullptr);
}
void Player::SetGroundCheck(engine::Transform* groundCheck) {
    _groundCheck.Reset(groundCheck ? &groundCheck->GetGameObject() : nullptr);
}

::PlayerMovement* Player::PlayerMovement() const {
    return _movement.Get();
}
engine::Rigidbody* Player::Rigidbody() const {
    return _rigidbody.Get();
}
::ShopingCart* Player::ShopingCart() const {
    return _shopingCart.Get();
}
::PlayerAnimator* Player::PlayerAnimator() const {
    return _playerAnimator.Get();
}
PlayerPriceDisplay* Player::PriceDisplay() const {
    return _playerPriceDisplay.Get();
}
engine::Transform* Player::Body() const {
    engine::GameObject* body = _body.Get();
    return body ? &body->GetTransform() : nullptr;
}

void Player::Awake() {
    _movement.Reset(GetComponent<::PlayerMovement>());
    _playerAnimator.Reset(GetComponent<::PlayerAnimator>());
    _rigidbody.Reset(GetComponent<engine::Rigidbody>());
    _collider.Reset(GetComponent<engine::CapsuleCollider>());
}

void Player::Initialize(TouchHandler& touchHandler, BoostSpeedEffect& speedEffect,
                        AddedMoneyEffect& addedMoneyEffect, PlayerWallet& wallet) {
    // The animator is passed by reference, so movement is initialized only when both components
    // were found.
    if (_movement && _playerAnimator) _movement->Initialize(touchHandler, *_playerAnimator);
    _wallet.Reset(&wallet);
    _moneyEffect.Reset(&addedMoneyEffect);
    _boostEffect.Reset(&speedEffect);

    // Dropping the old subscriptions first keeps a repeated Initialize() from handling each event
    // twice, which would count every price double.
    _subscriptions.Clear();
    // The cart must be set before this point; one set later gets no handlers until Initialize()
    // runs again.
    if (::ShopingCart* cart = _shopingCart.Get()) {
        _subscriptions += cart->ItemAdded.Add([this](int p) { OnItemAdded(p); });
        _subscriptions += cart->ItemRemoved.Add([this](int p) { OnItemRemoved(p); });
        _subscriptions += cart->ItemLost.Add([this](int p) { OnItemLost(p); });
        _subscriptions += cart->ItemSold.Add([this](int n) { OnItemSold(n); });
        _subscriptions += cart->ItemSoldFree.Add([this](int p) { ItemSoldFree(p); });
        _subscriptions += cart->SpeedBoosted.Add([this] { OnSpeedBoosted(); });
        _subscriptions += cart->CashCollected.Add([this](int c) { OnCashCollected(c); });
        _subscriptions += cart->Crashed.Add([this] { OnCartCrashed(); });
    }
    _subscriptions +=
        addedMoneyEffect.EffectCompleted.Add([this](int c) { OneEffectCompleted(c); });
}

void Player::OnDestroy() {
    // Unsubscribing comes first, so nothing raised during the cleanup below reaches this player's
    // handlers.
    _subscriptions.Clear();
    // Coins and the speed overlay of this run end with it: the next player starts clean.
    if (AddedMoneyEffect* effect = _moneyEffect.Get()) effect->Cancel();
    if (BoostSpeedEffect* boost = _boostEffect.Get()) boost->Hide();
}

void Player::UpdatePrice() {
    if (PlayerPriceDisplay* display = _playerPriceDisplay.Get())
        display->UpdatePrice(_priceAllItems);
}

void Player::OnItemAdded(int price) {
    // The running total of the load: goods of 30 and 50 make 80, and removing the first leaves 50.
    _priceAllItems += price;
    UpdatePrice();
    if (_audio) _audio->PlayCollectedItemClip();
}

void Player::OnItemRemoved(int price) {
    _priceAllItems -= price;
    UpdatePrice();
    // A good handed over sounds unlike one loaded: it is money on its way, or a loss.
    if (_audio) _audio->PlayHandedItemClip();
}

void Player::OnItemLost(int price) {
    _priceAllItems -= price;
    UpdatePrice();
    if (_audio) _audio->PlayLostClip();
}

void Player::ItemSoldFree(int /*price*/) {
    // The good's ItemRemoved has already taken its price off.
    UpdatePrice();
    if (_audio) _audio->PlayGivenAwayClip();
}

void Player::OnItemSold(int price) {
    // Only starts the effect; the balance changes in OneEffectCompleted(), with the amount the
    // effect reports.
    if (_moneyEffect) _moneyEffect->Play(price);
    if (_audio) _audio->PlaySoldClip();
}

void Player::OnCashCollected(int cash) {
    if (_moneyEffect) _moneyEffect->Play(cash);
    if (_audio) _audio->PlayCollectedMoeyClip();
}

void Player::OneEffectCompleted(int cash) {
    if (_wallet) _wallet->AddMoney(cash);
}

void Player::OnSpeedBoosted() {
    if (_audio) _audio->PlayBoostClip();
    if (_movement) _movement->SetSpeedBoost();
    if (_playerAnimator) _playerAnimator->SetSpeedAnimation(2);
    if (_boostEffect) _boostEffect->Show();
}

// Also called when no boost is active: it just sets the normal speed, the normal animation and a
// hidden overlay again.
void Player::OffSpeedBoosted() {
    if (_movement) _movement->SetSpeed();
    if (_playerAnimator) _playerAnimator->SetSpeedAnimation(1);
    if (_boostEffect) _boostEffect->Hide();
}

void Player::RaiseDied() {
    Died.Raise();
}

void Player::HideRunLabels() {
    if (PlayerPriceDisplay* price = _playerPriceDisplay.Get()) price->Hide();
    if (::ShopingCart* cart = _shopingCart.Get()) cart->CloseDisplay();
}

void Player::OnCartCrashed() {
    if (_movement) _movement->DisableMovement();
    HideRunLabels();
    OffSpeedBoosted();  // a wrecked run is not a fast one: the overlay goes
    if (_playerAnimator) _playerAnimator->OnSad(true);
    engine::Time::SetTimeScale(CrashTimeScale);
    // Not tied to this player: the slow motion must end even if the player is gone by then.
    engine::tween::DelayedCall(GetScene(), SlowMotionDuration,
                               [] { engine::Time::SetTimeScale(1.0f); });
    // The callback uses this player, so it is bound to the player's life, unlike the time scale
    // reset above.
    engine::tween::DelayedCall(
        GetScene(), DeathDelay, [this] { RaiseDied(); }, GetLife());
}

bool Player::IsGrounded() {
    const engine::GameObject* check = _groundCheck.Get();
    // Without a ground check object the player's own position is probed.
    const engine::vec3 at = check ? check->GetTransform().Position() : GetTransform().Position();
    return engine::physics::CheckSphere(GetScene(), at, GroundCheckRadius, _ground, true);
}

void Player::FixedUpdate() {
    if (_isFell || _isFinished) return;
    if (IsGrounded()) return;
    // Being off the ground is not enough: at y = 0.5 the player is still left alone, at y = 0 or
    // below the fall begins.
    if (GetTransform().Position().y > 0) return;
    Fall();
}

void Player::Fall() {
    // Makes FixedUpdate() return early from now on, so the fall and its delayed calls start once.
    _isFell = true;
    if (engine::Rigidbody* body = _rigidbody.Get()) {
        body->SetUseGravity(true);
        body->SetMass(FallenMass);
        // Leaving kinematic mode comes last, when gravity and mass are already set for the
        // simulated fall.
        body->SetKinematic(false);
    }
    if (_movement) _movement->DisableMovement();
    OffSpeedBoosted();
    HideRunLabels();
    engine::tween::DelayedCall(
        GetScene(), DeathDelay, [this] { RaiseDied(); }, GetLife());
    engine::tween::DelayedCall(
        GetScene(), FreezeDelay,
        [this] {
            // Kinematic again, the body stops dropping; the reference is looked up anew since the
            // component may be gone by then.
            if (engine::Rigidbody* body = _rigidbody.Get()) body->SetKinematic(true);
        },
        GetLife());
}

void Player::OnFinishEntered() {
    if (_movement) _movement->DisableMovement();
    // Turns off the fall check, so leaving the ground after the finish does not count as a fall.
    _isFinished = true;
    OffSpeedBoosted();
    HideRunLabels();
}

// Hands the body to the physics simulation as Fall() does, but keeps its mass and changes the
// capsule's height instead.
void Player::EnablePhysics() {
    if (engine::Rigidbody* body = _rigidbody.Get()) {
        body->SetKinematic(false);
        body->SetUseGravity(true);
    }
    if (engine::CapsuleCollider* capsule = _collider.Get())
        capsule->SetHeight(FlyingColliderHeight);
}
