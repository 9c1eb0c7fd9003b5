#pragma once
// The physics world's inside: Bullet's world and broadphase, the layers, and the parts that
// register bodies, track triggers and carry riders; one step moves them all.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/physics/BodyRegistry.h"
#include "engine/physics/PhysicsParts.h"
#include "engine/physics/RiderCarrier.h"
#include "engine/physics/TriggerTracker.h"

namespace engine {

struct PhysicsWorld::Impl {
    struct PairFilter : btOverlapFilterCallback {
        Impl* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const ObjectInfo a = InfoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
            const ObjectInfo b = InfoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
            if (!a.valid || !b.valid) return false;
            // Triggers find their candidates with broadphase queries; pairs would only cost.
            if (a.trigger || b.trigger) return false;
            if (!a.body && !b.body) return false;  // two static things never meet
            if (a.body && a.body == b.body) return false;
            return world->LayersCollide(a.layer, b.layer);
        }
    };
    explicit Impl(Scene& s);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool LayersCollide(int a, int b) const { return (layerMasks[a] >> b) & 1u; }

    // Kinematic bodies and static colliders that moved wake the sleeping bodies they may touch,
    // except a kinematic body's own riders.
    void WakeTouched();
    // One fixed step, phase by phase, in the order the file comment of PhysicsWorld.cpp tells.
    void Step(float dt);
    /// The body has work in the coming steps (it was registered, moved, reshaped or switched
    /// motion): it joins the stepping bodies if it is not among them.
    void NeedsStep(Rigidbody::Impl& body);
    /// The body leaves the world: the steps forget it.
    void DropFromStep(Rigidbody::Impl& body);
    /// Kinematic bodies take their targets; the others remember where their sweep starts.
    void MoveKinematicBodies(float dt);
    /// False when the body was found at rest and needs no step until something stirs it.
    bool MoveKinematic(Rigidbody::Impl& body, float dt);
    // Free dynamic bodies that are awake lose speed to their drag.
    void ApplyDrag(float dt);
    // Dynamic bodies write Bullet's pose back to their transforms; kinematic ones keep theirs.
    void WriteBackBodies(float dt);
    void WriteBack(Rigidbody::Impl& body, float dt);
    // Triggers follow their transforms, then enters and exits are found and sent.
    void UpdateTriggers();
    Scene& scene;
    // Bullet's default pools hold 4,096 contact manifolds and 4,096 collision algorithms (about
    // 4.4 MB, all written at start-up). The busiest scene we measured peaks near 650 of each; past
    // the pool Bullet allocates more one by one, with the same results.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 1024;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        return info;
    }
    btDefaultCollisionConfiguration config{PoolSizes()};
    // Bullet's default set sends sphere-box pairs through the general convex solver; the direct
    // test is several times cheaper, and small loose bodies are mostly spheres and boxes.
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
    btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
    Dispatcher dispatcher{&config};
    // A tree: adding or removing a proxy costs a walk down the tree, where sweep and prune
    // pays linear work along the 4,000-unit road for each (a level's goods, built and torn
    // down in one frame, cost a frame of seconds). bench/frame_levels.sh measures both.
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::array<std::uint32_t, 32> layerMasks{};
    vec3 gravity = DefaultGravity;
    bool anyMoved = false;  // a kinematic body or static collider moved since the last wake-up
    // The bodies a step has work for, in registration order (ids grow with it): every dynamic
    // body, and the kinematic ones not found at rest. A kinematic body left standing still (a good
    // held on a stand) is out of it, and costs the steps nothing, until NeedsStep brings it back.
    std::vector<Rigidbody::Impl*> stepping;
    bool steppingSorted = true;
    // Triggers that followed their bodies after the last step: their moved flags are cleared at
    // the next wake-up with the rest of what moved.
    std::vector<Collider::Impl*> movedAfterStep;
    BodyRegistry registry{*this};
    TriggerTracker triggers{*this};
    RiderCarrier riders{*this};
};

}  // namespace engine
