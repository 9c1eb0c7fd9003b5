#include "track/Obstacle.h"

#include "cargo/ShopingCart.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "player/PlayerAudio.h"

void Obstacle::OnTriggerEnter(engine::Collider& other) {
    if (isCollision) return;
    ShopingCart* cart = other.GetGameObject().GetComponent<ShopingCart>();
    if (!cart) return;
    isCollision = true;  // spent even if the hit itself fails
    // The clank comes from the character's own sounds, on the cart's way up to it.
    for (engine::Transform* t = &cart->GetTransform(); t; t = t->Parent())
        if (auto* audio = t->GetGameObject().GetComponent<PlayerAudio>()) {
            audio->PlayHitClip();
            break;
        }
    cart->TakeDamage(_damage);
}
