// The Bullet side of the physics layer: the world, rigid bodies and colliders, kept in step with
// the scene's transforms, plus trigger tracking and sphere queries.
//
// How a step goes:
// 1. Prepare: colliders are bound to the nearest enabled Rigidbody on their object or above it
//    (solid ones become child shapes of that body; triggers become objects of their own that
//    make no contacts and no broadphase pairs; the rest are
//    static objects). Shapes follow the transforms' scale, static colliders and triggers follow
//    their transforms, and a dynamic body moved by hand is teleported.
// 2. Kinematic bodies take their transform's pose and a smoothed velocity (a cart moved every
//    frame moves 0.17 or 0.33 per step at 60 fps; the raw rate would shake its goods).
// 3. Riders: a dynamic body whose parent moved (goods loose in a moving cart) is carried with it
//    before the step, so it never lags a step behind. If its nearest ancestor body is kinematic
//    (its carrier), the carrier's velocity is taken back out after Bullet integrates, so only
//    the motion relative to the carrier remains; velocities stay world velocities. Riders fall
//    asleep when at rest relative to their carrier, and kinematic bodies never wake what they
//    touch by themselves: the step wakes the sleepers a moving kinematic body or static collider
//    may touch, except that body's own riders.
// 4. Dynamic bodies write their pose back to their transforms.
// 5. Triggers: candidates from Bullet's broadphase, confirmed by exact shape tests; bodies that
//    moved far for their size are swept so thin zones are never skipped. Enter and exit go to
//    the components of both objects.

#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Overlap.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr int KindCollider = 1;
constexpr int KindBody = 2;
// A kinematic body that jumps farther than this in one step was put there: the jump gives it no
// velocity.
constexpr float TeleportDistance = 5.0f;
// Share of each step's measured velocity that goes into a kinematic body's smoothed velocity.
constexpr float KinematicSmoothing = 0.15f;
// A rider may sleep through turns of its carrier smaller than this (radians per step).
constexpr float MaxSleepingTurn = 1e-3f;
// Moves longer than this are not swept for the triggers they crossed.
constexpr float MaxSweepDistance = 50.0f;
constexpr int MaxSweepSamples = 256;
// The broadphase covers this cube (things beyond still work, only slower) and holds at most this
// many collision objects.
constexpr float WorldExtent = 20000.0f;
constexpr unsigned MaxObjects = 32767;
constexpr float DefaultFriction = 0.6f;
constexpr float DefaultAngularDamping = 0.05f;
const vec3 DefaultGravity{0.0f, -9.81f, 0.0f};

btVector3 ToBt(const vec3& v) {
    return {v.x, v.y, v.z};
}
vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
quat FromBt(const btQuaternion& q) {
    return quat(q.w(), q.x(), q.y(), q.z());
}

vec3 ScaleOf(const glm::mat4& m) {
    return {glm::length(vec3(m[0])), glm::length(vec3(m[1])), glm::length(vec3(m[2]))};
}

glm::mat3 AxesOf(const glm::mat4& m, const vec3& scale) {
    glm::mat3 axes(1.0f);
    for (int i = 0; i < 3; ++i)
        if (scale[i] > 0) axes[i] = vec3(m[i]) / scale[i];
    return axes;
}

/// The pose (no scale) of a point given in the local space of `m`, with m's rotation.
btTransform PoseOf(const glm::mat4& m, const vec3& localPoint) {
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

bool NearlyEqual(const vec3& a, const vec3& b) {
    const vec3 d = glm::abs(a - b);
    const float tol = 1e-5f * std::max({1.0f, std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)});
    return d.x <= tol && d.y <= tol && d.z <= tol;
}

bool SamePose(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
}

enum class Role { None, Static, Trigger, Child };

}  // namespace

// ---------------------------------------------------------------------------------------------
struct Collider::Impl {
    Collider* owner = nullptr;
    PhysicsWorld::Impl* world = nullptr;
    std::uint32_t id = 0;  // fresh at every registration; orders pairs and events
    Role role = Role::None;
    Rigidbody::Impl* body = nullptr;  // the body it belongs to (Child, and Trigger on a body)
    std::unique_ptr<btCollisionShape> shape;
    vec3 shapeScale{1, 1, 1};
    bool shapeDirty = true;
    std::unique_ptr<btCollisionObject> object;  // Static and Trigger: an object of its own
    int layer = 0;
    glm::mat4 seenMatrix{0.0f};  // world matrix at the last sync
    std::uint64_t chainSignature = 0;
    std::uint64_t chainVersion = 0;  // Child: versions of the transforms between it and its body
    int childIndex = -1;
    float minDim = 0;
    bool moved = false;  // static: moved since the last step
    std::uint64_t geomStamp = 0;
    physics::ShapeGeom geom;

    bool IsTrigger() const { return owner->IsTrigger(); }
};

struct Rigidbody::Impl {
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
    bool smoothed = false;    // kinematic: the smoothed velocities have a first sample
    Impl* carrier = nullptr;  // dynamic: nearest ancestor body, when it is kinematic
    // Rider: the carrier's velocity at the rider that its Bullet velocity holds on top of its
    // own motion relative to the carrier (world axes).
    btVector3 carriedLinear{0, 0, 0};
    btVector3 carriedAngular{0, 0, 0};
    bool rebase = false;             // rider: new to its carrier, carriedLinear not yet split off
    btVector3 savedLinear{0, 0, 0};  // world velocities while Bullet judges relative ones
    btVector3 savedAngular{0, 0, 0};
    bool saved = false;
    std::uint64_t carrierSignature = 0;
    std::uint64_t writtenVersion = 0;
    float minDim = 0;
    bool moved = false;  // kinematic: moved in this step
};

namespace {

/// The smoothed velocity of a kinematic body's material at a world point (what a thing resting
/// on it moves at, as far as anyone watching it over a few frames can tell).
btVector3 CarrierVelocityAt(const Rigidbody::Impl& c, const btVector3& point) {
    return c.kinematicLinear + c.kinematicAngular.cross(point - c.target.getOrigin());
}

/// The velocity of a kinematic body's material at a world point in this step's actual move.
btVector3 CarrierStepVelocityAt(const Rigidbody::Impl& c, const btVector3& point) {
    return c.stepLinear + c.stepAngular.cross(point - c.target.getOrigin());
}

/// What is left of a dynamic body's own velocity after its drag over one step.
btScalar DragFactor(const Rigidbody::Impl& b, float dt) {
    return std::max(0.0f, 1.0f - b.owner->Drag() * dt);
}

void ApplyMotion(Rigidbody& owner, Rigidbody::Impl& b, const vec3& gravity) {
    btRigidBody& r = *b.body;
    if (owner.IsKinematic()) {
        r.setMassProps(0, btVector3(0, 0, 0));
        r.setCollisionFlags((r.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                            ~btCollisionObject::CF_STATIC_OBJECT);
        r.setGravity(btVector3(0, 0, 0));
        // Asleep as far as Bullet knows: it never wakes what it touches by itself (its riders may
        // sleep in a moving cart); the step wakes what it moves into instead.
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

bool IsTriggerObject(const btCollisionObject* o) {
    return o->getUserIndex() == KindCollider &&
           (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

struct ObjectInfo {
    bool valid = false;
    bool trigger = false;
    int layer = 0;
    Rigidbody::Impl* body = nullptr;
};

ObjectInfo InfoOf(const btCollisionObject* o) {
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

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    /// Called before (true) and after (false) Bullet decides who falls asleep.
    std::function<void(bool)> activationHook;

protected:
    void updateActivationState(btScalar dt) override {
        if (activationHook) activationHook(true);
        btDiscreteDynamicsWorld::updateActivationState(dt);
        if (activationHook) activationHook(false);
    }
    // Kinematic bodies get their velocity from us and keep their start-of-step pose while Bullet
    // steps; Bullet's own version would read the end pose and leave carried bodies a step behind.
    void saveKinematicState(btScalar) override {}
};

struct AabbCollector : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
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

    // A trigger overlap between two colliders; `a` is the trigger (the lower id when both are).
    struct Pair {
        std::uint64_t key;
        Collider::Impl* a;
        Collider::Impl* b;
        unsigned told;  // bit 1: a's object was told of the enter, bit 2: b's object
    };

    explicit Impl(Scene& s) : scene(s) {
        filter.world = this;
        boxSphere.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                               &sphereBox);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                               &boxSphere);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(ToBt(gravity));
        world.setForceUpdateAllAabbs(false);
        world.activationHook = [this](bool before) { RelativeSleep(before); };
        layerMasks.fill(AllLayers);
    }

    ~Impl() {
        for (Collider::Impl* c : colliders) {
            if (c->object) world.removeCollisionObject(c->object.get());
            c->object.reset();
            c->role = Role::None;
            c->body = nullptr;
            c->world = nullptr;
        }
        for (Rigidbody::Impl* b : bodies) {
            if (b->inWorld) world.removeRigidBody(b->body.get());
            b->inWorld = false;
            b->registered = false;
            b->body->setCollisionShape(&b->empty);
            b->compound.reset();
            b->colliders.clear();
            b->triggers.clear();
            b->world = nullptr;
        }
    }

    bool LayersCollide(int a, int b) const { return (layerMasks[a] >> b) & 1u; }

    // --- registration ----------------------------------------------------------------------
    void AddCollider(Collider::Impl& c) {
        c.world = this;
        c.id = nextId++;
        c.role = Role::None;
        c.body = nullptr;
        c.chainSignature = 0;
        colliders.push_back(&c);
        bindingDirty = true;
    }

    void RemoveCollider(Collider::Impl& c, bool notify) {
        std::vector<Pair> gone;
        auto it = std::stable_partition(pairs.begin(), pairs.end(),
                                        [&](const Pair& p) { return p.a != &c && p.b != &c; });
        gone.assign(it, pairs.end());
        pairs.erase(it, pairs.end());
        Detach(c);
        colliders.erase(std::remove(colliders.begin(), colliders.end(), &c), colliders.end());
        c.world = nullptr;
        dimsDirty = true;
        if (!notify) return;
        for (const Pair& p : gone) TellExit(p);
    }

    void AddBody(Rigidbody::Impl& b) {
        b.world = this;
        b.registered = true;
        b.id = nextId++;
        b.layer = b.owner->GetGameObject().Layer();
        const Transform& t = b.owner->GetTransform();
        const btTransform pose = PoseOf(t.LocalToWorldMatrix(), vec3(0));
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        b.lastPose = b.target = b.sweepFrom = b.endPose = pose;
        b.kinematicLinear = b.kinematicAngular = btVector3(0, 0, 0);
        b.smoothed = false;
        b.carrier = nullptr;
        b.carrierSignature = 0;
        b.writtenVersion = t.Version();
        b.shapeDirty = true;
        ApplyMotion(*b.owner, b, gravity);
        bodies.push_back(&b);
        bindingDirty = true;
        carriersDirty = true;  // it may be born riding
    }

    void RemoveBody(Rigidbody::Impl& b) {
        for (Collider::Impl* c : b.colliders) {
            c->role = Role::None;
            c->body = nullptr;
        }
        for (Collider::Impl* c : b.triggers) c->body = nullptr;
        b.colliders.clear();
        b.triggers.clear();
        if (b.inWorld) world.removeRigidBody(b.body.get());
        b.inWorld = false;
        b.body->setCollisionShape(&b.empty);
        b.compound.reset();
        b.registered = false;
        b.world = nullptr;
        b.carrier = nullptr;
        bodies.erase(std::remove(bodies.begin(), bodies.end(), &b), bodies.end());
        for (Rigidbody::Impl* other : bodies)
            if (other->carrier == &b) {
                other->carrier = nullptr;
                other->carrierSignature = 0;
            }
        riders.erase(std::remove(riders.begin(), riders.end(), &b), riders.end());
        carriersDirty = true;
        bindingDirty = true;
    }

    // --- binding ---------------------------------------------------------------------------
    static Rigidbody::Impl* FindBody(const Collider& c) {
        for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
            for (const auto& comp : t->GetGameObject().Components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                    if (rb->GetImpl()->registered) return rb->GetImpl();
        return nullptr;
    }

    static std::uint64_t ChainSignature(const Collider& c) {
        std::uint64_t h = 1469598103934665603ull;
        for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
            h = (h ^ reinterpret_cast<std::uintptr_t>(t)) * 1099511628211ull;
        return h;
    }

    static std::uint64_t ChainVersion(const Collider::Impl& c, const Rigidbody::Impl& b) {
        std::uint64_t v = 0;
        const Transform* stop = &b.owner->GetTransform();
        for (const Transform* t = &c.owner->GetTransform(); t && t != stop; t = t->Parent())
            v += t->Version();
        return v;
    }

    void Rebind(bool all) {
        for (Collider::Impl* c : colliders) {
            const std::uint64_t sig = ChainSignature(*c->owner);
            if (!all && sig == c->chainSignature && c->role != Role::None) continue;
            c->chainSignature = sig;
            Rigidbody::Impl* b = FindBody(*c->owner);
            const Role want = c->IsTrigger() ? Role::Trigger : b ? Role::Child : Role::Static;
            if (want == c->role && b == c->body) continue;
            Detach(*c);
            Attach(*c, want, b);
        }
    }

    void Detach(Collider::Impl& c) {
        switch (c.role) {
            case Role::Static:
            case Role::Trigger:
                world.removeCollisionObject(c.object.get());
                c.object.reset();
                if (c.body) {
                    auto& v = c.body->triggers;
                    v.erase(std::remove(v.begin(), v.end(), &c), v.end());
                }
                break;
            case Role::Child: {
                Rigidbody::Impl* b = c.body;
                auto& v = b->colliders;
                v.erase(std::remove(v.begin(), v.end(), &c), v.end());
                // Rebuild at once: the body must not keep a pointer to this collider's shape.
                RebuildBodyShape(*b);
                break;
            }
            case Role::None:
                break;
        }
        c.role = Role::None;
        c.body = nullptr;
    }

    void Attach(Collider::Impl& c, Role role, Rigidbody::Impl* b) {
        if (!c.shape || c.shapeDirty) BuildShape(c);
        if (!c.shape) return;  // a plain Collider has no shape
        c.layer = c.owner->GetGameObject().Layer();
        c.role = role;
        c.body = role == Role::Static ? nullptr : b;
        if (role == Role::Child) {
            b->colliders.push_back(&c);
            b->shapeDirty = true;
            return;
        }
        CheckCapacity();
        std::unique_ptr<btCollisionObject> o;
        if (role == Role::Trigger) {
            o = std::make_unique<btCollisionObject>();
            o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                 btCollisionObject::CF_STATIC_OBJECT);
            if (b) b->triggers.push_back(&c);
        } else {
            o = std::make_unique<btCollisionObject>();
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            o->setFriction(DefaultFriction);
        }
        o->setCollisionShape(c.shape.get());
        o->setUserPointer(&c);
        o->setUserIndex(KindCollider);
        const glm::mat4& m = c.owner->GetTransform().LocalToWorldMatrix();
        o->setWorldTransform(PoseOf(m, c.owner->Center()));
        c.seenMatrix = m;
        o->setActivationState(ISLAND_SLEEPING);
        c.object = std::move(o);
        world.addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter);
        world.updateSingleAabb(c.object.get());  // the broadphase keeps no AABB until told
        dimsDirty = true;
    }

    void CheckCapacity() const {
        if (world.getNumCollisionObjects() + 2 >= static_cast<int>(MaxObjects))
            throw std::length_error("too many colliders and bodies for the physics world");
    }

    void Readd(Collider::Impl& c) {
        if (!c.object) return;
        world.removeCollisionObject(c.object.get());
        c.object->setCollisionShape(c.shape.get());
        const glm::mat4& m = c.owner->GetTransform().LocalToWorldMatrix();
        c.object->setWorldTransform(PoseOf(m, c.owner->Center()));
        c.seenMatrix = m;
        world.addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter);
        world.updateSingleAabb(c.object.get());  // the broadphase keeps no AABB until told
    }

    void BuildShape(Collider::Impl& c) {
        const glm::mat4& m = c.owner->GetTransform().LocalToWorldMatrix();
        const vec3 s = ScaleOf(m);
        std::unique_ptr<btCollisionShape> shape;
        constexpr float Tiny = 1e-4f;
        if (auto* box = dynamic_cast<const BoxCollider*>(c.owner)) {
            const vec3 h = glm::max(box->Size() * 0.5f * s, vec3(Tiny));
            auto b = std::make_unique<btBoxShape>(ToBt(h));
            b->setMargin(std::min(0.04f, std::min({h.x, h.y, h.z})));
            c.minDim = 2.0f * std::min({h.x, h.y, h.z});
            shape = std::move(b);
        } else if (auto* sphere = dynamic_cast<const SphereCollider*>(c.owner)) {
            const float r = std::max(Tiny, sphere->Radius() * std::max({s.x, s.y, s.z}));
            shape = std::make_unique<btSphereShape>(r);
            c.minDim = 2.0f * r;
        } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(c.owner)) {
            const float r = std::max(Tiny, capsule->Radius() * std::max(s.x, s.z));
            const float core = std::max(0.0f, capsule->Height() * s.y - 2.0f * r);
            shape = std::make_unique<btCapsuleShape>(r, core);
            c.minDim = 2.0f * r;
        }
        if (c.shape) retired.push_back(std::move(c.shape));
        c.shape = std::move(shape);
        c.shapeScale = s;
        c.shapeDirty = false;
        dimsDirty = true;
    }

    btTransform ChildLocalPose(const Collider::Impl& c, const Rigidbody::Impl& b) const {
        const btTransform bodyPose = PoseOf(b.owner->GetTransform().LocalToWorldMatrix(), vec3(0));
        const btTransform colliderPose =
            PoseOf(c.owner->GetTransform().LocalToWorldMatrix(), c.owner->Center());
        return bodyPose.inverse() * colliderPose;
    }

    void RebuildBodyShape(Rigidbody::Impl& b) {
        if (b.inWorld) world.removeRigidBody(b.body.get());
        b.inWorld = false;
        auto& list = b.colliders;
        std::sort(list.begin(), list.end(),
                  [](const Collider::Impl* x, const Collider::Impl* y) { return x->id < y->id; });
        btCollisionShape* shape = &b.empty;
        std::unique_ptr<btCompoundShape> compound;
        const GameObject* bodyObject = &b.owner->GetGameObject();
        if (list.size() == 1 && &list[0]->owner->GetGameObject() == bodyObject &&
            list[0]->owner->Center() == vec3(0)) {
            shape = list[0]->shape.get();
            list[0]->childIndex = -1;
        } else if (!list.empty()) {
            compound = std::make_unique<btCompoundShape>(true, static_cast<int>(list.size()));
            for (std::size_t i = 0; i < list.size(); ++i) {
                Collider::Impl& c = *list[i];
                c.childIndex = static_cast<int>(i);
                c.chainVersion = ChainVersion(c, b);
                compound->addChildShape(ChildLocalPose(c, b), c.shape.get());
            }
            shape = compound.get();
        }
        b.body->setCollisionShape(shape);
        b.compound = std::move(compound);
        ApplyMotion(*b.owner, b, gravity);
        b.shapeDirty = false;
        dimsDirty = true;
        if (b.registered) {
            CheckCapacity();
            world.addRigidBody(b.body.get());
            world.updateSingleAabb(b.body.get());
            b.inWorld = true;
        }
    }

    void UpdateChildPoses(Rigidbody::Impl& b) {
        if (!b.compound) return;
        for (Collider::Impl* c : b.colliders) {
            if (&c->owner->GetGameObject() == &b.owner->GetGameObject()) continue;
            const std::uint64_t v = ChainVersion(*c, b);
            if (v == c->chainVersion) continue;
            c->chainVersion = v;
            b.compound->updateChildTransform(c->childIndex, ChildLocalPose(*c, b), true);
        }
    }

    void SwitchMotion(Rigidbody::Impl& b) {
        const bool was = b.inWorld;
        if (was) world.removeRigidBody(b.body.get());
        b.inWorld = false;
        btVector3 velocity(0, 0, 0);
        if (b.owner->IsKinematic()) {
            b.lastPose = b.target = b.sweepFrom = b.body->getWorldTransform();
        } else {
            const Transform& t = b.owner->GetTransform();
            const btTransform pose = PoseOf(t.LocalToWorldMatrix(), vec3(0));
            b.body->setWorldTransform(pose);
            b.body->setInterpolationWorldTransform(pose);
            b.sweepFrom = b.endPose = pose;
            b.writtenVersion = t.Version();
            // At rest relative to whatever carries it: goods let loose in a moving cart keep
            // the cart's velocity.
            b.carriedLinear = b.carriedAngular = btVector3(0, 0, 0);
            for (const Transform* p = t.Parent(); p; p = p->Parent()) {
                if (auto* rb = p->GetGameObject().GetComponent<Rigidbody>();
                    rb && rb->GetImpl()->registered) {
                    velocity = ToBt(rb->Velocity());
                    if (rb->IsKinematic()) {
                        Rigidbody::Impl& c = *rb->GetImpl();
                        b.carriedLinear = velocity = CarrierVelocityAt(c, pose.getOrigin());
                        b.carriedAngular = c.kinematicAngular;
                        b.carrier = &c;
                        b.rebase = false;
                    }
                    break;
                }
            }
        }
        ApplyMotion(*b.owner, b, gravity);
        b.kinematicLinear = b.kinematicAngular = btVector3(0, 0, 0);
        b.smoothed = false;
        carriersDirty = true;
        b.body->setLinearVelocity(velocity);
        b.body->setAngularVelocity(b.owner->IsKinematic() ? btVector3(0, 0, 0) : b.carriedAngular);
        b.body->clearForces();
        if (was) {
            world.addRigidBody(b.body.get());
            world.updateSingleAabb(b.body.get());
            b.inWorld = true;
        }
        if (!b.owner->IsKinematic()) b.body->activate(true);
    }

    void Refilter() {
        for (Collider::Impl* c : colliders)
            if (c->object) Readd(*c);
        for (Rigidbody::Impl* b : bodies)
            if (b->inWorld) {
                world.removeRigidBody(b->body.get());
                world.addRigidBody(b->body.get());
                world.updateSingleAabb(b->body.get());
            }
    }

    // --- keeping Bullet in step with the transforms ------------------------------------------
    void Prepare() {
        const std::uint64_t hv = scene.HierarchyVersion();
        if (bindingDirty || hv != hierarchyVersion) {
            Rebind(bindingDirty);
            bindingDirty = false;
            hierarchyVersion = hv;
        }
        for (Collider::Impl* c : colliders) {
            if (c->role == Role::None) continue;
            const glm::mat4& m = c->owner->GetTransform().LocalToWorldMatrix();
            if (!c->shapeDirty && m != c->seenMatrix && !NearlyEqual(ScaleOf(m), c->shapeScale))
                c->shapeDirty = true;
            const int layer = c->owner->GetGameObject().Layer();
            const bool layerChanged = layer != c->layer;
            c->layer = layer;
            if (c->shapeDirty) {
                BuildShape(*c);
                if (c->role == Role::Child)
                    c->body->shapeDirty = true;
                else
                    Readd(*c);
            } else if (layerChanged && c->object) {
                Readd(*c);
            }
            if (c->role == Role::Child) c->seenMatrix = m;
        }
        for (Rigidbody::Impl* b : bodies) {
            const int layer = b->owner->GetGameObject().Layer();
            if (layer != b->layer) {
                b->layer = layer;
                b->shapeDirty = true;
            }
            if (b->shapeDirty)
                RebuildBodyShape(*b);
            else
                UpdateChildPoses(*b);
        }
        retired.clear();
        if (refilter) {
            Refilter();
            refilter = false;
        }
        for (Collider::Impl* c : colliders)
            if (c->object) SyncObject(*c);
        for (Rigidbody::Impl* b : bodies) SyncBody(*b);
        if (dimsDirty) UpdateDims();
    }

    void SyncObject(Collider::Impl& c) {
        const glm::mat4& m = c.owner->GetTransform().LocalToWorldMatrix();
        if (m == c.seenMatrix) return;
        c.seenMatrix = m;
        c.object->setWorldTransform(PoseOf(m, c.owner->Center()));
        world.updateSingleAabb(c.object.get());
        c.moved = true;
        anyMoved = true;
    }

    void SyncBody(Rigidbody::Impl& b) {
        Transform& t = b.owner->GetTransform();
        const btTransform pose = PoseOf(t.LocalToWorldMatrix(), vec3(0));
        btRigidBody& r = *b.body;
        if (b.owner->IsKinematic()) {
            // Queries see the transform's pose; the step starts again from lastPose.
            b.target = pose;
            if (!SamePose(r.getWorldTransform(), pose)) {
                r.setWorldTransform(pose);
                if (b.inWorld) world.updateSingleAabb(&r);
            }
            return;
        }
        if (t.Version() != b.writtenVersion) {  // moved by hand: teleported
            r.setWorldTransform(pose);
            r.setInterpolationWorldTransform(pose);
            r.activate(true);
            if (b.inWorld) world.updateSingleAabb(&r);
            b.writtenVersion = t.Version();
            b.endPose = pose;  // a teleport is not swept
            return;
        }
        // Its own placement is as we wrote it, so any difference is a parent that moved: ride.
        if (SamePose(r.getWorldTransform(), pose)) return;
        const float moved = (pose.getOrigin() - r.getWorldTransform().getOrigin()).length();
        r.setWorldTransform(pose);
        r.setInterpolationWorldTransform(pose);
        if (b.inWorld && moved > 1e-4f) world.updateSingleAabb(&r);
    }

    void UpdateCarriers() {
        const std::uint64_t hv = scene.HierarchyVersion();
        if (!carriersDirty && hv == carriersVersion) return;
        for (Rigidbody::Impl* b : bodies) {
            if (b->owner->IsKinematic()) continue;
            std::uint64_t sig = 1469598103934665603ull;
            for (const Transform* t = &b->owner->GetTransform(); t; t = t->Parent())
                sig = (sig ^ reinterpret_cast<std::uintptr_t>(t)) * 1099511628211ull;
            if (!carriersDirty && sig == b->carrierSignature) continue;
            b->carrierSignature = sig;
            Rigidbody::Impl* carrier = nullptr;
            for (const Transform* p = b->owner->GetTransform().Parent(); p; p = p->Parent()) {
                auto* rb = p->GetGameObject().GetComponent<Rigidbody>();
                if (!rb || !rb->GetImpl()->registered) continue;
                if (rb->IsKinematic()) carrier = rb->GetImpl();
                break;
            }
            if (carrier != b->carrier) {
                // Whatever it moves at now, part of it is the new carrier's motion: the step
                // splits it once it knows the carrier's velocity.
                b->carriedLinear = b->carriedAngular = btVector3(0, 0, 0);
                b->rebase = carrier != nullptr;
            }
            b->carrier = carrier;
        }
        riders.clear();
        for (Rigidbody::Impl* b : bodies)
            if (b->carrier && !b->owner->IsKinematic()) riders.push_back(b);
        carriersDirty = false;
        carriersVersion = hv;
    }

    // Riders settle relative to their carrier: Bullet judges their velocity relative to it, and
    // a sleeping rider keeps the carrier's velocity for when it wakes.
    void RelativeSleep(bool before) {
        for (Rigidbody::Impl* b : riders) {
            btRigidBody& r = *b->body;
            if (before) {
                b->saved = r.getActivationState() != ISLAND_SLEEPING;
                if (!b->saved) continue;
                b->savedLinear = r.getLinearVelocity();
                b->savedAngular = r.getAngularVelocity();
                r.setLinearVelocity(b->savedLinear - b->carriedLinear);
                r.setAngularVelocity(b->savedAngular - b->carriedAngular);
            } else if (r.getActivationState() == ISLAND_SLEEPING) {
                r.setLinearVelocity(btVector3(0, 0, 0));
                r.setAngularVelocity(btVector3(0, 0, 0));
            } else if (b->saved) {
                r.setLinearVelocity(b->savedLinear);
                r.setAngularVelocity(b->savedAngular);
            }
        }
    }

    // Kinematic bodies and static colliders that moved wake the sleeping bodies they may touch,
    // except a kinematic body's own riders.
    void WakeTouched() {
        if (!anyMoved) return;
        anyMoved = false;
        // Whether the object moved, and the kinematic body it is (to spare its riders).
        auto moved = [](const btCollisionObject* o, const Rigidbody::Impl*& by) {
            by = nullptr;
            if (o->getUserIndex() == KindBody) {
                by = static_cast<const Rigidbody::Impl*>(o->getUserPointer());
                return by->moved;
            }
            if (o->getUserIndex() == KindCollider) {
                auto* c = static_cast<const Collider::Impl*>(o->getUserPointer());
                return c->moved && c->role == Role::Static;
            }
            return false;
        };
        auto sleeper = [](const btCollisionObject* o) -> Rigidbody::Impl* {
            if (o->getUserIndex() != KindBody || o->isActive()) return nullptr;
            auto* b = static_cast<Rigidbody::Impl*>(o->getUserPointer());
            return b->owner->IsKinematic() ? nullptr : b;
        };
        btBroadphasePairArray& all =
            broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < all.size(); ++i) {
            const auto* o0 =
                static_cast<const btCollisionObject*>(all[i].m_pProxy0->m_clientObject);
            const auto* o1 =
                static_cast<const btCollisionObject*>(all[i].m_pProxy1->m_clientObject);
            for (int side = 0; side < 2; ++side) {
                const Rigidbody::Impl* by = nullptr;
                if (!moved(side ? o1 : o0, by)) continue;
                Rigidbody::Impl* s = sleeper(side ? o0 : o1);
                if (s && (!by || s->carrier != by)) s->body->activate(true);
            }
        }
        for (Collider::Impl* c : colliders) c->moved = false;
        for (Rigidbody::Impl* b : bodies) b->moved = false;
    }

    // Riders move with their carrier's actual motion of the step once (the hierarchy carried
    // them before the step) and, through Bullet, with their own motion relative to it. Bullet
    // sees world velocities: the rider's own plus the carrier's at the rider, which is taken
    // back out of the pose after the step. The carrier's accelerations do not reach its riders:
    // the bed is their frame.
    void PrepareRiders(float dt) {
        for (Rigidbody::Impl* b : riders) {
            btRigidBody& r = *b->body;
            b->saved = false;  // until Bullet's step says it moved the rider
            const Rigidbody::Impl& c = *b->carrier;
            const btMatrix3x3 turn = c.target.getBasis() * c.lastPose.getBasis().transpose();
            if (b->rebase) {
                // Joining a carrier keeps the world velocity: the carrier's part is its motion
                // in the step where the rider joins.
                b->carriedLinear = CarrierStepVelocityAt(c, r.getWorldTransform().getOrigin());
                b->carriedAngular = c.stepAngular;
                b->rebase = false;
            }
            btVector3 own(0, 0, 0), ownSpin(0, 0, 0);
            if (r.isActive()) {
                own = turn * (r.getLinearVelocity() - b->carriedLinear);
                ownSpin = turn * (r.getAngularVelocity() - b->carriedAngular);
                own *= DragFactor(*b, dt);
            }
            b->carriedLinear = CarrierStepVelocityAt(c, r.getWorldTransform().getOrigin());
            b->carriedAngular = c.stepAngular;
            r.setLinearVelocity(own + b->carriedLinear);
            r.setAngularVelocity(ownSpin + b->carriedAngular);
            // A bed that tilts or turns under resting goods changes which way is down for them.
            btQuaternion q;
            turn.getRotation(q);
            if (std::fabs(q.getAngle()) > MaxSleepingTurn) r.activate(true);
        }
    }

    // After the step: the carrier's motion comes out of the rider's pose (the hierarchy gave it
    // already), and its velocity is told as its own plus the carrier's smoothed velocity at it
    // (a frame-driven carrier's per-step rate jumps between frames with one step and with two).
    void SettleRider(Rigidbody::Impl& b, float dt, bool integrated) {
        btRigidBody& r = *b.body;
        btVector3 own(0, 0, 0), ownSpin(0, 0, 0);
        if (integrated) {
            btTransform w = r.getWorldTransform();
            w.setOrigin(w.getOrigin() - b.carriedLinear * dt);
            const btScalar spin = b.carriedAngular.length() * dt;
            if (spin > 0) {
                const btQuaternion undo(b.carriedAngular / b.carriedAngular.length(), -spin);
                w.setRotation(undo * w.getRotation());
            }
            r.setWorldTransform(w);
            if (r.isActive()) {
                own = r.getLinearVelocity() - b.carriedLinear;
                ownSpin = r.getAngularVelocity() - b.carriedAngular;
            }
        }
        const Rigidbody::Impl& c = *b.carrier;
        b.carriedLinear = CarrierVelocityAt(c, r.getWorldTransform().getOrigin());
        b.carriedAngular = c.kinematicAngular;
        r.setLinearVelocity(own + b.carriedLinear);
        r.setAngularVelocity(ownSpin + b.carriedAngular);
    }

    void UpdateDims() {
        worldMinDim = std::numeric_limits<float>::max();
        for (Collider::Impl* c : colliders)
            if (c->role != Role::None) worldMinDim = std::min(worldMinDim, c->minDim);
        for (Rigidbody::Impl* b : bodies) {
            b->minDim = std::numeric_limits<float>::max();
            for (Collider::Impl* c : b->colliders) b->minDim = std::min(b->minDim, c->minDim);
            for (Collider::Impl* c : b->triggers) b->minDim = std::min(b->minDim, c->minDim);
        }
        dimsDirty = false;
    }

    // --- the step --------------------------------------------------------------------------
    void Step(float dt) {
        Prepare();
        UpdateCarriers();
        for (Rigidbody::Impl* b : bodies) {
            if (!b->owner->IsKinematic()) {
                b->sweepFrom = b->endPose;  // rides included: they are real motion
                continue;
            }
            btRigidBody& r = *b->body;
            b->sweepFrom = b->lastPose;
            const float dist = (b->target.getOrigin() - b->lastPose.getOrigin()).length();
            b->stepLinear = b->stepAngular = btVector3(0, 0, 0);
            if (dist <= TeleportDistance && dt > 0) {
                btVector3 lin, ang;
                btTransformUtil::calculateVelocity(b->lastPose, b->target, dt, lin, ang);
                b->stepLinear = lin;
                b->stepAngular = ang;
                // Smoothing starts with the first move: a body that has stood still so far
                // has no rate to smooth yet.
                if (!b->smoothed && dist > 0) {
                    b->kinematicLinear = lin;
                    b->kinematicAngular = ang;
                    b->smoothed = true;
                } else {
                    b->kinematicLinear += (lin - b->kinematicLinear) * KinematicSmoothing;
                    b->kinematicAngular += (ang - b->kinematicAngular) * KinematicSmoothing;
                }
            }
            r.setWorldTransform(b->target);
            r.setInterpolationWorldTransform(b->target);
            // Bullet sees the motion the body really makes in this step: its riders' contacts
            // with it are judged against exactly what is taken out of them after the step.
            r.setLinearVelocity(b->stepLinear);
            r.setAngularVelocity(b->stepAngular);
            if (!SamePose(b->target, b->lastPose)) {
                b->moved = true;
                anyMoved = true;
            }
            if (b->inWorld) world.updateSingleAabb(&r);
        }
        for (Rigidbody::Impl* b : bodies) {
            btRigidBody& r = *b->body;
            if (b->carrier || b->owner->IsKinematic() || !r.isActive() || b->owner->Drag() <= 0)
                continue;
            r.setLinearVelocity(r.getLinearVelocity() * DragFactor(*b, dt));
        }
        PrepareRiders(dt);
        WakeTouched();
        world.stepSimulation(dt, 0);
        for (Rigidbody::Impl* b : bodies) {
            btRigidBody& r = *b->body;
            if (b->owner->IsKinematic()) {
                b->lastPose = b->target;
                continue;
            }
            // Bullet moved what was awake during the step, including what fell asleep at its end.
            const bool riding = b->carrier && dt > 0;
            const bool integrated = riding ? b->saved : r.isActive();
            if (riding) SettleRider(*b, dt, integrated);
            if (!integrated) {
                b->endPose = r.getWorldTransform();  // carried while asleep
                continue;
            }
            Transform& t = b->owner->GetTransform();
            const btTransform& w = r.getWorldTransform();
            t.SetPosition(FromBt(w.getOrigin()));
            t.SetRotation(FromBt(w.getRotation()));
            b->writtenVersion = t.Version();
            // Hold it where the transform now puts it, so rounding is not taken for a ride.
            const btTransform back = PoseOf(t.LocalToWorldMatrix(), vec3(0));
            r.setWorldTransform(back);
            b->endPose = back;
        }
        for (Collider::Impl* c : colliders)
            if (c->role == Role::Trigger) SyncObject(*c);
        world.updateAabbs();
        Evaluate();
    }

    // --- triggers --------------------------------------------------------------------------
    const physics::ShapeGeom& Geom(Collider::Impl& c) {
        if (c.geomStamp == geomStamp) return c.geom;
        c.geomStamp = geomStamp;
        const glm::mat4& m = c.owner->GetTransform().LocalToWorldMatrix();
        const vec3 s = ScaleOf(m);
        physics::ShapeGeom g;
        g.axes = AxesOf(m, s);
        g.center = vec3(m * vec4(c.owner->Center(), 1.0f));
        using K = physics::ShapeGeom::Kind;
        if (auto* box = dynamic_cast<const BoxCollider*>(c.owner)) {
            g.kind = K::Box;
            g.halfExtents = box->Size() * 0.5f * s;
        } else if (auto* sphere = dynamic_cast<const SphereCollider*>(c.owner)) {
            g.kind = K::Sphere;
            g.radius = sphere->Radius() * std::max({s.x, s.y, s.z});
        } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(c.owner)) {
            g.kind = K::Capsule;
            g.radius = capsule->Radius() * std::max(s.x, s.z);
            g.halfSegment = std::max(0.0f, capsule->Height() * 0.5f * s.y - g.radius);
        }
        c.geom = g;
        return c.geom;
    }

    template <class F>
    void ForEachCollider(const btCollisionObject* o, F&& f) {
        if (o->getUserIndex() == KindCollider) {
            f(*static_cast<Collider::Impl*>(o->getUserPointer()));
        } else if (o->getUserIndex() == KindBody) {
            auto* b = static_cast<Rigidbody::Impl*>(o->getUserPointer());
            for (Collider::Impl* c : b->colliders) f(*c);
        }
    }

    bool PairAllowed(const Collider::Impl& a, const Collider::Impl& b) const {
        if (&a == &b || a.role == Role::None || b.role == Role::None) return false;
        if (&a.owner->GetGameObject() == &b.owner->GetGameObject()) return false;
        if (!a.body && !b.body) return false;
        if (a.body && a.body == b.body) return false;
        return LayersCollide(a.layer, b.layer);
    }

    static std::uint64_t KeyOf(const Collider::Impl& a, const Collider::Impl& b) {
        const std::uint64_t lo = std::min(a.id, b.id), hi = std::max(a.id, b.id);
        return (lo << 32) | hi;
    }

    static Pair MakePair(Collider::Impl& x, Collider::Impl& y) {
        Collider::Impl* a = &x;
        Collider::Impl* b = &y;
        const bool xt = x.role == Role::Trigger, yt = y.role == Role::Trigger;
        if ((yt && !xt) || (xt && yt && y.id < x.id)) std::swap(a, b);
        return {KeyOf(x, y), a, b, 0};
    }

    static bool SweptOverlap(const physics::ShapeGeom& m, const physics::ShapeGeom& o,
                             const vec3& rel) {
        const float len = glm::length(rel);
        const float step = std::max(1e-3f, 0.5f * std::min(m.MinDimension(), o.MinDimension()));
        const int n = std::min(MaxSweepSamples, static_cast<int>(std::ceil(len / step)));
        for (int k = 0; k < n; ++k) {
            const float back = 1.0f - static_cast<float>(k) / static_cast<float>(n);
            if (physics::Overlaps(m.Translated(-rel * back), o)) return true;
        }
        return false;
    }

    static vec3 Displacement(const Rigidbody::Impl* b) {
        if (!b) return vec3(0);
        const btTransform& end =
            b->owner->IsKinematic() ? b->lastPose : b->body->getWorldTransform();
        return FromBt(end.getOrigin() - b->sweepFrom.getOrigin());
    }

    bool Known(const std::vector<Pair>& sorted, std::uint64_t key) const {
        auto it = std::lower_bound(sorted.begin(), sorted.end(), key,
                                   [](const Pair& p, std::uint64_t k) { return p.key < k; });
        return it != sorted.end() && it->key == key;
    }

    void Sweep(Rigidbody::Impl& b, std::vector<Pair>& cur, std::vector<Pair>& found) {
        if (b.colliders.empty() && b.triggers.empty()) return;
        const vec3 d = Displacement(&b);
        const float dist = glm::length(d);
        if (dist <= 0.5f * (b.minDim + worldMinDim) || dist > MaxSweepDistance) return;
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        auto grow = [&](const btCollisionObject* o) {
            const btBroadphaseProxy* p = o->getBroadphaseHandle();
            if (!p) return;
            lo.setMin(p->m_aabbMin);
            hi.setMax(p->m_aabbMax);
            lo.setMin(p->m_aabbMin - ToBt(d));
            hi.setMax(p->m_aabbMax - ToBt(d));
        };
        if (!b.colliders.empty()) grow(b.body.get());
        for (Collider::Impl* t : b.triggers) grow(t->object.get());
        AabbCollector hits;
        broadphase.aabbTest(lo, hi, hits);
        for (const btCollisionObject* o : hits.objects) {
            if (InfoOf(o).body == &b) continue;
            ForEachCollider(o, [&](Collider::Impl& other) {
                auto test = [&](Collider::Impl& mine) {
                    if (mine.role != Role::Trigger && other.role != Role::Trigger) return;
                    if (!PairAllowed(mine, other)) return;
                    const std::uint64_t key = KeyOf(mine, other);
                    if (Known(pairs, key) || Known(cur, key)) return;
                    for (const Pair& f : found)
                        if (f.key == key) return;
                    const vec3 rel = d - Displacement(other.body);
                    if (SweptOverlap(Geom(mine), Geom(other), rel))
                        found.push_back(MakePair(mine, other));
                };
                for (Collider::Impl* c : b.colliders) test(*c);
                for (Collider::Impl* c : b.triggers) test(*c);
            });
        }
    }

    void Evaluate() {
        ++geomStamp;
        std::vector<Pair> cur;
        AabbCollector hits;
        for (Collider::Impl* t : colliders) {
            if (t->role != Role::Trigger) continue;
            const btBroadphaseProxy* proxy = t->object->getBroadphaseHandle();
            if (!proxy) continue;
            hits.objects.clear();
            broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, hits);
            for (const btCollisionObject* o : hits.objects) {
                ForEachCollider(o, [&](Collider::Impl& other) {
                    if (other.role == Role::Trigger && other.id < t->id) return;  // its own pass
                    if (!PairAllowed(*t, other)) return;
                    if (physics::Overlaps(Geom(*t), Geom(other)))
                        cur.push_back(MakePair(*t, other));
                });
            }
        }
        auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
        std::sort(cur.begin(), cur.end(), byKey);
        cur.erase(std::unique(cur.begin(), cur.end(),
                              [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                  cur.end());
        std::vector<Pair> found;
        for (Rigidbody::Impl* b : bodies) Sweep(*b, cur, found);
        if (!found.empty()) {
            cur.insert(cur.end(), found.begin(), found.end());
            std::sort(cur.begin(), cur.end(), byKey);
        }

        std::vector<Pair> next;
        next.reserve(cur.size());
        std::vector<Pair> exits;
        std::vector<std::uint64_t> enters;
        std::size_t i = 0, j = 0;
        while (i < pairs.size() || j < cur.size()) {
            if (j == cur.size() || (i < pairs.size() && pairs[i].key < cur[j].key)) {
                exits.push_back(pairs[i++]);
            } else if (i == pairs.size() || cur[j].key < pairs[i].key) {
                next.push_back(cur[j]);
                enters.push_back(cur[j++].key);
            } else {
                next.push_back(pairs[i++]);
                ++j;
            }
        }
        pairs = std::move(next);
        for (const Pair& p : exits) TellExit(p);
        for (std::uint64_t key : enters) TellEnter(key);
    }

    Pair* FindPair(std::uint64_t key) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                   [](const Pair& p, std::uint64_t k) { return p.key < k; });
        return it != pairs.end() && it->key == key ? &*it : nullptr;
    }

    void TellEnter(std::uint64_t key) {
        // Each side is told only while the overlap still stands: a handler may have ended it.
        for (unsigned side : {1u, 2u}) {
            Pair* p = FindPair(key);
            if (!p) return;
            p->told |= side;
            Collider* self = side == 1 ? p->a->owner : p->b->owner;
            Collider* other = side == 1 ? p->b->owner : p->a->owner;
            Notify(*self, *other, true);
        }
    }

    void TellExit(const Pair& p) {
        const ObjectRef<Collider> a(p.a->owner), b(p.b->owner);
        if ((p.told & 1u) && a && b) Notify(*a, *b, false);
        if ((p.told & 2u) && a && b) Notify(*b, *a, false);
    }

    void Notify(Collider& self, Collider& other, bool enter) {
        GameObject& go = self.GetGameObject();
        const ObjectRef<Collider> otherRef(other);
        for (std::size_t i = 0; i < go.Components().size(); ++i) {
            Component* comp = go.Components()[i].get();
            if (!comp->IsAlive()) continue;
            if (!otherRef) return;
            try {
                if (enter)
                    comp->OnTriggerEnter(other);
                else
                    comp->OnTriggerExit(other);
            } catch (...) {
                scene.Errors().Report(go.Name() + (enter ? ".OnTriggerEnter" : ".OnTriggerExit"),
                                      std::current_exception());
            }
        }
    }

    // --- queries ---------------------------------------------------------------------------
    std::vector<Collider*> Query(const vec3& center, float radius, LayerMask mask,
                                 bool includeTriggers, bool firstOnly) {
        if (!(radius >= 0) || !std::isfinite(radius))
            throw std::out_of_range("sphere radius must be a finite number >= 0");
        Prepare();
        ++geomStamp;
        physics::ShapeGeom sphere;
        sphere.kind = physics::ShapeGeom::Kind::Sphere;
        sphere.center = center;
        sphere.radius = radius;
        AabbCollector hits;
        broadphase.aabbTest(ToBt(center - vec3(radius)), ToBt(center + vec3(radius)), hits);
        std::vector<Collider::Impl*> found;
        for (const btCollisionObject* o : hits.objects) {
            ForEachCollider(o, [&](Collider::Impl& c) {
                if (firstOnly && !found.empty()) return;
                if (!(mask & LayerBit(c.layer))) return;
                if (!includeTriggers && c.IsTrigger()) return;
                if (physics::Overlaps(sphere, Geom(c))) found.push_back(&c);
            });
            if (firstOnly && !found.empty()) break;
        }
        std::sort(found.begin(), found.end(),
                  [](const Collider::Impl* x, const Collider::Impl* y) { return x->id < y->id; });
        found.erase(std::unique(found.begin(), found.end()), found.end());
        std::vector<Collider*> out;
        out.reserve(found.size());
        for (Collider::Impl* c : found) out.push_back(c->owner);
        return out;
    }

    Scene& scene;
    btDefaultCollisionConfiguration config;
    // Bullet's default set sends sphere-box pairs through the general convex solver; the direct
    // test is several times cheaper and goods are spheres and boxes.
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
    btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
    Dispatcher dispatcher{&config};
    // Sweep and prune: goods riding in a cart move together and never change places with each
    // other, so moving them costs next to nothing (a tree broadphase re-collides each of them).
    bt32BitAxisSweep3 broadphase{btVector3(-WorldExtent, -WorldExtent, -WorldExtent),
                                 btVector3(WorldExtent, WorldExtent, WorldExtent), MaxObjects,
                                 nullptr, true};
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::array<std::uint32_t, 32> layerMasks{};
    vec3 gravity = DefaultGravity;
    std::vector<Collider::Impl*> colliders;
    std::vector<Rigidbody::Impl*> bodies;
    std::vector<std::unique_ptr<btCollisionShape>> retired;
    std::vector<Pair> pairs;  // sorted by key
    bool bindingDirty = true;
    bool refilter = false;
    bool dimsDirty = true;
    bool carriersDirty = true;
    bool anyMoved = false;
    std::vector<Rigidbody::Impl*> riders;  // dynamic bodies with a kinematic carrier
    std::uint64_t hierarchyVersion = ~0ull;
    std::uint64_t carriersVersion = ~0ull;
    std::uint32_t nextId = 1;
    float worldMinDim = 0;
    std::uint64_t geomStamp = 1;
};

// --- PhysicsWorld ------------------------------------------------------------------------------
PhysicsWorld::PhysicsWorld(Scene& scene) : _impl(std::make_unique<Impl>(scene)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
    _impl->Step(dt);
}

bool PhysicsWorld::CheckSphere(const vec3& center, float radius, LayerMask mask,
                               bool includeTriggers) {
    return !_impl->Query(center, radius, mask, includeTriggers, true).empty();
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const vec3& center, float radius, LayerMask mask,
                                                   bool includeTriggers) {
    return _impl->Query(center, radius, mask, includeTriggers, false);
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31)
        throw std::out_of_range("layer must be 0 to 31");
    auto set = [&](int a, int b) {
        if (collide)
            _impl->layerMasks[a] |= LayerBit(b);
        else
            _impl->layerMasks[a] &= ~LayerBit(b);
    };
    set(layerA, layerB);
    set(layerB, layerA);
    _impl->refilter = true;
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31)
        throw std::out_of_range("layer must be 0 to 31");
    return _impl->LayersCollide(layerA, layerB);
}

void PhysicsWorld::SetGravity(const vec3& gravity) {
    _impl->gravity = gravity;
    _impl->world.setGravity(ToBt(gravity));
    for (Rigidbody::Impl* b : _impl->bodies) ApplyMotion(*b->owner, *b, gravity);
}

vec3 PhysicsWorld::Gravity() const {
    return _impl->gravity;
}
void PhysicsWorld::SyncTransforms() {
    _impl->Prepare();
}
std::size_t PhysicsWorld::ColliderCount() const {
    return _impl->colliders.size();
}
std::size_t PhysicsWorld::BodyCount() const {
    return _impl->bodies.size();
}
std::size_t PhysicsWorld::OverlapCount() const {
    return _impl->pairs.size();
}
Scene& PhysicsWorld::GetScene() const {
    return _impl->scene;
}

// --- Rigidbody ---------------------------------------------------------------------------------
Rigidbody::Rigidbody() : _impl(std::make_unique<Impl>()) {
    _impl->owner = this;
    ApplyMotion(*this, *_impl, DefaultGravity);
}

Rigidbody::~Rigidbody() {
    if (_impl->world) _impl->world->RemoveBody(*_impl);
}

namespace {
vec3 GravityFor(const Rigidbody::Impl& b) {
    return b.world ? b.world->gravity : DefaultGravity;
}
}  // namespace

void Rigidbody::SetKinematic(bool kinematic) {
    if (_kinematic == kinematic) return;
    _kinematic = kinematic;
    if (_impl->world)
        _impl->world->SwitchMotion(*_impl);
    else
        ApplyMotion(*this, *_impl, DefaultGravity);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    ApplyMotion(*this, *_impl, GravityFor(*_impl));
}

void Rigidbody::SetDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag))
        throw std::out_of_range("rigid body drag must be a finite number >= 0");
    _drag = drag;
}

void Rigidbody::SetMass(float mass) {
    if (!(mass > 0) || !std::isfinite(mass))
        throw std::out_of_range("rigid body mass must be a finite number > 0");
    _mass = mass;
    ApplyMotion(*this, *_impl, GravityFor(*_impl));
}

vec3 Rigidbody::Velocity() const {
    return FromBt(_kinematic ? _impl->kinematicLinear : _impl->body->getLinearVelocity());
}

void Rigidbody::SetVelocity(const vec3& v) {
    if (_kinematic) return;
    _impl->body->setLinearVelocity(ToBt(v));
    _impl->body->activate(true);
}

vec3 Rigidbody::AngularVelocity() const {
    return FromBt(_kinematic ? _impl->kinematicAngular : _impl->body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const vec3& w) {
    if (_kinematic) return;
    _impl->body->setAngularVelocity(ToBt(w));
    _impl->body->activate(true);
}

void Rigidbody::AddImpulse(const vec3& impulse) {
    if (_kinematic) return;
    _impl->body->activate(true);
    _impl->body->applyCentralImpulse(ToBt(impulse));
}

void Rigidbody::AddForce(const vec3& force) {
    if (_kinematic) return;
    _impl->body->activate(true);
    _impl->body->applyCentralForce(ToBt(force));
}

bool Rigidbody::IsSleeping() const {
    return !_kinematic && _impl->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (!_kinematic) _impl->body->activate(true);
}

void Rigidbody::Awake() {}

void Rigidbody::OnEnable() {
    if (!_impl->world) GetScene().GetOrAddSystem<PhysicsWorld>().GetImpl().AddBody(*_impl);
}

void Rigidbody::OnDisable() {
    if (_impl->world) _impl->world->RemoveBody(*_impl);
}

void Rigidbody::OnDestroy() {
    OnDisable();
}

// --- Collider ----------------------------------------------------------------------------------
Collider::Collider() : _impl(std::make_unique<Impl>()) {
    _impl->owner = this;
}

Collider::~Collider() {
    if (_impl->world) _impl->world->RemoveCollider(*_impl, false);
}

void Collider::SetTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    if (_impl->world) _impl->world->bindingDirty = true;
}

void Collider::SetCenter(const vec3& c) {
    _center = c;
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (_impl->body) return _impl->body->owner;
    Rigidbody::Impl* b = PhysicsWorld::Impl::FindBody(*this);
    return b ? b->owner : nullptr;
}

void Collider::ShapeChanged() {
    _impl->shapeDirty = true;
}

void Collider::Awake() {}

void Collider::OnEnable() {
    if (!_impl->world) GetScene().GetOrAddSystem<PhysicsWorld>().GetImpl().AddCollider(*_impl);
}

void Collider::OnDisable() {
    if (_impl->world) _impl->world->RemoveCollider(*_impl, true);
}

void Collider::OnDestroy() {
    OnDisable();
}

}  // namespace engine
