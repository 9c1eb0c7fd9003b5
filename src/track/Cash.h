#pragma once
// A money pickup worth 1: the cash collector that runs into it takes it, and it disappears.

#include <string>

#include "engine/core/Component.h"

class Cash : public engine::Component {
public:
    static constexpr int Amount = 1;

    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool _collected = false;
};
