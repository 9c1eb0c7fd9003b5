#pragma once
// The root of a level template: knows the road the level is built on.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Life.h"

class Road;

class Level : public engine::Component {
public:
    /// The length of the level's road in world units. Throws std::invalid_argument for a level
    /// without a road (a fault of the level's content).
    int LengthLevelRoad() const;
    Road* GetRoad() const { return _road.Get(); }

    /// Finds the first road on this object or, depth first, its active descendants.
    void Awake() override;

private:
    engine::ObjectRef<Road> _road;
};
