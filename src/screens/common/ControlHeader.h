#pragma once
// The controls hint of the main menu: pulses for ever between its authored scale and 1.1.

#include "engine/core/Component.h"

class ControlHeader : public engine::Component {
public:
    static constexpr float PulseScale = 1.1f;
    static constexpr float PulseDuration = 1.0f;

    void Initialize();
    void Show();
    void Hide();
};
