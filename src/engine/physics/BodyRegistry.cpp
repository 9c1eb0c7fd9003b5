/*
 * Keeps the Bullet world in step with the colliders and rigid bodies registered from a scene.
 * Transform changes only put a collider or body on a queue; Prepare then binds queued colliders to
 * bodies, rebuilds shapes that changed and copies poses across, in that order, since the earlier
 * stages queue or mark work for the later ones. A bound collider is a static object, a trigger
 * object or a child shape of a body. Bullet holds plain pointers to the objects and shapes owned
 * here, so an object leaves the world, or is given another shape, before the old one is freed.
 */
#include "engine/physics/BodyRegistry.h"

#include <limits>
#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

void Collider::Impl::OnTransformChanged() {
    // The world is null before AddCollider and again after RemoveCollider or Clear, so moves
    // outside that span are ignored. Nothing is read here because the transform is still in the
    // middle of its change.
    if (world) world->registry.Queue(*this);
}

void Rigidbody::Impl::OnTransformChanged() {
    if (world) world->registry.Queue(*this);
}

BodyRegistry::BodyRegistry(PhysicsWorld::Impl& owner)
    : w(owner), scene(owner.scene), world(owner.world), gravity(owner.gravity) {}

void BodyRegistry::Clear() {
    for (Collider::Impl* c : colliders) {
        if (c->object) world.removeCollisionObject(c->object.get());
        c->object.reset();
        c->role = Role::None;
        c->body = nullptr;
        c->world = nullptr;
        c->holder->GetTransform().RemoveWatch(*c);
        c->queued = false;
    }
    for (Rigidbody::Impl* b : bodies) {
        b->holder->GetTransform().RemoveWatch(*b);
        b->queued = false;
        if (b->inWorld) world.removeRigidBody(b->body.get());
        b->inWorld = false;
        b->registered = false;
        // The body goes back to its own empty shape before the compound is freed, so Bullet is not
        // left with a pointer to a dead shape.
        b->body->setCollisionShape(&b->empty);
        b->compound.reset();
        b->colliders.clear();
        b->triggers.clear();
        b->world = nullptr;
    }
    ClearTouched();
    queuedColliders.clear();
    queuedBodies.clear();
    for (Rigidbody::Impl* b : w.stepping) b->stepping = false;
    w.stepping.clear();
    w.movedAfterStep.clear();
    triggerCount = 0;
}

void BodyRegistry::Queue(Collider::Impl& c) {
    if (c.queued) return;
    c.queued = true;
    queuedColliders.push_back(&c);
}

void BodyRegistry::Queue(Rigidbody::Impl& b) {
    // This comes before the duplicate test, so a body that is already queued still asks for its
    // step.
    w.NeedsStep(b);
    if (b.queued) return;
    b.queued = true;
    queuedBodies.push_back(&b);
}

void BodyRegistry::Touch(Collider::Impl& c) {
    if (c.touched) return;
    c.touched = true;
    touchedColliders.push_back(&c);
}

void BodyRegistry::Touch(Rigidbody::Impl& b) {
    if (b.touched) return;
    b.touched = true;
    touchedBodies.push_back(&b);
}

void BodyRegistry::ClearTouched() {
    for (Collider::Impl* c : touchedColliders) c->touched = false;
    for (Rigidbody::Impl* b : touchedBodies) b->touched = false;
    touchedColliders.clear();
    touchedBodies.clear();
}

void BodyRegistry::AddCollider(Collider::Impl& c) {
    c.world = &w;
    // One counter numbers colliders and bodies alike, in the order they were registered.
    // RebuildBodyShape sorts by it, so the order of a compound's children does not depend on the
    // order of binding.
    c.id = nextId++;
    c.role = Role::None;
    c.body = nullptr;
    c.chainSignature = 0;
    c.holder = &c.owner->GetGameObject();
    colliders.push_back(&c);
    c.holder->GetTransform().AddWatch(c);
    Queue(c);
    rebindQueued = true;  // a new collider changes no other one's binding
    ++added;
}

void BodyRegistry::QueueRebind(Collider::Impl& c) {
    // A body can come or go while the chain of parents stays the same. Zero drops the remembered
    // signature, so Rebind searches for the body again instead of skipping this collider.
    c.chainSignature = 0;
    Queue(c);
    rebindQueued = true;
}

void BodyRegistry::QueueRebindBelow(const Transform& t) {
    for (const auto& comp : t.GetGameObject().Components())
        if (auto* collider = dynamic_cast<Collider*>(comp.get());
            collider && collider->GetImpl()->world == &w)
            QueueRebind(*collider->GetImpl());
    for (const Transform* child : t.Children()) QueueRebindBelow(*child);
}

void BodyRegistry::RemoveCollider(Collider::Impl& c, bool notify) {
    w.triggers.Forget(c, notify);
    Detach(c);
    colliders.erase(std::remove(colliders.begin(), colliders.end(), &c), colliders.end());
    // Detach has just touched the collider, so this must come after it; the other way round the
    // list would keep a pointer to a collider that is gone.
    std::erase(touchedColliders, &c);
    c.touched = false;
    c.holder->GetTransform().RemoveWatch(c);
    if (c.queued) std::erase(queuedColliders, &c);
    if (c.moved) std::erase(w.movedAfterStep, &c);
    c.queued = false;
    c.world = nullptr;
    dimsDirty = true;
}

void BodyRegistry::AddBody(Rigidbody::Impl& b) {
    b.world = &w;
    b.registered = true;
    b.id = nextId++;
    b.layer = b.owner->GetGameObject().Layer();
    const Transform& t = b.owner->GetTransform();
    const btTransform pose = PoseOf(t.LocalToWorldMatrix(), vec3(0));
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.lastPose = b.target = b.sweepFrom = b.endPose = pose;
    ++b.targetWrites;
    b.resting = false;
    // A world matrix has 1 in its last corner, so it never equals this zero matrix, and the first
    // SyncBody cannot mistake the new body for one it has already seen.
    b.seenMatrix = glm::mat4(0.0f);
    b.seenVersion = NotSeen;
    b.kinematicLinear = b.kinematicAngular = btVector3(0, 0, 0);
    b.smoothed = false;
    b.carrier = nullptr;
    b.carrierSignature = 0;
    // SyncBody takes a version other than this one as a move by hand. Recording the current one
    // lets the body start as placed rather than as teleported.
    b.writtenVersion = t.Version();
    // The body is not in the Bullet world yet. Prepare finds this flag and RebuildBodyShape adds
    // the body, once the colliders queued below have been bound to it.
    b.shapeDirty = true;
    ApplyMotion(*b.owner, b, gravity);
    b.holder = &b.owner->GetGameObject();
    bodies.push_back(&b);
    b.holder->GetTransform().AddWatch(b);
    Queue(b);
    // Only the colliders on its object and below it can be bound to it now.
    QueueRebindBelow(b.holder->GetTransform());
    w.riders.carriersDirty = true;  // it may be born riding
    Touch(b);
}

void BodyRegistry::RemoveBody(Rigidbody::Impl& b) {
    // What was bound to it is bound again at the next Prepare, to whatever body is above it now:
    // nothing else can have been bound to this one.
    for (Collider::Impl* c : b.colliders) {
        // The role is cleared by hand instead of through Detach, which would rebuild the body's
        // shape once for each collider; the shape is emptied once for all of them below.
        c->role = Role::None;
        c->body = nullptr;
        QueueRebind(*c);
    }
    for (Collider::Impl* c : b.triggers) {
        // A trigger keeps its role and its own world object, as only the link to the body ends. If
        // no other body is above, Rebind finds role and body unchanged and leaves it alone.
        c->body = nullptr;
        QueueRebind(*c);
    }
    b.colliders.clear();
    b.triggers.clear();
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
    b.body->setCollisionShape(&b.empty);
    b.compound.reset();
    // FindBody and NearestBodyAbove pass over a body that is not registered, so from here on the
    // search goes on to the next one up.
    b.registered = false;
    b.world = nullptr;
    b.carrier = nullptr;
    bodies.erase(std::remove(bodies.begin(), bodies.end(), &b), bodies.end());
    std::erase(touchedBodies, &b);
    b.touched = false;
    b.holder->GetTransform().RemoveWatch(b);
    if (b.queued) std::erase(queuedBodies, &b);
    b.queued = false;
    w.DropFromStep(b);
    w.riders.Forget(b);
}

// Climbs from the collider's own object to the root, and the first registered body wins. With a
// body on both a car and its door, a collider on the handle below the door goes to the door.
Rigidbody::Impl* BodyRegistry::FindBody(const Collider& c) {
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
        for (const auto& comp : t->GetGameObject().Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                if (rb->GetImpl()->registered) return rb->GetImpl();
    return nullptr;
}

// Starts at the parent, unlike FindBody, so a body is never found as its own carrier.
Rigidbody::Impl* BodyRegistry::NearestBodyAbove(const Transform& t) {
    for (const Transform* p = t.Parent(); p; p = p->Parent())
        if (auto* rb = p->GetGameObject().GetComponent<Rigidbody>();
            rb && rb->GetImpl()->registered)
            return rb->GetImpl();
    return nullptr;
}

// Hashes the addresses of the transforms from this one up to the root. Each step multiplies, so
// order counts as well as membership, and a re-parent at any level shows up as another value.
// Unsigned overflow simply wraps.
std::uint64_t BodyRegistry::ChainSignature(const Transform& from) {
    std::uint64_t h = 1469598103934665603ull;
    for (const Transform* t = &from; t; t = t->Parent())
        h = (h ^ reinterpret_cast<std::uintptr_t>(t)) * 1099511628211ull;
    return h;
}

// Adds up the local versions from the collider up to the body, leaving the body itself out. With 3
// on the collider and 5 on a transform between, the sum is 8; moving the middle one makes it 9,
// while moving the body leaves it at 8, as the collider's place on the body is the same. Versions
// only grow, so within one chain a change cannot cancel another.
std::uint64_t BodyRegistry::ChainVersion(const Collider::Impl& c, const Rigidbody::Impl& b) {
    std::uint64_t v = 0;
    const Transform* stop = &b.owner->GetTransform();
    for (const Transform* t = &c.owner->GetTransform(); t && t != stop; t = t->Parent())
        v += t->Version();
    return v;
}

void BodyRegistry::Rebind() {
    for (Collider::Impl* c : queuedColliders) {
        const std::uint64_t sig = ChainSignature(c->owner->GetTransform());
        if (sig == c->chainSignature && c->role != Role::None) continue;
        c->chainSignature = sig;
        Rigidbody::Impl* b = FindBody(*c->owner);
        // Being a trigger comes first: a trigger below a body still gets its own object and only
        // remembers the body. Other colliders join the body if there is one and stand alone as
        // static objects if not.
        const Role want = c->IsTrigger() ? Role::Trigger : b ? Role::Child : Role::Static;
        if (want == c->role && b == c->body) continue;
        Detach(*c);
        Attach(*c, want, b);
    }
}

void BodyRegistry::Detach(Collider::Impl& c) {
    Touch(c);
    switch (c.role) {
        case Role::Trigger:
            --triggerCount;
            [[fallthrough]];
        case Role::Static:
            world.removeCollisionObject(c.object.get());
            c.object.reset();
            // Only a trigger can have a body here, since Attach stores none for a static collider.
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
    // A second Detach then finds no role and leaves the world alone.
    c.role = Role::None;
    c.body = nullptr;
}

void BodyRegistry::Attach(Collider::Impl& c, Role role, Rigidbody::Impl* b) {
    Touch(c);
    if (!c.shape || c.shapeDirty) BuildShape(c);
    if (!c.shape) return;  // a plain Collider has no shape
    c.layer = c.owner->GetGameObject().Layer();
    c.role = role;
    if (role == Role::Trigger) ++triggerCount;
    c.body = role == Role::Static ? nullptr : b;
    if (role == Role::Child) {
        b->colliders.push_back(&c);
        // A child gets no world object. Its shape enters the body's when the body is rebuilt, and
        // Prepare works through the bodies after it has bound the colliders, so that happens in
        // the same pass.
        b->shapeDirty = true;
        Queue(*b);
        return;
    }
    CheckCapacity();
    std::unique_ptr<btCollisionObject> o;
    if (role == Role::Trigger) {
        // Without contact response Bullet still reports overlaps with the object but does not push
        // anything away from it.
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
    // The pointer leads from a Bullet object back to its collider, and the index says that the
    // pointer is to a collider.
    o->setUserPointer(&c);
    o->setUserIndex(KindCollider);
    const glm::mat4& m = c.owner->GetTransform().LocalToWorldMatrix();
    o->setWorldTransform(PoseOf(m, c.owner->Center()));
    // The pose has just been written, so it is noted as seen and SyncObject has nothing to do
    // until the next move. The version is read after the matrix, because only then do the two
    // belong together.
    c.seenMatrix = m;
    c.seenVersion = c.owner->GetTransform().WorldVersion();
    o->setActivationState(ISLAND_SLEEPING);
    c.object = std::move(o);
    world.addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter);
    world.updateSingleAabb(c.object.get());  // the broadphase keeps no AABB until told
    dimsDirty = true;
}

void BodyRegistry::CheckCapacity() const {
    // Tested before an object is added, this stops the count at two below MaxObjects: with a limit
    // of 100, the 98th object is accepted and the 99th throws.
    if (world.getNumCollisionObjects() + 2 >= static_cast<int>(MaxObjects))
        throw std::length_error("too many colliders and bodies for the physics world");
}

void BodyRegistry::Readd(Collider::Impl& c) {
    Touch(c);
    if (!c.object) return;
    // Leaving the world drops the object's broadphase pairs, and adding it again makes them anew,
    // so the collision filter is asked afresh. Children stop above because they have no object of
    // their own.
    world.removeCollisionObject(c.object.get());
    c.object->setCollisionShape(c.shape.get());
    const glm::mat4& m = c.owner->GetTransform().LocalToWorldMatrix();
    c.object->setWorldTransform(PoseOf(m, c.owner->Center()));
    c.seenMatrix = m;
    c.seenVersion = c.owner->GetTransform().WorldVersion();
    world.addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter);
    world.updateSingleAabb(c.object.get());  // the broadphase keeps no AABB until told
}

void BodyRegistry::Reshape(Collider::Impl& c) {
    Touch(c);
    if (!c.object) return;
    // The object keeps its broadphase proxy: taking it out and putting it back costs the
    // sweep and prune linear work on every growing good of a stand, every step.
    c.object->setCollisionShape(c.shape.get());
    // The overlapping pairs stay, but the collision algorithms cached in them were made for the
    // old shape and must be dropped.
    if (btBroadphaseProxy* proxy = c.object->getBroadphaseHandle())
        w.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &w.dispatcher);
    const glm::mat4& m = c.owner->GetTransform().LocalToWorldMatrix();
    c.object->setWorldTransform(PoseOf(m, c.owner->Center()));
    c.seenMatrix = m;
    c.seenVersion = c.owner->GetTransform().WorldVersion();
    world.updateSingleAabb(c.object.get());
}

void BodyRegistry::BuildShape(Collider::Impl& c) {
    Touch(c);
    const glm::mat4& m = c.owner->GetTransform().LocalToWorldMatrix();
    const vec3 s = ScaleOf(m);
    std::unique_ptr<btCollisionShape> shape;
    constexpr float Tiny = 1e-4f;
    if (auto* box = dynamic_cast<const BoxCollider*>(c.owner)) {
        // Bullet takes half extents. A size of (2, 1, 4) at scale (1, 2, 1) gives (1, 1, 2) and a
        // minDim of 2. The floor keeps a flat or zero-sized box from having no thickness.
        const vec3 h = glm::max(box->Size() * 0.5f * s, vec3(Tiny));
        auto b = std::make_unique<btBoxShape>(ToBt(h));
        // Bullet takes the margin off the inside of the box, so it may not exceed the smallest
        // half extent; a box 0.02 thick gets a margin of 0.01 instead of 0.04.
        b->setMargin(std::min(0.04f, std::min({h.x, h.y, h.z})));
        c.minDim = 2.0f * std::min({h.x, h.y, h.z});
        shape = std::move(b);
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(c.owner)) {
        // A sphere stays round under uneven scale by following the largest axis: radius 0.5 at
        // scale (1, 3, 2) becomes 1.5.
        const float r = std::max(Tiny, sphere->Radius() * std::max({s.x, s.y, s.z}));
        shape = std::make_unique<btSphereShape>(r);
        c.minDim = 2.0f * r;
    } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(c.owner)) {
        const float r = std::max(Tiny, capsule->Radius() * std::max(s.x, s.z));
        // Bullet measures a capsule's height between the centres of its caps, so both radii come
        // off: height 2 with radius 0.5 leaves 1. A height below the diameter leaves 0, which is a
        // sphere.
        const float core = std::max(0.0f, capsule->Height() * s.y - 2.0f * r);
        shape = std::make_unique<btCapsuleShape>(r, core);
        c.minDim = 2.0f * r;
    }
    // The world object or the body's compound may still point at the old shape. It is kept alive
    // here until Prepare has given them the new one.
    if (c.shape) retired.push_back(std::move(c.shape));
    c.shape = std::move(shape);
    c.shapeScale = s;
    c.shapeDirty = false;
    dimsDirty = true;
}

btTransform BodyRegistry::ChildLocalPose(const Collider::Impl& c, const Rigidbody::Impl& b) const {
    const btTransform bodyPose = PoseOf(b.owner->GetTransform().LocalToWorldMatrix(), vec3(0));
    const btTransform colliderPose =
        PoseOf(c.owner->GetTransform().LocalToWorldMatrix(), c.owner->Center());
    // The collider's pose as seen from the body: with no rotation, a collider at x = 7 on a body
    // at x = 5 sits at 2.
    return bodyPose.inverse() * colliderPose;
}

void BodyRegistry::RebuildBodyShape(Rigidbody::Impl& b) {
    Touch(b);
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
    auto& list = b.colliders;
    std::sort(list.begin(), list.end(),
              [](const Collider::Impl* x, const Collider::Impl* y) { return x->id < y->id; });
    btCollisionShape* shape = &b.empty;
    std::unique_ptr<btCompoundShape> compound;
    const GameObject* bodyObject = &b.owner->GetGameObject();
    // A lone collider centred on the body's own object can lend its shape directly. Any offset,
    // such as a centre of (0, 1, 0), needs a compound, because a bare shape always sits at the
    // body's origin.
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
    // The body must point at the new shape first, since the next line frees the old compound.
    b.body->setCollisionShape(shape);
    b.compound = std::move(compound);
    ApplyMotion(*b.owner, b, gravity);
    b.shapeDirty = false;
    dimsDirty = true;
    // A body that is no longer registered gets its new shape but is not put back into the world.
    if (b.registered) {
        CheckCapacity();
        world.addRigidBody(b.body.get());
        world.updateSingleAabb(b.body.get());
        b.inWorld = true;
    }
}

void BodyRegistry::UpdateChildPoses(Rigidbody::Impl& b) {
    if (!b.compound) return;
    for (Collider::Impl* c : b.colliders) {
        if (&c->owner->GetGameObject() == &b.owner->GetGameObject()) continue;
        const std::uint64_t v = ChainVersion(*c, b);
        // An unchanged sum means that nothing between collider and body was moved, so the child
        // keeps its place and the compound's bounds need no new calculation.
        if (v == c->chainVersion) continue;
        c->chainVersion = v;
        Touch(b);
        b.compound->updateChildTransform(c->childIndex, ChildLocalPose(*c, b), true);
    }
}

void BodyRegistry::SwitchMotion(Rigidbody::Impl& b) {
    b.seenMatrix = glm::mat4(0.0f);
    b.seenVersion = NotSeen;
    Queue(b);
    Touch(b);
    const bool was = b.inWorld;
    // Bullet chooses a body's collision group from its static and kinematic flags at the moment it
    // is added, so the body has to be out of the world while its motion changes.
    if (was) world.removeRigidBody(b.body.get());
    b.inWorld = false;
    btVector3 velocity(0, 0, 0);
    if (b.owner->IsKinematic()) {
        // A body turned kinematic starts from where the simulation left it; SyncBody sets the
        // target from the transform later.
        b.lastPose = b.target = b.sweepFrom = b.body->getWorldTransform();
        ++b.targetWrites;
        b.resting = false;
    } else {
        const Transform& t = b.owner->GetTransform();
        const btTransform pose = PoseOf(t.LocalToWorldMatrix(), vec3(0));
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        b.sweepFrom = b.endPose = pose;
        b.writtenVersion = t.Version();
        // At rest relative to whatever carries it: a body let loose on a moving carrier keeps
        // the carrier's velocity.
        b.carriedLinear = b.carriedAngular = btVector3(0, 0, 0);
        // Any body above passes on its velocity as a starting value, but only a kinematic one
        // becomes the carrier. Its velocity is taken at this body's own position, where a turning
        // carrier moves differently than at its centre.
        if (Rigidbody::Impl* above = NearestBodyAbove(t)) {
            velocity = ToBt(above->owner->Velocity());
            if (above->owner->IsKinematic()) {
                b.carriedLinear = velocity = CarrierVelocityAt(*above, pose.getOrigin());
                b.carriedAngular = above->kinematicAngular;
                b.carrier = above;
                b.rebase = false;
            }
        }
    }
    ApplyMotion(*b.owner, b, gravity);
    b.kinematicLinear = b.kinematicAngular = btVector3(0, 0, 0);
    b.smoothed = false;
    w.riders.carriersDirty = true;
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

void BodyRegistry::Refilter() {
    // Pairs that already exist are not filtered again by themselves, so every object and body in
    // the world is taken out and put back.
    for (Collider::Impl* c : colliders)
        if (c->object) Readd(*c);
    for (Rigidbody::Impl* b : bodies)
        if (b->inWorld) {
            world.removeRigidBody(b->body.get());
            world.addRigidBody(b->body.get());
            world.updateSingleAabb(b->body.get());
        }
}

// Prepare and the syncs visit only what was queued: what moved (its transform told it), was
// registered, or changed its shape, layer or motion. The queues are taken in registration order.

void BodyRegistry::Prepare() {
    added = 0;
    std::sort(queuedColliders.begin(), queuedColliders.end(), ByRegistration);
    const std::uint64_t hv = scene.HierarchyVersion();
    // Only queued colliders are looked at, even when the hierarchy has changed: a re-parent marks
    // the transforms below it as changed, and their watches queue them.
    if (rebindQueued || hv != hierarchyVersion) {
        Rebind();
        rebindQueued = false;
        hierarchyVersion = hv;
    }
    for (Collider::Impl* c : queuedColliders) {
        const Transform& t = c->holder->GetTransform();
        if (c->role == Role::None) {
            t.LocalToWorldMatrix();  // read, so its next move is told again
            continue;
        }
        // Nothing moved it since it was last seen: the matrix is the one seen.
        const bool still = t.WorldVersion() == c->seenVersion;
        const glm::mat4& m = still ? c->seenMatrix : t.LocalToWorldMatrix();
        // A shape holds its scale but not its place, so moving or turning leaves it alone and only
        // a new scale has it rebuilt.
        if (!c->shapeDirty && !still && m != c->seenMatrix &&
            !NearlyEqual(ScaleOf(m), c->shapeScale))
            c->shapeDirty = true;
        const int layer = c->holder->Layer();
        const bool layerChanged = layer != c->layer;
        c->layer = layer;
        if (c->shapeDirty) {
            BuildShape(*c);
            if (c->role == Role::Child)
                c->body->shapeDirty = true;  // and queued below
            else
                Reshape(*c);
        } else if (layerChanged && c->object) {
            Readd(*c);
        }
        if (c->role == Role::Child) {
            Queue(*c->body);  // its place on the body may have changed
            if (!still) {
                // SyncObject skips children, so what was seen is stored here. For the other roles
                // it must stay as it was, or SyncObject would find no difference and miss the
                // move.
                c->seenMatrix = t.LocalToWorldMatrix();
                c->seenVersion = t.WorldVersion();
            }
        }
    }
    // Sorted only now, because binding and the loop above may both have added bodies to this
    // queue.
    std::sort(queuedBodies.begin(), queuedBodies.end(), ByRegistration);
    for (Rigidbody::Impl* b : queuedBodies) {
        const int layer = b->holder->Layer();
        if (layer != b->layer) {
            b->layer = layer;
            b->shapeDirty = true;
        }
        if (b->shapeDirty)
            RebuildBodyShape(*b);
        else
            UpdateChildPoses(*b);
    }
    // Reshape and RebuildBodyShape have replaced the old shapes by now, so nothing in the world
    // points at these any more.
    retired.clear();
    if (refilter) {
        Refilter();
        refilter = false;
    }
    for (Collider::Impl* c : queuedColliders)
        if (c->object) SyncObject(*c);
    for (Rigidbody::Impl* b : queuedBodies) SyncBody(*b);
    // The flags fall together with the lists, so a set flag goes on meaning that the entry is in
    // its queue exactly once.
    for (Collider::Impl* c : queuedColliders) c->queued = false;
    for (Rigidbody::Impl* b : queuedBodies) b->queued = false;
    queuedColliders.clear();
    queuedBodies.clear();
    if (dimsDirty) UpdateDims();
}

void BodyRegistry::SyncQueuedTriggers() {
    std::sort(queuedColliders.begin(), queuedColliders.end(), ByRegistration);
    // The queue is read but not emptied, so Prepare still gets these colliders for binding, shape
    // and layer changes.
    for (Collider::Impl* c : queuedColliders)
        if (c->role == Role::Trigger) SyncObject(*c);
}

void BodyRegistry::SyncObject(Collider::Impl& c) {
    const Transform& t = c.holder->GetTransform();
    if (t.WorldVersion() == c.seenVersion) return;  // an idle collider costs one comparison
    const glm::mat4& m = t.LocalToWorldMatrix();
    c.seenVersion = t.WorldVersion();
    // The version also moves on when a transform goes away and comes back, and then the matrix is
    // the same and the object is not reported as moved.
    if (m == c.seenMatrix) return;
    c.seenMatrix = m;
    c.object->setWorldTransform(PoseOf(m, c.owner->Center()));
    world.updateSingleAabb(c.object.get());
    c.moved = true;
    Touch(c);
    w.anyMoved = true;
}

void BodyRegistry::SyncBody(Rigidbody::Impl& b) {
    Transform& t = b.holder->GetTransform();
    // A body nothing moved (a good held on a stand) costs one comparison.
    const bool rewritten = !b.owner->IsKinematic() && t.Version() != b.writtenVersion;
    if (t.WorldVersion() == b.seenVersion && !rewritten) return;
    const glm::mat4& m = t.LocalToWorldMatrix();
    b.seenVersion = t.WorldVersion();
    if (m == b.seenMatrix && !rewritten) return;
    b.seenMatrix = m;
    const btTransform pose = PoseOf(m, vec3(0));
    btRigidBody& r = *b.body;
    if (b.owner->IsKinematic()) {
        // Queries see the transform's pose; the step starts again from lastPose.
        b.target = pose;
        // Counted even when Bullet already holds this pose, since the target has been written
        // either way.
        ++b.targetWrites;
        if (!SamePose(r.getWorldTransform(), pose)) {
            r.setWorldTransform(pose);
            if (b.inWorld) world.updateSingleAabb(&r);
        }
        return;
    }
    // The transform's own local values differ from those last written, which a moving parent
    // cannot cause, as it changes only the world version.
    if (t.Version() != b.writtenVersion) {  // moved by hand: teleported
        Touch(b);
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
    // Riding does not wake the body, touch it or reset endPose, as a teleport does. Shifts of up
    // to 0.0001 leave the bounds as they are, which spares the broadphase an update for rounding
    // noise.
    const float moved = (pose.getOrigin() - r.getWorldTransform().getOrigin()).length();
    r.setWorldTransform(pose);
    r.setInterpolationWorldTransform(pose);
    if (b.inWorld && moved > 1e-4f) world.updateSingleAabb(&r);
}

// Finds the thinnest bound collider in the world and on each body, triggers included: a sphere of
// radius 0.5 beside a box 0.2 thick gives 0.2. With no colliders the value stays at the largest
// float and so sets no limit.
void BodyRegistry::UpdateDims() {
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

}  // namespace engine
