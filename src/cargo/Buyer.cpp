/*
 * Turns a cart's visit into a sale and tracks its progress. While the buyer is enabled, the zone's
 * events start a paid or a free transfer depending on the order price, and the transferred goods
 * come back through the recipient callbacks, which advance the count and the board. Awake must run
 * before Start, because Start draws the body colour from the source Awake creates.
 */
#include "cargo/Buyer.h"

#include "cargo/BuyerDisplay.h"
#include "cargo/BuyerZone.h"
#include "cargo/IItemsSeller.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"

void Buyer::SetBuyerZone(BuyerZone* zone) {
    _buyerZone.Reset(zone);
    // Set after the buyer was enabled: follow the new zone at once.
    if (!_zoneSubscriptions.Count() && !IsActiveAndEnabled()) return;
    _zoneSubscriptions.Clear();
    if (IsActiveAndEnabled()) Subscribe();
}

void Buyer::SetBuyerDisplay(BuyerDisplay* display) {
    _buyerDisplay.Reset(display);
}

void Buyer::SetReceptionPoint(engine::Transform* point) {
    _receptionPoint.Reset(point ? &point->GetGameObject() : nullptr);
}

void Buyer::SetMeshRenderer(engine::MeshRenderer* renderer) {
    _meshRenderer.Reset(renderer);
}

const std::string& Buyer::OrderItemName() const {
    static const std::string none;
    return _itemData ? _itemData->ItemName() : none;
}

// Goods are parented to the buyer itself, so the point's local position is their landing place
// only while the point is a direct child. Without a point they land at the buyer's origin.
engine::vec3 Buyer::GetPosition() {
    engine::GameObject* point = _receptionPoint.Get();
    return point ? point->GetTransform().LocalPosition() : engine::vec3(0);
}

void Buyer::Awake() {
    _animator.Reset(GetComponent<engine::Animator>());
    _colorChanger.emplace(GetScene().GetRandom());
}

void Buyer::OnEnable() {
    Subscribe();
}

void Buyer::OnDisable() {
    _zoneSubscriptions.Clear();
}

void Buyer::Subscribe() {
    // Clearing first keeps a repeated call from registering the handlers twice, which would start
    // two sales per visit.
    _zoneSubscriptions.Clear();
    BuyerZone* zone = _buyerZone.Get();
    if (!zone) return;
    _zoneSubscriptions +=
        zone->ShopingCartEntered.Add([this](IItemsSeller& c) { OnShopingCartEntered(c); });
    _zoneSubscriptions +=
        zone->ShopingCartExited.Add([this](IItemsSeller& c) { OnShopingCartExited(c); });
}

void Buyer::Start() {
    if (_buyerDisplay)
        _buyerDisplay->Initialize(_orderPrice, _amountItems,
                                  _itemData ? _itemData->Icon() : std::string());
    if (_meshRenderer)
        _meshRenderer->GetMaterial().SetColor(engine::Material::ColorProperty,
                                              _colorChanger->GetRandomColor());
}

void Buyer::OnShopingCartEntered(IItemsSeller& cart) {
    // A paid sale runs on the cart and leaves no handle here, so the cart's exit does not stop it.
    // A free sale runs on this buyer, and its handle is kept for the exit handler.
    if (_orderPrice != 0) {
        cart.TryGetItemForMoney(*this);
    } else {
        _freeCoroutine = StartRoutine(cart.TryGetItemForFree(*this));
    }
}

void Buyer::OnShopingCartExited(IItemsSeller& /*cart*/) {
    _freeCoroutine.Stop();
}

void Buyer::OnItemReceiving(Item& /*item*/) {
    if (_orderPrice == 0) return;
    if (_animator) _animator->SetBool(Carrying, true);
    ++_currentAmountItems;
    if (BuyerDisplay* display = _buyerDisplay.Get()) {
        display->UpdateCountItems(_currentAmountItems);
        // The count rises by one as each good sets off, not as it lands. An order of 3 shows 1/3,
        // 2/3, 3/3, and the smile comes with the third.
        if (_currentAmountItems == _amountItems) display->ShowSmile();
    }
}

void Buyer::OnItemReceived(Item& /*item*/) {}
