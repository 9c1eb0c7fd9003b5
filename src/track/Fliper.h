#pragma once
// A decoration marker on the road; it does nothing by itself.

#include <string>

#include "engine/core/Component.h"

class Fliper : public engine::Component {
public:
    void Start() override {}
    void Update() override {}
};
