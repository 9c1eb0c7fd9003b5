#include "engine/physics/TriggerTracker.h"

#include <span>
#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

TriggerTracker::TriggerTracker(PhysicsWorld::Impl& world)
    : w(world),
      scene(world.scene),
      broadphase(world.broadphase),
      colliders(world.registry.colliders),
      bodies(world.registry.bodies) {}

void TriggerTracker::Forget(Collider::Impl& c, bool notify) {
    std::vector<Pair> gone;
    // A stable partition keeps the remaining pairs in key order, which the binary searches need.
    // The dropped pairs are copied out and erased before the first handler runs, so a handler that
    // changes the list cannot upset the loop below.
    auto it = std::stable_partition(pairs.begin(), pairs.end(),
                                    [&](const Pair& p) { return p.a != &c && p.b != &c; });
    gone.assign(it, pairs.end());
    pairs.erase(it, pairs.end());
    if (!notify) return;
    for (const Pair& p : gone) TellExit(p);
}

const physics::ShapeGeom& TriggerTracker::Geom(Collider::Impl& c) {
    // A shape holds for one stamp, so a collider that meets many candidates in one pass has its
    // matrix taken apart once. Without a new stamp, a collider moved since would be tested at its
    // old place.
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
        // A sphere stays a sphere under uneven scale and takes the largest factor: radius 0.5 at
        // scale (1, 2, 1) becomes 1.
        g.radius = sphere->Radius() * std::max({s.x, s.y, s.z});
    } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(c.owner)) {
        g.kind = K::Capsule;
        g.radius = capsule->Radius() * std::max(s.x, s.z);
        // Height includes the round caps, so the segment runs between their centres: height 2 and
        // radius 0.5 at scale 1 leave 1 - 0.5 = 0.5 on each side. A capsule wider than it is tall
        // gets 0 and acts as a sphere.
        g.halfSegment = std::max(0.0f, capsule->Height() * 0.5f * s.y - g.radius);
    }
    c.geom = g;
    return c.geom;
}

bool TriggerTracker::PairAllowed(const Collider::Impl& a, const Collider::Impl& b) const {
    if (&a == &b || a.role == Role::None || b.role == Role::None) return false;
    if (&a.owner->GetGameObject() == &b.owner->GetGameObject()) return false;
    // At least one side needs a body, so a trigger without one does not report static colliders.
    // That one side is a trigger is not checked here; the callers see to it.
    if (!a.body && !b.body) return false;
    if (a.body && a.body == b.body) return false;
    return w.LayersCollide(a.layer, b.layer);
}

std::uint64_t TriggerTracker::KeyOf(const Collider::Impl& a, const Collider::Impl& b) {
    const std::uint64_t lo = std::min(a.id, b.id), hi = std::max(a.id, b.id);
    // The order of the arguments does not matter: ids 3 and 7 give (3 << 32) | 7 either way. Ids
    // must fit in 32 bits, or different pairs could share a key.
    return (lo << 32) | hi;
}

TriggerTracker::Pair TriggerTracker::MakePair(Collider::Impl& x, Collider::Impl& y) {
    Collider::Impl* a = &x;
    Collider::Impl* b = &y;
    const bool xt = x.role == Role::Trigger, yt = y.role == Role::Trigger;
    // The trigger goes first, and of two triggers the lower id, whichever side found the pair. The
    // told bits name sides, so a and b must not depend on the order of discovery.
    if ((yt && !xt) || (xt && yt && y.id < x.id)) std::swap(a, b);
    return {KeyOf(x, y), a, b, 0};
}

bool TriggerTracker::SweptOverlap(const physics::ShapeGeom& m, const physics::ShapeGeom& o,
                                  const vec3& rel) {
    const float len = glm::length(rel);
    // Samples lie at most half the thinner shape apart, until MaxSweepSamples caps their number
    // and spreads them wider. A relative path of 3 between shapes 1 thick gives a step of 0.5 and
    // 6 samples, from the start (back = 1) to back = 1/6. The end pose is left out, since Evaluate
    // has tested it already.
    const float step = std::max(1e-3f, 0.5f * std::min(m.MinDimension(), o.MinDimension()));
    const int n = std::min(MaxSweepSamples, static_cast<int>(std::ceil(len / step)));
    for (int k = 0; k < n; ++k) {
        const float back = 1.0f - static_cast<float>(k) / static_cast<float>(n);
        if (physics::Overlaps(m.Translated(-rel * back), o)) return true;
    }
    return false;
}

vec3 TriggerTracker::Displacement(const Rigidbody::Impl* b) {
    if (!b) return vec3(0);
    const btTransform& end = b->owner->IsKinematic() ? b->lastPose : b->body->getWorldTransform();
    return FromBt(end.getOrigin() - b->sweepFrom.getOrigin());
}

bool TriggerTracker::Known(const std::vector<Pair>& sorted, std::uint64_t key) const {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), key,
                               [](const Pair& p, std::uint64_t k) { return p.key < k; });
    return it != sorted.end() && it->key == key;
}

void TriggerTracker::Sweep(Rigidbody::Impl& b, std::vector<Pair>& cur, std::vector<Pair>& found) {
    if (b.colliders.empty() && b.triggers.empty()) return;
    const vec3 d = Displacement(&b);
    const float dist = glm::length(d);
    // A short move cannot jump over anything: with minDim 0.4 and worldMinDim 0.2, only moves
    // beyond 0.3 are swept. Moves longer than MaxSweepDistance are not swept either, so zones
    // crossed on the way go unreported.
    if (dist <= 0.5f * (b.minDim + w.registry.worldMinDim) || dist > MaxSweepDistance) return;
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    // The box joins each object's present bounds with the same bounds moved back by d, which
    // covers the straight path between them. It starts inside out, so the first object sets it.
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
                // A pair in the stored set was overlapping before the move, so finding it on the
                // path must not cancel its exit. A pair in cur is already counted.
                if (Known(pairs, key) || Known(cur, key)) return;
                for (const Pair& f : found)
                    if (f.key == key) return;
                // Only motion relative to the other collider matters: two bodies that both moved
                // by 5 the same way give zero and take no samples.
                const vec3 rel = d - Displacement(other.body);
                if (SweptOverlap(Geom(mine), Geom(other), rel))
                    found.push_back(MakePair(mine, other));
            };
            for (Collider::Impl* c : b.colliders) test(*c);
            for (Collider::Impl* c : b.triggers) test(*c);
        });
    }
}

// Whether the collider's placement or shape may have changed since the last judgement.
bool TriggerTracker::Touched(const Collider::Impl& c) {
    // A Child collider also counts as moved when its body is marked. A trigger goes by its own
    // mark alone, even when it belongs to a body.
    return c.touched || (c.role == Role::Child && c.body && c.body->touched);
}

// Trigger overlaps change only where something moved: the overlaps of two colliders that
// both stood still stand as they were, and only what moved looks around itself. Bodies
// held still and bodies asleep on a standing carrier cost nothing here.

void TriggerTracker::Evaluate() {
    ++geomStamp;
    const bool everyTrigger = EveryTriggerLooks();
    std::vector<Pair> cur;
    if (!everyTrigger) cur = StandingPairs();
    AabbCollector hits;
    TriggersLook(everyTrigger, hits, cur);
    if (!everyTrigger) MovedSolidsLook(hits, cur);
    // Only a touched body can have moved since the last judgement, and only one that moved can
    // have swept through something. Cleared before the overlaps are told: what a handler moves
    // is judged next time.
    SortAndSweep(cur, w.registry.touchedBodies);
    w.registry.ClearTouched();
    ApplyOverlaps(cur);
}

// When more solid things moved than there are triggers that stood still, every trigger looks
// around itself instead (a loaded carrier running through a few zones).
bool TriggerTracker::EveryTriggerLooks() const {
    // Only what was touched is counted: a trigger's own flag is all that makes it touched.
    std::size_t movedSolids = 0, movedTriggers = 0;
    for (Rigidbody::Impl* b : w.registry.touchedBodies) movedSolids += !b->colliders.empty();
    for (Collider::Impl* c : w.registry.touchedColliders) {
        movedSolids += c->role == Role::Static;
        movedTriggers += c->role == Role::Trigger;
    }
    return movedSolids > w.registry.triggerCount - movedTriggers;
}

std::vector<TriggerTracker::Pair> TriggerTracker::StandingPairs() const {
    std::vector<Pair> standing;
    for (const Pair& p : pairs)
        if (!Touched(*p.a) && !Touched(*p.b)) standing.push_back(p);
    return standing;
}

void TriggerTracker::TriggersLook(bool everyTrigger, AabbCollector& hits, std::vector<Pair>& cur) {
    auto looks = [&](const Collider::Impl& c) { return everyTrigger || Touched(c); };
    // Unless every trigger looks, only the touched ones do; the order found does not matter,
    // the overlaps are sorted by key.
    const auto& lookers = everyTrigger ? colliders : w.registry.touchedColliders;
    for (Collider::Impl* t : lookers) {
        if (t->role != Role::Trigger || !looks(*t)) continue;
        const btBroadphaseProxy* proxy = t->object->getBroadphaseHandle();
        if (!proxy) continue;
        hits.objects.clear();
        broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, hits);
        for (const btCollisionObject* o : hits.objects) {
            ForEachCollider(o, [&](Collider::Impl& other) {
                // Two triggers that both look meet in the pass of the one with the lower id.
                if (other.role == Role::Trigger && looks(other) && other.id < t->id) return;
                if (!PairAllowed(*t, other)) return;
                if (physics::Overlaps(Geom(*t), Geom(other))) cur.push_back(MakePair(*t, other));
            });
        }
    }
}

void TriggerTracker::MovedSolidsLook(AabbCollector& hits, std::vector<Pair>& cur) {
    for (Rigidbody::Impl* b : w.registry.touchedBodies)
        if (b->inWorld && !b->colliders.empty()) SolidLooks(b->body.get(), b->colliders, hits, cur);
    for (Collider::Impl* c : w.registry.touchedColliders)
        if (c->role == Role::Static)
            SolidLooks(c->object.get(), std::span<Collider::Impl* const>(&c, 1), hits, cur);
}

void TriggerTracker::SolidLooks(const btCollisionObject* self,
                                std::span<Collider::Impl* const> mine, AabbCollector& hits,
                                std::vector<Pair>& cur) {
    const btBroadphaseProxy* proxy = self->getBroadphaseHandle();
    if (!proxy) return;
    hits.objects.clear();
    broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, hits);
    for (const btCollisionObject* o : hits.objects) {
        if (!IsTriggerObject(o)) continue;
        auto* t = static_cast<Collider::Impl*>(o->getUserPointer());
        if (t->role != Role::Trigger || Touched(*t)) continue;
        for (Collider::Impl* m : mine)
            if (PairAllowed(*t, *m) && physics::Overlaps(Geom(*t), Geom(*m)))
                cur.push_back(MakePair(*t, *m));
    }
}

void TriggerTracker::SortAndSweep(std::vector<Pair>& cur, std::vector<Rigidbody::Impl*>& moved) {
    auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
    std::sort(cur.begin(), cur.end(), byKey);
    cur.erase(std::unique(cur.begin(), cur.end(),
                          [](const Pair& x, const Pair& y) { return x.key == y.key; }),
              cur.end());
    std::vector<Pair> found;
    std::sort(moved.begin(), moved.end(), ByRegistration);
    for (Rigidbody::Impl* b : moved) Sweep(*b, cur, found);
    if (!found.empty()) {
        cur.insert(cur.end(), found.begin(), found.end());
        std::sort(cur.begin(), cur.end(), byKey);
    }
}

void TriggerTracker::ApplyOverlaps(const std::vector<Pair>& cur) {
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

TriggerTracker::Pair* TriggerTracker::FindPair(std::uint64_t key) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                               [](const Pair& p, std::uint64_t k) { return p.key < k; });
    return it != pairs.end() && it->key == key ? &*it : nullptr;
}

void TriggerTracker::TellEnter(std::uint64_t key) {
    // Each side is told only while the overlap still stands: a handler may have ended it.
    for (unsigned side : {1u, 2u}) {
        Pair* p = FindPair(key);
        if (!p) return;
        // The bit is set before the call, so if the handler itself ends the overlap, this side
        // still gets the exit that matches its enter.
        p->told |= side;
        Collider* self = side == 1 ? p->a->owner : p->b->owner;
        Collider* other = side == 1 ? p->b->owner : p->a->owner;
        Notify(*self, *other, true);
    }
}

void TriggerTracker::TellExit(const Pair& p) {
    const ObjectRef<Collider> a(p.a->owner), b(p.b->owner);
    // A side hears of an exit only if it was told of the enter. Both references are checked again
    // for the second side, as the first handler may have destroyed a collider.
    if ((p.told & 1u) && a && b) Notify(*a, *b, false);
    if ((p.told & 2u) && a && b) Notify(*b, *a, false);
}

void TriggerTracker::Notify(Collider& self, Collider& other, bool enter) {
    GameObject& go = self.GetGameObject();
    const ObjectRef<Collider> otherRef(other);
    // Goes by index and reads the size anew each time, because a handler may add or remove
    // components and so invalidate iterators. A handler that throws is reported, and the remaining
    // components are still told.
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

std::vector<Collider*> TriggerTracker::Query(const vec3& center, float radius, LayerMask mask,
                                             bool includeTriggers, bool firstOnly) {
    if (!(radius >= 0) || !std::isfinite(radius))
        throw std::out_of_range("sphere radius must be a finite number >= 0");
    w.registry.Prepare();
    // Objects may have moved since the last stamp, so shapes cached before this query cannot be
    // used.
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
            // This return leaves only the visitor, so it skips the other colliders of the same
            // body; the break below ends the search. The one found is the first in broadphase
            // order, not the lowest id.
            if (firstOnly && !found.empty()) return;
            if (!(mask & LayerBit(c.layer))) return;
            if (!includeTriggers && c.IsTrigger()) return;
            if (physics::Overlaps(sphere, Geom(c))) found.push_back(&c);
        });
        if (firstOnly && !found.empty()) break;
    }
    // Sorting by id makes the result independent of broadphase order and brings duplicates
    // together for unique.
    std::sort(found.begin(), found.end(),
              [](const Collider::Impl* x, const Collider::Impl* y) { return x->id < y->id; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<Collider*> out;
    out.reserve(found.size());
    for (Collider::Impl* c : found) out.push_back(c->owner);
    return out;
}

}  // namespace engine
