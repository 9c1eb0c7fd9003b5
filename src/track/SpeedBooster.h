#pragma once
// A boost pad: every entry of a cart boosts the character again.

#include <string>

#include "engine/core/Component.h"

class SpeedBooster : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
