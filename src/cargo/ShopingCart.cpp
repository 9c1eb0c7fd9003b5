/*
 * Keeps the list of goods in the cart and reports each change to it through events. Goods enter
 * through OnItemReceiving and leave either through GetItem, when a transfer takes them, or through
 * TakeDamage, when a hit knocks them out. Both exits go through Erase but raise different events,
 * so listeners can tell a handover from a loss. The list holds references that can go empty when a
 * good is destroyed elsewhere, so readers skip empty entries.
 */
#include "cargo/ShopingCart.h"

#include <algorithm>
#include <stdexcept>

#include "cargo/Item.h"
#include "cargo/ShoppingCartDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"

namespace {
constexpr float KnockOutForce = 20.0f;
constexpr float KnockedOutLifetime = 4.0f;
// A knocked-out good tumbles end over end at about this rate (radians per second).
constexpr float KnockedOutSpin = 7.0f;
}  // namespace

ShopingCart::ShopingCart() = default;

void ShopingCart::SetDisplay(ShoppingCartDisplay* display) {
    _display.Reset(display);
}

bool ShopingCart::IsEmpty() const {
    // Tests the references rather than the list's size: a list with only destroyed goods counts as
    // empty.
    return std::none_of(_items.begin(), _items.end(), [](const auto& i) { return bool(i); });
}

std::vector<Item*> ShopingCart::Items() const {
    std::vector<Item*> out;
    out.reserve(_items.size());
    for (const auto& i : _items)
        if (Item* item = i.Get()) out.push_back(item);
    return out;
}

void ShopingCart::CloseDisplay() {
    if (ShoppingCartDisplay* display = _display.Get()) display->Close();
}

void ShopingCart::Hide() {
    GetGameObject().SetActive(false);
}

void ShopingCart::TryGetItemForMoney(IBuyer& buyer) {
    const int amount = buyer.OrderAmountItems();
    // The amount is captured by value, so ItemSold reports the order as it stood when the sale
    // began. It is raised once, after the whole count has gone out, and not at all if the cart
    // runs out first.
    StartRoutine(_itemTransmitter.MultiCountTransmittingCoroutine(
        amount, buyer.OrderItemName(), *this, buyer, [this, amount] { ItemSold.Raise(amount); }));
}

engine::Routine ShopingCart::TryGetItemForFree(IBuyer& buyer) {
    // Each step runs right after this cart handed out the good, so the cart is alive then.
    return _itemTransmitter.MultiTransmittingCoroutine(*this, buyer, buyer.OrderItemName(),
                                                       [this](Item& item) {
                                                           // Runs per good, after GetItem has already raised
                                                           // ItemRemoved for it, so a free sale raises both
                                                           // events with the same price.
                                                           ItemSoldFree.Raise(item.Price());
                                                           DisplayCash(-item.Price());
                                                       });
}

void ShopingCart::TakeDamage(int damage) {
    // Emptiness is checked once, before any good is lost. With 2 goods and a damage of 3, both fly
    // out and the loop ends without a wreck; the next hit finds the cart empty and wrecks it,
    // whatever its damage.
    if (IsEmpty()) {
        Crash();
        return;
    }
    for (int i = 0; i < damage && !IsEmpty(); ++i) {
        Item& item = *Items().front();
        // Taking the good off the list comes first: the next pass then finds a new front good, and
        // no sale can pick this one while it tumbles. Only the reference goes, so the item stays
        // usable below.
        LostItem(item);
        DisplayCash(-item.Price());
        item.SetParent(nullptr);
        // A good still on its way in would go on flying to a point of the cart, held and deaf to
        // the push: it falls out loose instead.
        if (item.IsJumping()) {
            item.CancelJump();
            item.EnablePhysics();
        }
        if (_knockedOutLayer >= 0) item.GetGameObject().SetLayer(_knockedOutLayer);
        item.Explosion(GetTransform().Up() * KnockOutForce);
        if (auto* body = item.GetGameObject().GetComponent<engine::Rigidbody>()) {
            engine::Random& random = GetScene().GetRandom();
            const engine::vec3 axis(random.Range(-1.0f, 1.0f), random.Range(-0.3f, 0.3f),
                                    random.Range(-1.0f, 1.0f));
            // A nearly zero axis has no direction, and normalising it would give invalid numbers,
            // so such a good gets no spin.
            if (glm::length(axis) > 1e-3f)
                body->SetAngularVelocity(glm::normalize(axis) * KnockedOutSpin);
        }
        GetScene().Destroy(item.GetGameObject(), KnockedOutLifetime);
    }
}

Item* ShopingCart::GetItem(const std::optional<std::string>& name) {
    Item* candidate = nullptr;
    for (const auto& ref : _items) {
        Item* item = ref.Get();
        if (!item) continue;
        if (!name || item->Name() == *name) {
            candidate = item;
            break;
        }
    }
    if (!candidate) {
        // The two misses differ: a named request may simply not match and gets nullptr, while a
        // nameless one fails only when no live good is left.
        if (!name) throw std::out_of_range("a good was asked of an empty cart");
        return nullptr;
    }
    RemoveItem(*candidate);
    return candidate;
}

// The good joins the list as its jump starts, so it can be sold or knocked out before it lands.
void ShopingCart::OnItemReceiving(Item& item) {
    AddItem(item);
}

void ShopingCart::OnItemReceived(Item& item) {
    // Only a good that is still ours comes to rest in the bed.
    if (item.GetTransform().Parent() != &GetTransform()) return;
    item.EnablePhysics();
}

engine::vec3 ShopingCart::GetPosition() {
    engine::Random& random = GetScene().GetRandom();
    // With the constants at 0.4 and 1.0, x falls between -0.6 and 0.6 and z between -0.6 and 1.0,
    // at a height of 1 above the cart's origin.
    const float x = random.Range(_offset - _width, _width - _offset);
    const float z = random.Range(_offset - _length, _length);
    return {x, 1.0f, z};
}

void ShopingCart::SpeedBoost() {
    SpeedBoosted.Raise();
}

void ShopingCart::CollectCash(int cash) {
    CashCollected.Raise(cash);
}

void ShopingCart::AddItem(Item& item) {
    // Listed before the event is raised, so a listener that asks for Count already sees the new
    // good.
    _items.emplace_back(&item);
    DisplayCash(item.Price());
    ItemAdded.Raise(item.Price());
}

void ShopingCart::RemoveItem(Item& item) {
    Erase(item);
    ItemRemoved.Raise(item.Price());
}

void ShopingCart::LostItem(Item& item) {
    Erase(item);
    ItemLost.Raise(item.Price());
}

void ShopingCart::Erase(Item& item) {
    // Matches by identity, not by name, so of several goods of one kind exactly the given one
    // leaves.
    auto it = std::find_if(_items.begin(), _items.end(),
                           [&](const auto& ref) { return ref.Get() == &item; });
    if (it != _items.end()) _items.erase(it);
    // Drop references to goods destroyed behind our back.
    std::erase_if(_items, [](const auto& ref) { return !ref; });
}

void ShopingCart::Crash() {
    // The flag and the models change before the event, so listeners of Crashed find the cart
    // already wrecked.
    _isCrashed = true;
    if (_bodyCart) _bodyCart->SetActive(false);
    if (_crashBodyCart) _crashBodyCart->SetActive(true);
    Crashed.Raise();
}

// Takes a signed amount: positive for a good gained, negative for one lost or given away free.
void ShopingCart::DisplayCash(int cash) {
    if (_display) _display->AddCash(cash);
}
