#pragma once
// A buyer by the road: orders so many goods of one kind. A paid buyer takes exactly its order
// from the passing cart and the cart announces the sale; a free buyer takes every good of its kind
// while the cart is in its zone.

#include <memory>
#include <optional>
#include <string>

#include "cargo/ColorsChanger.h"
#include "cargo/IBuyer.h"
#include "cargo/ItemData.h"
#include "cargo/JumpData.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class MeshRenderer;
}  // namespace engine
class BuyerDisplay;
class BuyerZone;
class IItemsSeller;

class Buyer : public engine::Component, public IBuyer {
public:
    /// Name of the animation parameter for carrying.
    static constexpr const char* Carrying = "IsCarrying";

    // Authored settings.
    /// 0 makes a free buyer.
    void SetOrderPrice(int price) { _orderPrice = price; }
    void SetAmountItems(int amount) { _amountItems = amount; }
    void SetItemData(std::shared_ptr<const ItemData> data) { _itemData = std::move(data); }
    void SetBuyerZone(BuyerZone* zone);
    void SetBuyerDisplay(BuyerDisplay* display);
    /// Where goods land; a direct child of the buyer's object.
    void SetReceptionPoint(engine::Transform* point);
    /// The body whose colour is randomised.
    void SetMeshRenderer(engine::MeshRenderer* renderer);

    // IBuyer.
    int OrderPrice() const override { return _orderPrice; }
    int OrderAmountItems() const override { return _amountItems; }
    const std::string& OrderItemName() const override;

    engine::Transform& ThisTransform() override { return GetTransform(); }
    const ::JumpData& JumpData() const override { return _jumpData; }
    float ReceiveDelay() const override { return _receiveDelay; }
    engine::vec3 GetPosition() override;
    void OnItemReceiving(Item& item) override;
    void OnItemReceived(Item& item) override;

    int CurrentAmountItems() const { return _currentAmountItems; }
    bool IsFree() const { return _orderPrice == 0; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void OnShopingCartEntered(IItemsSeller& cart);
    void OnShopingCartExited(IItemsSeller& cart);
    void Subscribe();

    int _orderPrice = 0;
    int _amountItems = 0;
    std::shared_ptr<const ItemData> _itemData;
    engine::ObjectRef<BuyerZone> _buyerZone;
    engine::ObjectRef<BuyerDisplay> _buyerDisplay;
    engine::ObjectRef<engine::GameObject> _receptionPoint;
    engine::ObjectRef<engine::MeshRenderer> _meshRenderer;
    float _receiveDelay = 0.05f;
    ::JumpData _jumpData{1, 4.0f, 0.5f};
    std::optional<ColorsChanger> _colorChanger;
    engine::ObjectRef<engine::Animator> _animator;
    int _currentAmountItems = 0;
    engine::RoutineHandle _freeCoroutine;
    engine::Subscriptions _zoneSubscriptions;
};
