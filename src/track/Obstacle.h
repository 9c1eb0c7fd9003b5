#pragma once
// A hazard on the road: the first cart that runs into it takes its damage (goods knocked out,
// or an empty cart wrecked); after that the obstacle is spent. The hit shows: the barrier's model
// tips and flies ahead, the cart's model jolts, the camera shakes (looks only, rules unchanged).

#include <string>

#include "engine/core/Component.h"

class ShopingCart;

class Obstacle : public engine::Component {
public:
    // Authored setting: goods knocked out per hit.
    void SetDamage(int damage) { _damage = damage; }
    int Damage() const { return _damage; }
    bool IsCollision() const { return isCollision; }
    /// Authored setting: the barrier's model, thrown by a hit (none: it stays).
    void SetLook(engine::Transform* look) { _look = look; }

    void OnTriggerEnter(engine::Collider& other) override;

private:
    void ShowHit(ShopingCart& cart);

    engine::Transform* _look = nullptr;
    int _damage = 0;
    bool isCollision = false;
};
