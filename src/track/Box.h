#pragma once
// The gift box of the finish zone: takes in the goods left in the cart, pulsing as they arrive,
// folds its four flaps shut and open again, and throws the goods upward in a burst.

#include <string>
#include <vector>

#include "cargo/IItemsRecipient.h"
#include "cargo/JumpData.h"
#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

class Item;

class Box : public engine::Component, public IItemsRecipient {
public:
    // Authored settings: the four flaps (children of the box). Open is the local rotation zero.
    void SetEars(engine::Transform* left, engine::Transform* right, engine::Transform* forward,
                 engine::Transform* back);
    /// Authored setting: the physics layer goods take when they come into the box (-1 keeps
    /// theirs). A layer that does not collide with the character keeps the burst from throwing it.
    void SetGoodsLayer(int layer) { _goodsLayer = layer; }

    // As a goods recipient.
    /// Starts a size pulse unless one is running, then keeps the good (on the goods layer).
    void OnItemReceiving(Item& item) override;
    /// The good lands loose and settles under gravity.
    void OnItemReceived(Item& item) override;
    /// Every good lands at the box's origin.
    engine::vec3 GetPosition() override { return engine::vec3(0, 0, 0); }
    engine::Transform& ThisTransform() override { return GetTransform(); }
    const ::JumpData& JumpData() const override { return _jumpData; }
    float ReceiveDelay() const override { return _receiveDelay; }

    /// Turns the flaps shut; ends when they are closed.
    engine::Routine CloseCoroutine();
    /// Starts turning the flaps open; ends after a short wait, while they are still turning.
    engine::Routine OpenCoroutine();
    /// Throws every received good up with an impulse drawn from [power / 2, power).
    void ItemsExplosion(int power);

    /// The goods received, in order of arrival (destroyed ones left out).
    std::vector<Item*> Items() const;
    bool IsPulsing() const { return _sizeTween.IsActive(); }

private:
    void TurnEars(const engine::vec3& left, const engine::vec3& right, const engine::vec3& forward,
                  const engine::vec3& back);

    engine::Transform* _earsLeft = nullptr;
    engine::Transform* _earsRight = nullptr;
    engine::Transform* _earsForward = nullptr;
    engine::Transform* _earsBack = nullptr;
    engine::vec3 _leftCloseRotation{0, 0, -125};
    engine::vec3 _rightCloseRotation{0, 0, 125};
    engine::vec3 _backCloseRotation{-125, 0, 0};
    engine::vec3 _forwardCloseRotation{125, 0, 0};
    float _receiveDelay = 0.05f;
    int _goodsLayer = -1;
    float _closeDuration = 1.0f;
    float _openDuration = 0.1f;
    std::vector<engine::ObjectRef<Item>> _items;
    ::JumpData _jumpData{1, 5.0f, 0.5f};
    engine::TweenHandle _sizeTween;
    float _scaleTarget = 1.2f;
    float _scaleDuration = 0.1f;
};
