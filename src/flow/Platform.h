#pragma once
// One segment of a level's road, a fixed length along +z.

#include <string>

#include "engine/core/Component.h"

class Platform : public engine::Component {
public:
    /// World units along the road.
    static constexpr int Length = 20;
};
