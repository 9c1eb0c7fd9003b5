/*
 * Connects a sell zone, a stand and an optional price board. Start checks the required parts,
 * subscribes to the zone and sets the stand filling; from then on the zone's events start and stop
 * the transfer routine. The routine runs on the shop, and its handle is kept so that an exit can
 * stop it.
 */
#include "cargo/Shop.h"

#include <optional>
#include <stdexcept>

#include "cargo/ItemsStand.h"
#include "cargo/ShopDisplay.h"
#include "cargo/ShopSellZone.h"
#include "engine/core/GameObject.h"

void Shop::SetShopSellZone(ShopSellZone* zone) {
    _shopSellZone.Reset(zone);
}

void Shop::SetItemsStand(ItemsStand* stand) {
    _itemsStand.Reset(stand);
}

void Shop::SetShopDisplay(ShopDisplay* display) {
    _shopDisplay.Reset(display);
}

void Shop::Start() {
    if (!_shopSellZone || !_itemsStand || !_itemData)
        throw std::invalid_argument("shop '" + GetGameObject().Name() +
                                    "' needs its zone, stand and goods");
    _subscriptions +=
        _shopSellZone->RecipientEntered.Add([this](IItemsRecipient& r) { OnRecipientEntered(r); });
    _subscriptions +=
        _shopSellZone->RecipientExited.Add([this](IItemsRecipient& r) { OnRecipientExited(r); });
    // The stand needs its goods data before filling starts, because each good is made from it.
    _itemsStand->Initialize(_itemData);
    _itemsStand->AddAllItems();
    if (_shopDisplay) _shopDisplay->UpdatePriceDisplay(_itemData->Price(), _itemData->Icon());
}

void Shop::OnRecipientEntered(IItemsRecipient& recipient) {
    if (!_itemsStand) return;
    _transmittingCoroutine = StartRoutine(
        _transmitter.MultiTransmittingCoroutine(*_itemsStand, recipient, std::nullopt));
}

void Shop::OnRecipientExited(IItemsRecipient& /*recipient*/) {
    _transmittingCoroutine.Stop();
}

void Shop::OnDestroy() {
    // Both handlers capture this shop, so they must not stay subscribed after it is gone.
    _subscriptions.Clear();
}
