#pragma once
// The scene's physics system: a Bullet world stepped at the fixed step, kept in step with the
// transforms, with trigger enter/exit dispatch and sphere queries. Created on demand by the first
// collider or rigid body (scene.GetOrAddSystem<PhysicsWorld>()).

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneSystem.h"
#include "engine/physics/Physics.h"

namespace engine {

class Scene;
class Collider;

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld() override;

    /// One physics step: bring Bullet up to date with the transforms, simulate `dt` seconds,
    /// write dynamic bodies back, then tell triggers what entered and left.
    void FixedStep(float dt) override;
    /// Colliders added in bulk this frame (a level built) go into the broadphase now, in the
    /// frame that built them, rather than in the next frame's first step.
    void EndFrame() override;

    bool CheckSphere(const vec3& center, float radius, LayerMask mask = AllLayers,
                     bool includeTriggers = true);
    /// Every enabled collider overlapping the sphere, in registration order.
    std::vector<Collider*> OverlapSphere(const vec3& center, float radius,
                                         LayerMask mask = AllLayers, bool includeTriggers = true);

    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;
    void SetGravity(const vec3& gravity);
    vec3 Gravity() const;

    /// Moves Bullet's copies of static colliders, triggers and kinematic bodies to their transforms
    /// (done before every step and query; public for tools and tests).
    void SyncTransforms();

    /// Colliders and bodies currently registered (enabled and active).
    std::size_t ColliderCount() const;
    std::size_t BodyCount() const;
    /// Trigger overlaps currently known (one per pair of colliders).
    std::size_t OverlapCount() const;

    Scene& GetScene() const;

    // Implementation detail of the physics layer.
    struct Impl;
    Impl& GetImpl() const { return *_impl; }

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
