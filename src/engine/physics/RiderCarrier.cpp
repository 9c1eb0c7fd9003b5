#include "engine/physics/RiderCarrier.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

RiderCarrier::RiderCarrier(PhysicsWorld::Impl& world)
    : scene(world.scene), bodies(world.registry.bodies), stepping(world.stepping) {}

void RiderCarrier::Forget(Rigidbody::Impl& b) {
    for (Rigidbody::Impl* other : bodies)
        if (other->carrier == &b) {
            other->carrier = nullptr;
            other->carrierSignature = 0;
        }
    riders.erase(std::remove(riders.begin(), riders.end(), &b), riders.end());
    carriersDirty = true;
}

void RiderCarrier::UpdateCarriers() {
    const std::uint64_t hv = scene.HierarchyVersion();
    if (!carriersDirty && hv == carriersVersion) return;
    // Every dynamic body is among the stepping ones, in registration order.
    for (Rigidbody::Impl* b : stepping) {
        if (b->owner->IsKinematic()) continue;
        const std::uint64_t sig = BodyRegistry::ChainSignature(b->owner->GetTransform());
        if (!carriersDirty && sig == b->carrierSignature) continue;
        b->carrierSignature = sig;
        Rigidbody::Impl* carrier = BodyRegistry::NearestBodyAbove(b->owner->GetTransform());
        if (carrier && !carrier->owner->IsKinematic()) carrier = nullptr;
        if (carrier != b->carrier) {
            // Whatever it moves at now, part of it is the new carrier's motion: the step
            // splits it once it knows the carrier's velocity.
            b->carriedLinear = b->carriedAngular = btVector3(0, 0, 0);
            b->rebase = carrier != nullptr;
        }
        b->carrier = carrier;
    }
    riders.clear();
    for (Rigidbody::Impl* b : stepping)
        if (b->carrier && !b->owner->IsKinematic()) riders.push_back(b);
    carriersDirty = false;
    carriersVersion = hv;
}

// Riders settle relative to their carrier: Bullet judges their velocity relative to it, and
// a sleeping rider keeps the carrier's velocity for when it wakes.
void RiderCarrier::RelativeSleep(bool before) {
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

// Riders move with their carrier's actual motion of the step once (the hierarchy carried
// them before the step) and, through Bullet, with their own motion relative to it. Bullet
// sees world velocities: the rider's own plus the carrier's at the rider, which is taken
// back out of the pose after the step. The carrier's accelerations do not reach its riders:
// the bed is their frame.
void RiderCarrier::PrepareRiders(float dt) {
    // The carrier's turn of this step, found once for all the riders of one carrier in a row.
    const Rigidbody::Impl* turnOf = nullptr;
    btMatrix3x3 turn;
    bool turning = false;
    for (Rigidbody::Impl* b : riders) {
        btRigidBody& r = *b->body;
        b->saved = false;  // until Bullet's step says it moved the rider
        const Rigidbody::Impl& c = *b->carrier;
        if (&c != turnOf) {
            turnOf = &c;
            turn = c.target.getBasis() * c.lastPose.getBasis().transpose();
            btQuaternion q;
            turn.getRotation(q);
            turning = std::fabs(q.getAngle()) > MaxSleepingTurn;
        }
        // A body that joins a carrier starts at rest in the carrier's frame, as a body let loose
        // on a carrier does: the carrier's motion is its frame's, not a push on it.
        btVector3 own(0, 0, 0), ownSpin(0, 0, 0);
        if (b->rebase) {
            b->rebase = false;
        } else if (r.isActive()) {
            own = turn * (r.getLinearVelocity() - b->carriedLinear);
            ownSpin = turn * (r.getAngularVelocity() - b->carriedAngular);
            own *= DragFactor(*b, dt);
        }
        b->carriedLinear = CarrierStepVelocityAt(c, r.getWorldTransform().getOrigin());
        b->carriedAngular = c.stepAngular;
        r.setLinearVelocity(own + b->carriedLinear);
        r.setAngularVelocity(ownSpin + b->carriedAngular);
        // A carrier that tilts or turns under resting riders changes which way is down for them.
        if (turning) r.activate(true);
    }
}

// After the step: the carrier's motion comes out of the rider's pose (the hierarchy gave it
// already), and its velocity is told as its own plus the carrier's smoothed velocity at it
// (a frame-driven carrier's per-step rate jumps between frames with one step and with two).
void RiderCarrier::SettleRider(Rigidbody::Impl& b, float dt, bool integrated) {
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

}  // namespace engine
