#pragma once
// A roadside shop: fills its stand when the level starts and, while a recipient of goods is in
// its zone, sends it the stand's goods one after another.

#include <memory>

#include "cargo/ItemData.h"
#include "cargo/ItemTransmitter.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "engine/core/Routine.h"

class IItemsRecipient;
class ItemsStand;
class ShopDisplay;
class ShopSellZone;

class Shop : public engine::Component {
public:
    // Authored settings.
    void SetShopSellZone(ShopSellZone* zone);
    void SetItemData(std::shared_ptr<const ItemData> data) { _itemData = std::move(data); }
    void SetItemsStand(ItemsStand* stand);
    void SetShopDisplay(ShopDisplay* display);

    const std::shared_ptr<const ItemData>& GetItemData() const { return _itemData; }
    /// Whether the transfer for the latest recipient that entered is still running.
    bool IsTransmitting() const { return _transmittingCoroutine.IsRunning(); }

    void Start() override;
    void OnDestroy() override;

private:
    void OnRecipientEntered(IItemsRecipient& recipient);
    void OnRecipientExited(IItemsRecipient& recipient);

    engine::ObjectRef<ShopSellZone> _shopSellZone;
    std::shared_ptr<const ItemData> _itemData;
    engine::ObjectRef<ItemsStand> _itemsStand;
    engine::ObjectRef<ShopDisplay> _shopDisplay;
    ItemTransmitter _transmitter;
    engine::RoutineHandle _transmittingCoroutine;
    engine::Subscriptions _subscriptions;
};
