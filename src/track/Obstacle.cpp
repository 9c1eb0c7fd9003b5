#include "track/Obstacle.h"

#include "cargo/ShopingCart.h"
#include "engine/physics/Collider.h"

void Obstacle::OnTriggerEnter(engine::Collider& other) {
    if (isCollision) return;
    ShopingCart* cart = other.GetGameObject().GetComponent<ShopingCart>();
    if (!cart) return;
    isCollision = true;  // spent even if the hit itself fails
    cart->TakeDamage(_damage);
}
