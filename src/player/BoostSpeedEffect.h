#pragma once
// The speed overlay shown while the character is boosted; its state is its object's activity.

#include <string>

#include "engine/core/Component.h"

class BoostSpeedEffect : public engine::Component {
public:
    void Show() { GetGameObject().SetActive(true); }
    void Hide() { GetGameObject().SetActive(false); }
    bool IsShown() const { return GetGameObject().ActiveSelf(); }
};
