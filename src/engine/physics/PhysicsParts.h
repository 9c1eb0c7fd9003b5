#pragma once
// What the physics layer's parts share: Bullet conversions, the Bullet side of colliders and
// rigid bodies, and the world's dispatcher and activation hook. Included by the physics layer only.

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/Overlap.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

inline constexpr int KindCollider = 1;
inline constexpr int KindBody = 2;
// A kinematic body that jumps farther than this in one step was put there: the jump gives it no
// velocity.
inline constexpr float TeleportDistance = 5.0f;
// Share of each step's measured velocity that goes into a kinematic body's smoothed velocity.
inline constexpr float KinematicSmoothing = 0.15f;
// A rider may sleep through turns of its carrier smaller than this (radians per step).
inline constexpr float MaxSleepingTurn = 1e-3f;
// Moves longer than this are not swept for the triggers they crossed.
inline constexpr float MaxSweepDistance = 50.0f;
inline constexpr int MaxSweepSamples = 256;
// A world holds at most this many collision objects (bodies and colliders of their own); past
// it, adding one is an error the step reports.
inline constexpr unsigned MaxObjects = 32767;
inline constexpr float DefaultFriction = 0.6f;
// A seen version no transform has: the matrix is compared again at the next sync.
inline constexpr std::uint64_t NotSeen = ~0ull;
// Colliders added in one frame from which they are put into the broadphase at the frame's end.
inline constexpr std::size_t BulkColliders = 64;
// Broadphase passes after which a new proxy has moved from the tree of moving things to the
// tree of still ones.
inline constexpr int SettlePasses = 2;
inline constexpr float DefaultAngularDamping = 0.05f;
inline const vec3 DefaultGravity{0.0f, -9.81f, 0.0f};

inline btVector3 ToBt(const vec3& v) {
    return {v.x, v.y, v.z};
}
inline vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline quat FromBt(const btQuaternion& q) {
    return quat(q.w(), q.x(), q.y(), q.z());
}

inline vec3 ScaleOf(const glm::mat4& m) {
    return {glm::length(vec3(m[0])), glm::length(vec3(m[1])), glm::length(vec3(m[2]))};
}

inline glm::mat3 AxesOf(const glm::mat4& m, const vec3& scale) {
    glm::mat3 axes(1.0f);
    for (int i = 0; i < 3; ++i)
        if (scale[i] > 0) axes[i] = vec3(m[i]) / scale[i];
    return axes;
}

/// The pose (no scale) of a point given in the local space of `m`, with m's rotation.
inline btTransform PoseOf(const glm::mat4& m, const vec3& localPoint) {
    const glm::mat3 a = AxesOf(m, ScaleOf(m));
    const btMatrix3x3 basis(a[0].x, a[1].x, a[2].x, a[0].y, a[1].y, a[2].y, a[0].z, a[1].z, a[2].z);
    const vec3 p = vec3(m * vec4(localPoint, 1.0f));
    btTransform t(basis, ToBt(p));
    // Re-orthonormalise through a quaternion so Bullet gets a clean rotation.
    btQuaternion q;
    basis.getRotation(q);
    q.normalize();
    t.setRotation(q);
    return t;
}

inline bool NearlyEqual(const vec3& a, const vec3& b) {
    const vec3 d = glm::abs(a - b);
    const float tol = 1e-5f * std::max({1.0f, std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)});
    return d.x <= tol && d.y <= tol && d.z <= tol;
}

inline bool SamePose(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
}

enum class Role { None, Static, Trigger, Child };

/// Registration order of colliders and bodies (ids grow with it): the order a pass over every one
/// meets them in, kept by the passes that visit only some, so Bullet sees the same calls.
inline constexpr auto ByRegistration = [](const auto* x, const auto* y) { return x->id < y->id; };

// ---------------------------------------------------------------------------------------------
// Each is a watch on its transform: a move queues it for the next sync (BodyRegistry::Queue).
struct Collider::Impl final : TransformWatch {
    void OnTransformChanged() override;
    void OnLayerChanged() override { OnTransformChanged(); }

    Collider* owner = nullptr;
    GameObject* holder = nullptr;  // owner's object, kept at registration for the per-step passes
    PhysicsWorld::Impl* world = nullptr;
    std::uint32_t id = 0;  // fresh at every registration; orders pairs and events
    Role role = Role::None;
    Rigidbody::Impl* body = nullptr;  // the body it belongs to (Child, and Trigger on a body)
    std::unique_ptr<btCollisionShape> shape;
    vec3 shapeScale{1, 1, 1};
    bool shapeDirty = true;
    std::unique_ptr<btCollisionObject> object;  // Static and Trigger: an object of its own
    int layer = 0;
    glm::mat4 seenMatrix{0.0f};           // world matrix at the last sync
    std::uint64_t seenVersion = NotSeen;  // the transform's WorldVersion when seenMatrix was read
    std::uint64_t chainSignature = 0;
    std::uint64_t chainVersion = 0;  // Child: versions of the transforms between it and its body
    int childIndex = -1;
    float minDim = 0;
    bool moved = false;    // static: moved since the last step
    bool touched = false;  // placed, moved, reshaped or rebound since triggers were last judged
    bool queued = false;   // in the registry's queue of what the next sync looks at
    std::uint64_t geomStamp = 0;
    physics::ShapeGeom geom;

    bool IsTrigger() const { return owner->IsTrigger(); }
};

struct Rigidbody::Impl final : TransformWatch {
    void OnTransformChanged() override;
    void OnLayerChanged() override { OnTransformChanged(); }
    Impl() {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &empty);
        info.m_friction = DefaultFriction;
        info.m_angularDamping = DefaultAngularDamping;
        body = std::make_unique<btRigidBody>(info);
        body->setUserPointer(this);
        body->setUserIndex(KindBody);
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }

    Rigidbody* owner = nullptr;
    GameObject* holder = nullptr;  // owner's object, kept at registration for the per-step passes
    PhysicsWorld::Impl* world = nullptr;
    std::uint32_t id = 0;
    bool registered = false;
    bool inWorld = false;
    bool shapeDirty = true;
    btEmptyShape empty;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider::Impl*> colliders;  // solid colliders: its shapes
    std::vector<Collider::Impl*> triggers;   // trigger colliders that move with it
    int layer = 0;
    btTransform lastPose = btTransform::getIdentity();   // kinematic: pose at the last step's end
    btTransform target = btTransform::getIdentity();     // kinematic: the transform's pose
    btTransform sweepFrom = btTransform::getIdentity();  // pose at the start of this step
    btTransform endPose = btTransform::getIdentity();    // dynamic: pose the last step left
    btVector3 kinematicLinear{0, 0, 0};                  // kinematic: smoothed velocities
    btVector3 kinematicAngular{0, 0, 0};
    btVector3 stepLinear{0, 0, 0};  // kinematic: velocities of this step's actual move
    btVector3 stepAngular{0, 0, 0};
    bool smoothed = false;  // kinematic: the smoothed velocities have a first sample
    // Kinematic: the last step found it where it was (lastPose) with no motion at all; while its
    // poses and velocities stay so, a step has nothing to do for it.
    bool resting = false;
    // Kinematic: counts new targets. A body found at rest remembers this count and Bullet's
    // revision of it (bumped by every setter of its poses and velocities); while both stand, it
    // is still at rest without comparing its poses again.
    std::uint64_t targetWrites = 0;
    std::uint64_t quietTargetWrites = NotSeen;
    int quietRevision = 0;
    Impl* carrier = nullptr;  // dynamic: nearest ancestor body, when it is kinematic
    // Rider: the carrier's velocity at the rider that its Bullet velocity holds on top of its
    // own motion relative to the carrier (world axes).
    btVector3 carriedLinear{0, 0, 0};
    btVector3 carriedAngular{0, 0, 0};
    bool rebase = false;  // rider: new to its carrier, starts the next step at rest relative to it
    btVector3 savedLinear{0, 0, 0};  // world velocities while Bullet judges relative ones
    btVector3 savedAngular{0, 0, 0};
    bool saved = false;
    std::uint64_t carrierSignature = 0;
    std::uint64_t writtenVersion = 0;
    glm::mat4 seenMatrix{0.0f};           // world matrix at the last sync (zero: sync it next time)
    std::uint64_t seenVersion = NotSeen;  // the transform's WorldVersion when seenMatrix was read
    float minDim = 0;
    bool moved = false;     // kinematic: moved in this step
    bool touched = false;   // moved or reshaped since triggers were last judged
    bool queued = false;    // in the registry's queue of what the next sync looks at
    bool stepping = false;  // in the world's list of bodies the step has work for
};

/// The smoothed velocity of a kinematic body's material at a world point (what a thing resting
/// on it moves at, as far as anyone watching it over a few frames can tell).
inline btVector3 CarrierVelocityAt(const Rigidbody::Impl& c, const btVector3& point) {
    return c.kinematicLinear + c.kinematicAngular.cross(point - c.target.getOrigin());
}

/// The velocity of a kinematic body's material at a world point in this step's actual move.
inline btVector3 CarrierStepVelocityAt(const Rigidbody::Impl& c, const btVector3& point) {
    return c.stepLinear + c.stepAngular.cross(point - c.target.getOrigin());
}

/// What is left of a dynamic body's own velocity after its drag over one step.
inline btScalar DragFactor(const Rigidbody::Impl& b, float dt) {
    return std::max(0.0f, 1.0f - b.owner->Drag() * dt);
}

inline void ApplyMotion(Rigidbody& owner, Rigidbody::Impl& b, const vec3& gravity) {
    btRigidBody& r = *b.body;
    if (owner.IsKinematic()) {
        r.setMassProps(0, btVector3(0, 0, 0));
        r.setCollisionFlags((r.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                            ~btCollisionObject::CF_STATIC_OBJECT);
        r.setGravity(btVector3(0, 0, 0));
        // Asleep as far as Bullet knows: it never wakes what it touches by itself (its riders may
        // sleep on it while it moves); the step wakes what it moves into instead.
        r.forceActivationState(ISLAND_SLEEPING);
    } else {
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = r.getCollisionShape();
        if (shape && shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE)
            shape->calculateLocalInertia(owner.Mass(), inertia);
        r.setCollisionFlags(r.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                      btCollisionObject::CF_STATIC_OBJECT));
        r.setMassProps(owner.Mass(), inertia);
        r.updateInertiaTensor();
        r.setGravity(owner.UseGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
        r.forceActivationState(ACTIVE_TAG);
        r.activate(true);
    }
}

inline bool IsTriggerObject(const btCollisionObject* o) {
    return o->getUserIndex() == KindCollider &&
           (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

struct ObjectInfo {
    bool valid = false;
    bool trigger = false;
    int layer = 0;
    Rigidbody::Impl* body = nullptr;
};

inline ObjectInfo InfoOf(const btCollisionObject* o) {
    if (o->getUserIndex() == KindBody) {
        auto* b = static_cast<Rigidbody::Impl*>(o->getUserPointer());
        return {!b->colliders.empty(), false, b->layer, b};
    }
    if (o->getUserIndex() == KindCollider) {
        auto* c = static_cast<Collider::Impl*>(o->getUserPointer());
        return {true, c->role == Role::Trigger, c->layer, c->body};
    }
    return {};
}

class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        // Triggers are confirmed by our own shape tests, and nothing that is not dynamic needs
        // contacts with anything else that is not.
        if (IsTriggerObject(a) || IsTriggerObject(b)) return false;
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

struct AabbCollector : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// ---------------------------------------------------------------------------------------------

}  // namespace engine
