/*
 * Calls SpeedBoost on a ShopingCart found on the entering object itself; others are ignored.
 */
#include "track/SpeedBooster.h"

#include "cargo/ShopingCart.h"
#include "engine/physics/Collider.h"

void SpeedBooster::OnTriggerEnter(engine::Collider& other) {
    if (ShopingCart* cart = other.GetGameObject().GetComponent<ShopingCart>()) cart->SpeedBoost();
}
