/*
 * Forwards each call to the scene's PhysicsWorld, adding that system if the scene has none yet, so
 * even a query can create it.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics {

bool CheckSphere(Scene& scene, const vec3& center, float radius, LayerMask mask,
                 bool includeTriggers) {
    return scene.GetOrAddSystem<PhysicsWorld>().CheckSphere(center, radius, mask, includeTriggers);
}

std::vector<Collider*> OverlapSphere(Scene& scene, const vec3& center, float radius, LayerMask mask,
                                     bool includeTriggers) {
    return scene.GetOrAddSystem<PhysicsWorld>().OverlapSphere(center, radius, mask,
                                                              includeTriggers);
}

// Sets both orders of the pair, so (2, 5) also changes (5, 2); a layer outside 0 to 31 throws
// std::out_of_range.
void SetLayerCollision(Scene& scene, int layerA, int layerB, bool collide) {
    scene.GetOrAddSystem<PhysicsWorld>().SetLayerCollision(layerA, layerB, collide);
}

bool GetLayerCollision(Scene& scene, int layerA, int layerB) {
    return scene.GetOrAddSystem<PhysicsWorld>().LayersCollide(layerA, layerB);
}

// Also wakes every registered dynamic body, even one that ignores gravity, because its motion
// settings are reapplied.
void SetGravity(Scene& scene, const vec3& gravity) {
    scene.GetOrAddSystem<PhysicsWorld>().SetGravity(gravity);
}

}  // namespace engine::physics
