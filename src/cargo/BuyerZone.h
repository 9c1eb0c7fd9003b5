#pragma once
// A buyer's trigger volume: tells the buyer when the cart enters or leaves it, handing it over
// as the seller it is to the buyer.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class IItemsSeller;

class BuyerZone : public engine::Component {
public:
    engine::Event<IItemsSeller&> ShopingCartEntered;
    engine::Event<IItemsSeller&> ShopingCartExited;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
