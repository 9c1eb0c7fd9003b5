#pragma once
// The colliders and rigid bodies of a physics world: registered with Bullet, bound to the nearest
// body above them, given shapes, and kept in step with the scene's transforms.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsParts.h"

namespace engine {

class Scene;

struct BodyRegistry {
    explicit BodyRegistry(PhysicsWorld::Impl& owner);
    BodyRegistry(const BodyRegistry&) = delete;
    BodyRegistry& operator=(const BodyRegistry&) = delete;
    /// Takes everything out of Bullet and unbinds it (the world goes away before its objects).
    void Clear();
    void AddCollider(Collider::Impl& c);
    void RemoveCollider(Collider::Impl& c, bool notify);
    void AddBody(Rigidbody::Impl& b);
    void RemoveBody(Rigidbody::Impl& b);
    static Rigidbody::Impl* FindBody(const Collider& c);
    /// The registered body on the nearest of t's parents that has a Rigidbody, if any.
    static Rigidbody::Impl* NearestBodyAbove(const Transform& t);
    /// A hash of the transforms from `t` up to the root: changes when any of them is re-parented.
    static std::uint64_t ChainSignature(const Transform& t);
    static std::uint64_t ChainVersion(const Collider::Impl& c, const Rigidbody::Impl& b);
    /// Binds the queued colliders (a re-parent moves every transform under it) to their nearest
    /// body again where their chain of parents changed or they were asked to be.
    void Rebind();
    void Detach(Collider::Impl& c);
    void Attach(Collider::Impl& c, Role role, Rigidbody::Impl* b);
    void CheckCapacity() const;
    void Readd(Collider::Impl& c);
    /// A static collider or trigger takes its rebuilt shape in place.
    void Reshape(Collider::Impl& c);
    void BuildShape(Collider::Impl& c);
    btTransform ChildLocalPose(const Collider::Impl& c, const Rigidbody::Impl& b) const;
    void RebuildBodyShape(Rigidbody::Impl& b);
    void UpdateChildPoses(Rigidbody::Impl& b);
    void SwitchMotion(Rigidbody::Impl& b);
    void Refilter();
    /// Brings Bullet in step with the scene: rebinding, shapes, layers and placements of what was
    /// queued since the last call.
    void Prepare();
    /// Queues it for the next Prepare: it moved, was registered, or its shape, layer or motion
    /// changed.
    void Queue(Collider::Impl& c);
    void Queue(Rigidbody::Impl& b);
    /// Queues it to be bound again at the next Prepare (its trigger flag or its body changed).
    void QueueRebind(Collider::Impl& c);
    /// Queues every collider of this world on t's object and below it to be bound again.
    void QueueRebindBelow(const Transform& t);
    /// Static placements of the queued triggers, right after the step moved their bodies (they
    /// stay queued for the next Prepare).
    void SyncQueuedTriggers();
    void SyncObject(Collider::Impl& c);
    void SyncBody(Rigidbody::Impl& b);
    void UpdateDims();
    /// Marks it as placed, moved or reshaped since triggers were last judged.
    void Touch(Collider::Impl& c);
    void Touch(Rigidbody::Impl& b);
    void ClearTouched();

    PhysicsWorld::Impl& w;
    Scene& scene;
    DynamicsWorld& world;
    const vec3& gravity;
    std::vector<Collider::Impl*> colliders;
    std::vector<Rigidbody::Impl*> bodies;
    // What was touched since triggers were last judged: idle things are not visited for it.
    std::vector<Collider::Impl*> touchedColliders;
    std::vector<Rigidbody::Impl*> touchedBodies;
    // What moved or changed since the last Prepare: idle things cost nothing there.
    std::vector<Collider::Impl*> queuedColliders;
    std::vector<Rigidbody::Impl*> queuedBodies;
    std::size_t triggerCount = 0;  // colliders registered as triggers
    std::vector<std::unique_ptr<btCollisionShape>> retired;
    bool rebindQueued = false;  // some queued colliders are to be bound again
    bool refilter = false;
    bool dimsDirty = true;
    std::uint64_t hierarchyVersion = ~0ull;
    std::uint32_t nextId = 1;
    std::size_t added = 0;  // colliders added since the last Prepare
    float worldMinDim = 0;  // the thinnest collider's smallest extent
};

}  // namespace engine
