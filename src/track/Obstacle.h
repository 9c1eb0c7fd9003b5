#pragma once
// A hazard on the road: the first cart that runs into it takes its damage (goods knocked out,
// or an empty cart wrecked); after that the obstacle is spent.

#include <string>

#include "engine/core/Component.h"

class Obstacle : public engine::Component {
public:
    // Authored setting: goods knocked out per hit.
    void SetDamage(int damage) { _damage = damage; }
    int Damage() const { return _damage; }
    bool IsCollision() const { return isCollision; }

    void OnTriggerEnter(engine::Collider& other) override;
    std::string TypeName() const override { return "Obstacle"; }

private:
    int _damage = 0;
    bool isCollision = false;
};
