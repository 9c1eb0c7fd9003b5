#pragma once
// The town around the road: ground to the horizon, pavements, houses and shop fronts, trees and
// street lamps, and a canal under the road where it has gaps. Built from the renderer's shared
// primitives only, so however many houses there are, they draw as a handful of instanced batches.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace content::models {

struct StreetPlan {
    float start = 0;  // where the level's road begins (z)
    float end = 0;    // where the town ends (z), past the finish
    float roadHalfWidth = 4;
    /// Stretches (z from, z to) of each side's pavement that stalls and buyers use: no lamp
    /// post stands there. [0] is the left side (-x), [1] the right.
    std::vector<std::pair<float, float>> busy[2];
    /// Stretches (z from, z to) where the road has a gap: the canal shows across the whole
    /// street there, the pavements break off at railings and the road ends at a wall.
    std::vector<std::pair<float, float>> gaps;
    std::uint32_t seed = 1;  // the same plan and seed build the same town
};

/// Adds the town under `parent` and returns its root. Nothing in it collides.
engine::GameObject& Street(engine::Scene& scene, engine::Transform& parent, const StreetPlan& plan);

}  // namespace content::models
