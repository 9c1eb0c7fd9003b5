/*
 * Turns physics trigger callbacks into typed events, passing on only colliders whose own object
 * carries a goods recipient and ignoring the others.
 */
#include "cargo/ShopSellZone.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void ShopSellZone::OnTriggerEnter(engine::Collider& other) {
    if (auto* recipient = other.GetGameObject().GetComponent<IItemsRecipient>())
        RecipientEntered.Raise(*recipient);
}

void ShopSellZone::OnTriggerExit(engine::Collider& other) {
    if (auto* recipient = other.GetGameObject().GetComponent<IItemsRecipient>())
        RecipientExited.Raise(*recipient);
}
