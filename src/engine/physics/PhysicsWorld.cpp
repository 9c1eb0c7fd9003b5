// The physics world: Bullet's world stepped at the fixed step, with its parts (BodyRegistry,
// RiderCarrier, TriggerTracker) kept in step with the scene's transforms.
//
// How a step goes:
// 1. Prepare (BodyRegistry): colliders are bound to the nearest enabled Rigidbody on their object
//    or above it (solid ones become child shapes of that body; triggers become objects of their
//    own that make no contacts and no broadphase pairs; the rest are static objects). Shapes
//    follow the transforms' scale, static colliders and triggers follow their transforms, and a
//    dynamic body moved by hand is teleported. A dynamic body whose parent moved is carried with
//    it through the hierarchy.
// 2. Kinematic bodies take their transform's pose; Bullet sees the velocity of that step's
//    actual move, and the body reports a smoothed one (a body moved every frame at 60 fps moves
//    one frame's worth in some steps and two frames' worth in others).
// 3. Riders (RiderCarrier): a dynamic body whose nearest body above is kinematic (loose bodies
//    on a moving platform) got the carrier's actual motion of the step once, through the hierarchy,
//    rotation included; Bullet adds its own motion relative to the carrier, and the carrier's part
//    is taken back out after the step. Riders sleep when at rest relative to their carrier and wake
//    when it turns; kinematic bodies never wake what they touch by themselves: the step wakes
//    the sleepers a moving kinematic body or static collider may touch, except its own riders.
// 4. Dynamic bodies write their pose back to their transforms.
// 5. Triggers (TriggerTracker): candidates from Bullet's broadphase, confirmed by exact shape
//    tests, looked for only around what moved; bodies that moved far for their size are swept
//    so thin zones are never skipped. Enter and exit go to the components of both objects.

#include "engine/physics/PhysicsWorld.h"

#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

PhysicsWorld::Impl::Impl(Scene& s) : scene(s) {
    filter.world = this;
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBt(gravity));
    world.setForceUpdateAllAabbs(false);
    world.activationHook = [this](bool before) { riders.RelativeSleep(before); };
    layerMasks.fill(AllLayers);
}

PhysicsWorld::Impl::~Impl() {
    registry.Clear();
}

// Kinematic bodies and static colliders that moved wake the sleeping bodies they may touch,
// except a kinematic body's own riders.
void PhysicsWorld::Impl::WakeTouched() {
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
    btBroadphasePairArray& all = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < all.size(); ++i) {
        const auto* o0 = static_cast<const btCollisionObject*>(all[i].m_pProxy0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(all[i].m_pProxy1->m_clientObject);
        for (int side = 0; side < 2; ++side) {
            const Rigidbody::Impl* by = nullptr;
            if (!moved(side ? o1 : o0, by)) continue;
            Rigidbody::Impl* s = sleeper(side ? o0 : o1);
            if (s && (!by || s->carrier != by)) s->body->activate(true);
        }
    }
    // What moved was touched since triggers were last judged, or followed its body after the
    // last step; only kinematic bodies that are stepping can have moved.
    for (Collider::Impl* c : registry.touchedColliders) c->moved = false;
    for (Collider::Impl* c : movedAfterStep) c->moved = false;
    movedAfterStep.clear();
    for (Rigidbody::Impl* b : stepping) b->moved = false;
}

void PhysicsWorld::Impl::NeedsStep(Rigidbody::Impl& b) {
    if (b.stepping) return;
    b.stepping = true;
    // Appended: a body that joins during a step (moved with its parent's write-back) is looked
    // at from the next step on, when the list is in registration order again.
    if (!stepping.empty() && stepping.back()->id > b.id) steppingSorted = false;
    stepping.push_back(&b);
}

void PhysicsWorld::Impl::DropFromStep(Rigidbody::Impl& b) {
    if (!b.stepping) return;
    b.stepping = false;
    std::erase(stepping, &b);
}

void PhysicsWorld::Impl::Step(float dt) {
    registry.Prepare();
    if (!steppingSorted) {
        std::sort(stepping.begin(), stepping.end(), ByRegistration);
        steppingSorted = true;
    }
    riders.UpdateCarriers();
    MoveKinematicBodies(dt);
    ApplyDrag(dt);
    riders.PrepareRiders(dt);
    WakeTouched();
    world.stepSimulation(dt, 0);
    WriteBackBodies(dt);
    UpdateTriggers();
}

void PhysicsWorld::Impl::MoveKinematicBodies(float dt) {
    bool anyRests = false;
    for (Rigidbody::Impl* b : stepping) {
        if (!b->owner->IsKinematic()) {
            b->sweepFrom = b->endPose;  // rides included: they are real motion
            continue;
        }
        if (MoveKinematic(*b, dt)) continue;
        b->stepping = false;
        anyRests = true;
    }
    if (anyRests) std::erase_if(stepping, [](const Rigidbody::Impl* b) { return !b->stepping; });
}

// A kinematic body the last step found at rest that still stands where it stood, as Bullet holds
// it (a good held on a stand): the step would compute the same zero motion from the same poses,
// set what is already set and hand the broadphase the box it has. Its proxy is left alone, so the
// tree counts it among the fixed ones.
//
// Once so, it stays so until its transform moves, its shape or motion changes (each of which
// brings it back to the stepping bodies) or Bullet's solver changes its velocity or pose, which
// it can do only to a body with some inverse inertia left from a time it was dynamic: such a body
// keeps being looked at.
static bool StillAtRest(Rigidbody::Impl& b, float dt) {
    const btRigidBody& r = *b.body;
    if (!b.resting || dt <= 0) return false;
    // Nothing gave it a new target or set its poses or velocities since it was last found so.
    if (b.quietTargetWrites == b.targetWrites && b.quietRevision == r.getUpdateRevisionInternal())
        return true;
    const btVector3 zero(0, 0, 0);
    const bool still = SamePose(b.target, b.lastPose) &&
                       SamePose(r.getWorldTransform(), b.target) &&
                       SamePose(r.getInterpolationWorldTransform(), b.target) &&
                       r.getLinearVelocity() == zero && r.getAngularVelocity() == zero;
    b.quietTargetWrites = still ? b.targetWrites : NotSeen;
    b.quietRevision = r.getUpdateRevisionInternal();
    return still;
}

// Whether Bullet's solver can change the body's velocity or pose: a kinematic body has no inverse
// mass, and no inverse inertia unless it kept some from a time it was dynamic.
static bool SolverMoves(const btRigidBody& r) {
    const btMatrix3x3& inertia = r.getInvInertiaTensorWorld();
    return r.getInvMass() != 0 || !inertia[0].isZero() || !inertia[1].isZero() ||
           !inertia[2].isZero();
}

bool PhysicsWorld::Impl::MoveKinematic(Rigidbody::Impl& b, float dt) {
    btRigidBody& r = *b.body;
    b.sweepFrom = b.lastPose;
    if (StillAtRest(b, dt)) return SolverMoves(r);
    const float dist = (b.target.getOrigin() - b.lastPose.getOrigin()).length();
    b.stepLinear = b.stepAngular = btVector3(0, 0, 0);
    if (dist <= TeleportDistance && dt > 0) {
        btVector3 lin, ang;
        btTransformUtil::calculateVelocity(b.lastPose, b.target, dt, lin, ang);
        b.stepLinear = lin;
        b.stepAngular = ang;
        // Smoothing starts with the first move: a body that has stood still so far
        // has no rate to smooth yet.
        if (!b.smoothed && dist > 0) {
            b.kinematicLinear = lin;
            b.kinematicAngular = ang;
            b.smoothed = true;
        } else {
            b.kinematicLinear += (lin - b.kinematicLinear) * KinematicSmoothing;
            b.kinematicAngular += (ang - b.kinematicAngular) * KinematicSmoothing;
        }
    }
    r.setWorldTransform(b.target);
    r.setInterpolationWorldTransform(b.target);
    // Bullet sees the motion the body really makes in this step: its riders' contacts
    // with it are judged against exactly what is taken out of them after the step.
    r.setLinearVelocity(b.stepLinear);
    r.setAngularVelocity(b.stepAngular);
    const btVector3 zero(0, 0, 0);
    b.resting = dt > 0 && dist <= TeleportDistance && SamePose(b.target, b.lastPose) &&
                b.stepLinear == zero && b.stepAngular == zero && b.kinematicLinear == zero &&
                b.kinematicAngular == zero;
    if (!SamePose(b.target, b.lastPose)) {
        b.moved = true;
        registry.Touch(b);
        anyMoved = true;
    }
    if (b.inWorld) world.updateSingleAabb(&r);
    return true;
}

void PhysicsWorld::Impl::ApplyDrag(float dt) {
    for (Rigidbody::Impl* b : stepping) {
        btRigidBody& r = *b->body;
        if (b->carrier || b->owner->IsKinematic() || !r.isActive() || b->owner->Drag() <= 0)
            continue;
        r.setLinearVelocity(r.getLinearVelocity() * DragFactor(*b, dt));
    }
}

void PhysicsWorld::Impl::WriteBackBodies(float dt) {
    // By index, up to the bodies there are now: a write-back moves the transforms under it, and
    // a kinematic body among them joins the list (a body at rest has target and lastPose equal).
    const std::size_t n = stepping.size();
    for (std::size_t i = 0; i < n; ++i) {
        Rigidbody::Impl* b = stepping[i];
        if (b->owner->IsKinematic()) {
            b->lastPose = b->target;
            continue;
        }
        WriteBack(*b, dt);
    }
}

void PhysicsWorld::Impl::WriteBack(Rigidbody::Impl& b, float dt) {
    btRigidBody& r = *b.body;
    // Bullet moved what was awake during the step, including what fell asleep at its end.
    const bool riding = b.carrier && dt > 0;
    const bool integrated = riding ? b.saved : r.isActive();
    if (riding) riders.SettleRider(b, dt, integrated);
    if (!integrated) {
        b.endPose = r.getWorldTransform();  // carried while asleep
        if (!SamePose(b.endPose, b.sweepFrom)) registry.Touch(b);
        return;
    }
    Transform& t = b.owner->GetTransform();
    const btTransform& w = r.getWorldTransform();
    registry.Touch(b);
    t.SetPosition(FromBt(w.getOrigin()));
    t.SetRotation(FromBt(w.getRotation()));
    b.writtenVersion = t.Version();
    // Hold it where the transform now puts it, so rounding is not taken for a ride.
    const btTransform back = PoseOf(t.LocalToWorldMatrix(), vec3(0));
    r.setWorldTransform(back);
    b.endPose = back;
    b.seenMatrix = t.LocalToWorldMatrix();
    b.seenVersion = t.WorldVersion();
}

void PhysicsWorld::Impl::UpdateTriggers() {
    registry.SyncQueuedTriggers();
    for (Collider::Impl* c : registry.touchedColliders)
        if (c->moved) movedAfterStep.push_back(c);
    world.updateAabbs();
    triggers.Evaluate();
}

// --- PhysicsWorld ------------------------------------------------------------------------------
PhysicsWorld::PhysicsWorld(Scene& scene) : _impl(std::make_unique<Impl>(scene)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
    _impl->Step(dt);
}

void PhysicsWorld::EndFrame() {
    if (_impl->registry.added < BulkColliders) return;
    _impl->registry.Prepare();
    // A level's worth of new static colliders settles into the broadphase's tree for things
    // that stand still now, with the level's build, instead of one by one in an early step.
    for (int i = 0; i < SettlePasses; ++i)
        _impl->broadphase.calculateOverlappingPairs(&_impl->dispatcher);
}

bool PhysicsWorld::CheckSphere(const vec3& center, float radius, LayerMask mask,
                               bool includeTriggers) {
    return !_impl->triggers.Query(center, radius, mask, includeTriggers, true).empty();
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const vec3& center, float radius, LayerMask mask,
                                                   bool includeTriggers) {
    return _impl->triggers.Query(center, radius, mask, includeTriggers, false);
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
    // Pairs already found are judged again; an empty world has none (a scene sets its layers
    // before its first step, and its level's thousands of colliders are not added twice).
    if (_impl->world.getNumCollisionObjects() > 0) _impl->registry.refilter = true;
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31)
        throw std::out_of_range("layer must be 0 to 31");
    return _impl->LayersCollide(layerA, layerB);
}

void PhysicsWorld::SetGravity(const vec3& gravity) {
    _impl->gravity = gravity;
    _impl->world.setGravity(ToBt(gravity));
    for (Rigidbody::Impl* b : _impl->registry.bodies) ApplyMotion(*b->owner, *b, gravity);
}

vec3 PhysicsWorld::Gravity() const {
    return _impl->gravity;
}
void PhysicsWorld::SyncTransforms() {
    _impl->registry.Prepare();
}
std::size_t PhysicsWorld::ColliderCount() const {
    return _impl->registry.colliders.size();
}
std::size_t PhysicsWorld::BodyCount() const {
    return _impl->registry.bodies.size();
}
std::size_t PhysicsWorld::OverlapCount() const {
    return _impl->triggers.pairs.size();
}
Scene& PhysicsWorld::GetScene() const {
    return _impl->scene;
}

}  // namespace engine
