#pragma once
// The cart the character pushes: holds the collected goods, takes goods in from shops, gives them
// out to buyers and the gift box, loses them to obstacles, wrecks when hit empty, and reports
// every change of its goods and money through its events.

#include <optional>
#include <string>
#include <vector>

#include "cargo/IBuyer.h"
#include "cargo/ICashCollector.h"
#include "cargo/IItemsRecipient.h"
#include "cargo/IItemsSeller.h"
#include "cargo/IItemsSender.h"
#include "cargo/ItemTransmitter.h"
#include "cargo/JumpData.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"

class Item;
class ShoppingCartDisplay;

class ShopingCart : public engine::Component,
                    public IItemsRecipient,
                    public IItemsSender,
                    public IItemsSeller,
                    public ICashCollector {
public:
    ShopingCart();

    // Authored settings.
    void SetDisplay(ShoppingCartDisplay* display);
    /// The intact model, active until a crash.
    void SetBodyCart(engine::GameObject* body) { _bodyCart.Reset(body); }
    engine::GameObject* BodyCart() const { return _bodyCart.Get(); }
    /// The wrecked model, inactive until a crash.
    void SetCrashBodyCart(engine::GameObject* body) { _crashBodyCart.Reset(body); }
    /// The physics layer a good knocked out of the cart moves to, so that it flies clear of the
    /// cart and the goods still in it (its own layer when negative).
    void SetKnockedOutLayer(int layer) { _knockedOutLayer = layer; }

    // Events. Prices are the good's price; ItemSold carries the number of goods in the order.
    engine::Event<int> ItemAdded;
    engine::Event<int> ItemRemoved;
    engine::Event<int> ItemLost;
    engine::Event<int> ItemSold;
    engine::Event<int> ItemSoldFree;
    engine::Event<int> CashCollected;
    engine::Event<> Crashed;
    engine::Event<> SpeedBoosted;

    engine::Transform& ThisTransform() override { return GetTransform(); }
    const ::JumpData& JumpData() const override { return _jumpData; }
    float ReceiveDelay() const override { return _receiveDelay; }
    float TransmitDelay() const { return _receiveDelay; }
    bool IsEmpty() const override;

    /// Deactivates the cart's object (at the finish).
    void Hide();
    /// Takes the cash pop-up off at once: the run is over and its figures go with it.
    void CloseDisplay();
    /// Starts, on the cart, the paid sale of the buyer's order; ItemSold follows its delivery.
    void TryGetItemForMoney(IBuyer& buyer) override;
    /// Builds the free sale to `buyer`: every good of its name, one per buyer ReceiveDelay. The
    /// buyer starts it on itself and stops it when the cart leaves.
    engine::Routine TryGetItemForFree(IBuyer& buyer) override;
    /// An obstacle hit: knocks out up to `damage` goods, earliest first; an empty cart wrecks.
    void TakeDamage(int damage);

    /// The earliest-received good of `name` (any good with nullopt), taken out of the cart.
    /// Throws std::out_of_range for a nameless take from an empty cart.
    Item* GetItem(const std::optional<std::string>& name) override;

    void OnItemReceiving(Item& item) override;
    void OnItemReceived(Item& item) override;
    /// A random landing point over the cart's bed, local to the cart.
    engine::vec3 GetPosition() override;

    void SpeedBoost();
    void CollectCash(int cash) override;

    /// The goods in the cart, in the order their jumps into it started.
    std::vector<Item*> Items() const;
    std::size_t Count() const { return Items().size(); }
    bool IsCrashed() const { return _isCrashed; }

private:
    void AddItem(Item& item);
    void RemoveItem(Item& item);
    void LostItem(Item& item);
    void Crash();
    void Erase(Item& item);
    void DisplayCash(int cash);

    static constexpr float _length = 1.0f;
    static constexpr float _width = 1.0f;
    static constexpr float _offset = 0.4f;

    engine::ObjectRef<ShoppingCartDisplay> _display;
    engine::ObjectRef<engine::GameObject> _bodyCart;
    engine::ObjectRef<engine::GameObject> _crashBodyCart;
    std::vector<engine::ObjectRef<Item>> _items;
    ItemTransmitter _itemTransmitter;
    ::JumpData _jumpData{1, 4.0f, 0.4f};
    float _receiveDelay = 0.05f;
    bool _isCrashed = false;
    int _knockedOutLayer = -1;
};
