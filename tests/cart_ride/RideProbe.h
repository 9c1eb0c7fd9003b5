#pragma once
// Checks that the goods a cart lists as loose in it are inside its walls.

#include <string>

#include "cargo/Item.h"
#include "cargo/ShopingCart.h"
#include "content/PlayerTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace ride {

/// Room for a good that rests against a wall or sinks a little into its neighbours.
constexpr float Slack = 0.02f;

/// A good listed by the cart that has landed: loose in the bed, not on its way in.
inline bool IsLoose(const Item& item) {
    const auto* body = item.GetGameObject().GetComponent<engine::Rigidbody>();
    return !item.IsJumping() && body && !body->IsKinematic();
}

/// The good's centre in the cart's frame.
inline engine::vec3 InCart(const ShopingCart& cart, const Item& item) {
    return cart.GetTransform().InverseTransformPoint(item.GetTransform().Position());
}

inline bool Inside(const engine::vec3& p) {
    for (int i = 0; i < 3; ++i)
        if (p[i] < content::CartInsideMin[i] - Slack || p[i] > content::CartInsideMax[i] + Slack)
            return false;
    return true;
}

/// Loose listed goods whose centre is outside the walls.
inline int CountOutside(const ShopingCart& cart) {
    int outside = 0;
    for (Item* item : cart.Items())
        if (IsLoose(*item) && !Inside(InCart(cart, *item))) ++outside;
    return outside;
}

}  // namespace ride
