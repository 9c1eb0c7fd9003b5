#pragma once
// Scene-wide physics queries and settings.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Scene;
class Collider;

/// A set of layers (bit i = layer i).
using LayerMask = std::uint32_t;
constexpr LayerMask AllLayers = 0xFFFFFFFFu;
constexpr LayerMask LayerBit(int layer) {
    return 1u << layer;
}

namespace physics {

/// True when any collider on a layer of `mask` overlaps the sphere. Triggers count unless
/// includeTriggers is false.
bool CheckSphere(Scene& scene, const vec3& center, float radius, LayerMask mask = AllLayers,
                 bool includeTriggers = true);
/// Every collider overlapping the sphere on a layer of `mask` (triggers as for CheckSphere).
std::vector<Collider*> OverlapSphere(Scene& scene, const vec3& center, float radius,
                                     LayerMask mask = AllLayers, bool includeTriggers = true);
/// Sets which layers collide with which (default: every layer with every layer).
void SetLayerCollision(Scene& scene, int layerA, int layerB, bool collide);
bool GetLayerCollision(Scene& scene, int layerA, int layerB);
void SetGravity(Scene& scene, const vec3& gravity);  // default (0, -9.81, 0)

}  // namespace physics
}  // namespace engine
