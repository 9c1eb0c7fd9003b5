#pragma once
// A shop's trigger volume: tells the shop when a recipient of goods (the cart, a buyer, the gift
// box) enters or leaves it.

#include "cargo/IItemsRecipient.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class ShopSellZone : public engine::Component {
public:
    engine::Event<IItemsRecipient&> RecipientEntered;
    engine::Event<IItemsRecipient&> RecipientExited;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
