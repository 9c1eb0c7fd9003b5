/*
 * Turns trigger contacts into cart events; a collider whose object has no ShopingCart raises
 * nothing.
 */
#include "cargo/BuyerZone.h"

#include "cargo/ShopingCart.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void BuyerZone::OnTriggerEnter(engine::Collider& other) {
    if (auto* cart = other.GetGameObject().GetComponent<ShopingCart>())
        ShopingCartEntered.Raise(*cart);
}

void BuyerZone::OnTriggerExit(engine::Collider& other) {
    if (auto* cart = other.GetGameObject().GetComponent<ShopingCart>())
        ShopingCartExited.Raise(*cart);
}
