#pragma once
// A buyer's trigger volume: tells the buyer when the cart enters or leaves it.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class ShopingCart;

class BuyerZone : public engine::Component {
public:
    engine::Event<ShopingCart&> ShopingCartEntered;
    engine::Event<ShopingCart&> ShopingCartExited;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
