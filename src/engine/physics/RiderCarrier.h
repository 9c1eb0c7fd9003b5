#pragma once
// Riders of a physics world: dynamic bodies whose nearest body above them is kinematic (loose
// bodies on a moving platform or in a moving box) move with that carrier's actual motion of each
// step, once, and with their own motion in its frame.

#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsParts.h"

namespace engine {

class Scene;

struct RiderCarrier {
    explicit RiderCarrier(PhysicsWorld::Impl& world);
    RiderCarrier(const RiderCarrier&) = delete;
    RiderCarrier& operator=(const RiderCarrier&) = delete;

    /// The body leaves the world: it carries nothing and rides nothing any more.
    void Forget(Rigidbody::Impl& b);
    void UpdateCarriers();

    // Riders settle relative to their carrier: Bullet judges their velocity relative to it, and
    // a sleeping rider keeps the carrier's velocity for when it wakes.
    void RelativeSleep(bool before);

    // Riders move with their carrier's actual motion of the step once (the hierarchy carried
    // them before the step) and, through Bullet, with their own motion relative to it. Bullet
    // sees world velocities: the rider's own plus the carrier's at the rider, which is taken
    // back out of the pose after the step. The carrier's accelerations do not reach its riders:
    // the bed is their frame.
    void PrepareRiders(float dt);

    // After the step: the carrier's motion comes out of the rider's pose (the hierarchy gave it
    // already), and its velocity is told as its own plus the carrier's smoothed velocity at it
    // (a frame-driven carrier's per-step rate jumps between frames with one step and with two).
    void SettleRider(Rigidbody::Impl& b, float dt, bool integrated);
    Scene& scene;
    const std::vector<Rigidbody::Impl*>& bodies;
    const std::vector<Rigidbody::Impl*>& stepping;  // the world's bodies a step has work for
    std::vector<Rigidbody::Impl*> riders;           // dynamic bodies with a kinematic carrier
    bool carriersDirty = true;
    std::uint64_t carriersVersion = ~0ull;
};

}  // namespace engine
