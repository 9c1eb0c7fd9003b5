/*
 * Checks how parent and child transforms combine into world placement, and when a transform
 * reports that it has moved. Each test builds its own scene and reads results back through the
 * public getters, so no state passes between tests. The early tests compare with hand-worked
 * vectors within a tolerance. The last one runs a table of moves against a four-object hierarchy
 * and compares version numbers and matrices exactly.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Scene.h"

using namespace engine;

namespace {
// The tolerance is absolute and applies to x, y and z separately. A miss is reported from inside
// this helper, so the two printed vectors are what tell one call from another.
void ExpectNear(const vec3& a, const vec3& b, float eps = 1e-4f) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, eps)))
        << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << "," << b.z;
}
}  // namespace

TEST(Transform, ChildFollowsParentPlacement) {
    Scene scene;
    Transform& p = scene.CreateObject("p").GetTransform();
    Transform& c = scene.CreateObject("c", &p).GetTransform();
    c.SetLocalPosition({0, 0, 2});
    p.SetPosition({1, 0, 0});
    // The child's offset (0,0,2) turns into (2,0,0), and adding the parent's (1,0,0) gives 3.
    p.SetEulerAngles({0, 90, 0});  // +z turns to +x
    ExpectNear(c.Position(), {3, 0, 0});
    ExpectNear(c.Forward(), {1, 0, 0});
    // Scale stretches the child's offset from 2 to 4 but not the parent's own position: 1 + 4 = 5.
    p.SetLocalScale({2, 2, 2});
    ExpectNear(c.Position(), {5, 0, 0});
    ExpectNear(c.LossyScale(), {2, 2, 2});
}

TEST(Transform, SetParentKeepsWorldPlacementOrLocal) {
    Scene scene;
    Transform& p = scene.CreateObject("p").GetTransform();
    p.SetPosition({10, 0, 0});
    Transform& a = scene.CreateObject("a").GetTransform();
    a.SetPosition({1, 2, 3});
    // Keeping the world placement means solving for a new local one: 1 - 10 = -9 on x.
    a.SetParent(&p, true);
    ExpectNear(a.Position(), {1, 2, 3});
    ExpectNear(a.LocalPosition(), {-9, 2, 3});
    Transform& b = scene.CreateObject("b").GetTransform();
    b.SetPosition({1, 2, 3});
    // Here the local x of 1 is kept and now counts from the parent: 10 + 1 = 11.
    b.SetParent(&p, false);
    ExpectNear(b.Position(), {11, 2, 3});
    // The default must keep the world placement; keeping the local one would leave x at -9.
    a.SetParent(nullptr);
    ExpectNear(a.Position(), {1, 2, 3});
}

TEST(Transform, TranslateAlongOwnAxesAndUpVector) {
    Scene scene;
    Transform& t = scene.CreateObject("t").GetTransform();
    t.SetEulerAngles({0, -90, 0});
    // With no space given the step follows the object's own axes, and a yaw of -90 points its +z
    // along world -x.
    t.Translate({0, 0, 1});
    ExpectNear(t.Position(), {-1, 0, 0});
    t.Translate({0, 0, 1}, Space::World);
    ExpectNear(t.Position(), {-1, 0, 1});
    ExpectNear(t.Up(), {0, 1, 0});
    t.SetEulerAngles({0, 0, 90});
    ExpectNear(t.Up(), {-1, 0, 0});
}

TEST(Transform, EulerAnglesRoundTrip) {
    const vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 5, 45}, {45, 180, 10}};
    for (const vec3& e : cases) {
        const quat q = EulerToQuat(e);
        // Rotations are compared rather than angles, since different Euler triples can describe
        // the same turn.
        const quat back = EulerToQuat(QuatToEuler(q));
        // q and -q are the same rotation, so a dot product of -1 is as good as 1.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Transform, ParentCycleIsRejected) {
    Scene scene;
    Transform& a = scene.CreateObject("a").GetTransform();
    Transform& b = scene.CreateObject("b", &a).GetTransform();
    EXPECT_THROW(a.SetParent(&b), std::invalid_argument);
}

TEST(Transform, DestroyedChildLeavesParentList) {
    Scene scene;
    Transform& p = scene.CreateObject("p").GetTransform();
    GameObject& c = scene.CreateObject("c", &p);
    scene.Destroy(c);
    // The child count is read only after a frame, so removal need not happen inside Destroy
    // itself.
    scene.Frame(0.016f);
    EXPECT_EQ(p.ChildCount(), 0u);
}

// A watcher that reads the world matrix and its WorldVersion skips the transform while the
// version stands; each way of moving it must change the version, however many moves come
// between two reads and whether or not a parent was read in between.
TEST(Transform, WorldVersionChangesWithEveryWorldMove) {
    struct Case {
        const char* what;
        void (*move)(Transform& grand, Transform& parent, Transform& self, Transform& other);
        // Even then the version must change; only the matrix comparison is skipped.
        bool sameWorld = false;  // the move keeps the world placement
    };
    const Case cases[] = {
        {"own position",
         [](Transform&, Transform&, Transform& s, Transform&) {
             s.SetLocalPosition({0, 1, 0});
         }},
        {"own rotation",
         [](Transform&, Transform&, Transform& s, Transform&) {
             s.SetEulerAngles({0, 30, 0});
         }},
        {"own scale",
         [](Transform&, Transform&, Transform& s, Transform&) {
             s.SetLocalScale({2, 1, 1});
         }},
        {"parent moved",
         [](Transform&, Transform& p, Transform&, Transform&) {
             p.SetPosition({0, 0, 5});
         }},
        {"grandparent turned",
         [](Transform& g, Transform&, Transform&, Transform&) {
             g.SetEulerAngles({0, 90, 0});
         }},
        {"parent moved twice, read between",
         [](Transform&, Transform& p, Transform&, Transform&) {
             // The child is not read between these two moves, only its parent is.
             p.SetPosition({0, 0, 5});
             (void)p.LocalToWorldMatrix();
             p.SetPosition({0, 0, 6});
         }},
        {"grandparent moved while the parent was dirty",
         [](Transform& g, Transform& p, Transform&, Transform&) {
             p.SetPosition({0, 0, 5});
             g.SetPosition({3, 0, 0});
         }},
        {"re-parented, world kept",
         [](Transform&, Transform&, Transform& s, Transform& o) { s.SetParent(&o, true); }, true},
        {"re-parented, local kept",
         [](Transform&, Transform&, Transform& s, Transform& o) { s.SetParent(&o, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        Transform& g = scene.CreateObject("g").GetTransform();
        Transform& p = scene.CreateObject("p", &g).GetTransform();
        Transform& s = scene.CreateObject("s", &p).GetTransform();
        Transform& o = scene.CreateObject("o").GetTransform();
        // Away from the origin, so that re-parenting with the local placement kept really moves s,
        // from (0,0,1) to (7,0,1).
        o.SetPosition({7, 0, 0});
        s.SetLocalPosition({0, 0, 1});
        const glm::mat4 seen = s.LocalToWorldMatrix();
        const std::uint64_t version = s.WorldVersion();
        (void)s.LocalToWorldMatrix();
        (void)o.LocalToWorldMatrix();
        EXPECT_EQ(s.WorldVersion(), version) << "reading is not a move";
        c.move(g, p, s, o);
        // The number only has to differ; nothing here asks it to grow.
        EXPECT_NE(s.WorldVersion(), version);
        if (!c.sameWorld) {
            // Proves that the case really moved the object, so the version check above is not met
            // by a move without effect.
            EXPECT_NE(s.LocalToWorldMatrix(), seen);
        }
    }
}
