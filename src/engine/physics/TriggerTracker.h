#pragma once
// Trigger overlaps of a physics world: candidates from Bullet's broadphase confirmed by exact
// shape tests, fast movers swept, enter and exit told to both objects; and sphere queries.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/PhysicsParts.h"

namespace engine {

class Scene;

struct TriggerTracker {
    // A trigger overlap between two colliders; `a` is the trigger (the lower id when both are).
    struct Pair {
        std::uint64_t key;
        Collider::Impl* a;
        Collider::Impl* b;
        unsigned told;  // bit 1: a's object was told of the enter, bit 2: b's object
    };
    explicit TriggerTracker(PhysicsWorld::Impl& world);
    TriggerTracker(const TriggerTracker&) = delete;
    TriggerTracker& operator=(const TriggerTracker&) = delete;

    /// Drops the collider's overlaps (it is leaving the world), telling their exits if `notify`.
    void Forget(Collider::Impl& c, bool notify);
    template <class F>
    void ForEachCollider(const btCollisionObject* o, F&& f) {
        if (o->getUserIndex() == KindCollider) {
            f(*static_cast<Collider::Impl*>(o->getUserPointer()));
        } else if (o->getUserIndex() == KindBody) {
            auto* b = static_cast<Rigidbody::Impl*>(o->getUserPointer());
            for (Collider::Impl* c : b->colliders) f(*c);
        }
    }

    const physics::ShapeGeom& Geom(Collider::Impl& c);
    bool PairAllowed(const Collider::Impl& a, const Collider::Impl& b) const;
    static std::uint64_t KeyOf(const Collider::Impl& a, const Collider::Impl& b);
    static Pair MakePair(Collider::Impl& x, Collider::Impl& y);

    static bool SweptOverlap(const physics::ShapeGeom& m, const physics::ShapeGeom& o,
                             const vec3& rel);
    static vec3 Displacement(const Rigidbody::Impl* b);
    bool Known(const std::vector<Pair>& sorted, std::uint64_t key) const;
    void Sweep(Rigidbody::Impl& b, std::vector<Pair>& cur, std::vector<Pair>& found);

    // Whether the collider's placement or shape may have changed since the last judgement.
    static bool Touched(const Collider::Impl& c);

    // Finds this step's overlaps where something moved and tells the enters and exits.
    void Evaluate();
    bool EveryTriggerLooks() const;
    // The overlaps of two colliders that both stood still: they stand as they were.
    std::vector<Pair> StandingPairs() const;
    // Triggers that look (moved, or all of them) find what overlaps them.
    void TriggersLook(bool everyTrigger, AabbCollector& hits, std::vector<Pair>& cur);
    // Solid things that moved find the triggers that stood still.
    void MovedSolidsLook(AabbCollector& hits, std::vector<Pair>& cur);
    void SolidLooks(const btCollisionObject* self, std::span<Collider::Impl* const> mine,
                    AabbCollector& hits, std::vector<Pair>& cur);
    // Sorted by key without repeats, with what the fast movers among `moved` swept through added.
    void SortAndSweep(std::vector<Pair>& cur, std::vector<Rigidbody::Impl*>& moved);
    // `cur` becomes the overlaps; what ended is told first, then what began.
    void ApplyOverlaps(const std::vector<Pair>& cur);
    Pair* FindPair(std::uint64_t key);
    void TellEnter(std::uint64_t key);
    void TellExit(const Pair& p);
    void Notify(Collider& self, Collider& other, bool enter);

    std::vector<Collider*> Query(const vec3& center, float radius, LayerMask mask,
                                 bool includeTriggers, bool firstOnly);
    PhysicsWorld::Impl& w;
    Scene& scene;
    btBroadphaseInterface& broadphase;
    const std::vector<Collider::Impl*>& colliders;
    const std::vector<Rigidbody::Impl*>& bodies;
    std::vector<Pair> pairs;  // sorted by key
    std::uint64_t geomStamp = 1;
};

}  // namespace engine
