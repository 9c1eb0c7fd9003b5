/*
 * Checks the physics queries on two levels. The first tests build a small scene and ask
 * CheckSphere and OverlapSphere what they find, covering layer masks, triggers, moved transforms,
 * switched-off colliders and bad radii. None of them runs a physics step, so the answers have to
 * come from the scene as it stands at the call. The OverlapTest cases skip the scene and hand
 * ShapeGeom values straight to Overlaps, placed on either side of contact.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "PhysicsFixture.h"
#include "engine/physics/Overlap.h"

namespace engine::test {
namespace {

// The three shapes differ in kind and layer and lie 10 apart along x, so a small query near one
// cannot pick up another.
class QueryTest : public PhysicsTest {
protected:
    void SetUp() override {
        Box("wall", {0, 0, 0}, {2, 2, 2}).SetLayer(3);         // solid, x in [-1, 1]
        Box("zone", {10, 0, 0}, {2, 2, 2}, true).SetLayer(5);  // trigger, x in [9, 11]
        GameObject& pole = scene.CreateObject("pole");
        pole.GetTransform().SetPosition({-10, 0, 0});
        auto& capsule = pole.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.5f);
        capsule.SetHeight(4);  // y in [-2, 2]
        pole.SetLayer(6);
    }
};

struct SphereCase {
    const char* name;
    vec3 center;
    float radius;
    LayerMask mask;
    bool includeTriggers;
    bool expected;
    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
    // raw bytes.
    friend void PrintTo(const SphereCase& c, std::ostream* os) { *os << c.name; }
};

class CheckSphereTest : public QueryTest, public ::testing::WithParamInterface<SphereCase> {};

TEST_P(CheckSphereTest, MatchesLayerMaskTriggersAndShape) {
    const SphereCase& c = GetParam();
    EXPECT_EQ(physics::CheckSphere(scene, c.center, c.radius, c.mask, c.includeTriggers),
              c.expected)
        << c.name;
}

// The corner cases need the true distance, not bounding boxes: from 1.75 the wall's edge is 0.75 x
// sqrt(2) = 1.06 away, beyond radius 1, and from 1.6 it is 0.85 away. The capsule's height
// includes its caps, so the upper cap is centred at y = 1.5: a sphere at 2.4 is 0.9 from it,
// within the summed radii of 1.0, and one at 2.6 is 1.1 away.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckSphereTest,
    ::testing::Values(
        SphereCase{"wall_all_layers", {1.9f, 0, 0}, 1.0f, AllLayers, true, true},
        SphereCase{"wall_just_clear", {2.01f, 0, 0}, 1.0f, AllLayers, true, false},
        SphereCase{"wall_corner_clear", {1.75f, 1.75f, 0}, 1.0f, AllLayers, true, false},
        SphereCase{"wall_corner_hit", {1.6f, 1.6f, 0}, 1.0f, AllLayers, true, true},
        SphereCase{"wall_own_layer", {0, 0, 0}, 0.1f, LayerBit(3), true, true},
        SphereCase{"wall_other_layer", {0, 0, 0}, 0.1f, LayerBit(5) | LayerBit(6), true, false},
        SphereCase{"zone_counts", {10, 0, 0}, 0.5f, LayerBit(5), true, true},
        SphereCase{"zone_ignored", {10, 0, 0}, 0.5f, LayerBit(5), false, false},
        SphereCase{"zone_mask_off", {10, 0, 0}, 0.5f, LayerBit(3), true, false},
        SphereCase{"capsule_cap", {-10, 2.4f, 0}, 0.5f, AllLayers, true, true},
        SphereCase{"capsule_above", {-10, 2.6f, 0}, 0.5f, AllLayers, true, false},
        SphereCase{"capsule_side", {-9.1f, 0, 0}, 0.5f, LayerBit(6), true, true},
        SphereCase{"empty_space", {5, 0, 0}, 2.0f, AllLayers, true, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(QueryTest, SeesTransformsMovedSinceTheLastStep) {
    GameObject& crate = Box("crate", {0, 10, 0}, {1, 1, 1});
    EXPECT_TRUE(physics::CheckSphere(scene, {0, 10, 0}, 0.1f));
    crate.GetTransform().SetPosition({0, 20, 0});
    EXPECT_FALSE(physics::CheckSphere(scene, {0, 10, 0}, 0.1f));
    EXPECT_TRUE(physics::CheckSphere(scene, {0, 20.6f, 0}, 0.2f));
    crate.GetTransform().SetEulerAngles({0, 0, 45});  // corner now reaches 0.707 up
    // The sphere's lowest point is 20.65, above the unturned top at 20.5, so only a query that
    // sees the rotation hits.
    EXPECT_TRUE(physics::CheckSphere(scene, {0, 20.75f, 0}, 0.1f));
}

TEST_F(QueryTest, OverlapSphereListsCollidersInRegistrationOrder) {
    GameObject& kin = Box("kin", {10, 1.5f, 0}, {1, 1, 1});
    Body(kin, true, false);
    // The centre lies on y = 1, where the zone's top face meets the bottom of kin, so both are
    // hit. The zone comes first because SetUp created it earlier.
    const auto hits = physics::OverlapSphere(scene, {10, 1, 0}, 0.5f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]->GetGameObject().Name(), "zone");
    EXPECT_EQ(hits[1]->GetGameObject().Name(), "kin");
    EXPECT_EQ(hits[1]->AttachedRigidbody(), kin.GetComponent<Rigidbody>());
}

TEST_F(QueryTest, InactiveAndDisabledCollidersAreNotFound) {
    GameObject& crate = Box("crate", {0, 10, 0}, {1, 1, 1});
    crate.SetActive(false);
    EXPECT_FALSE(physics::CheckSphere(scene, {0, 10, 0}, 0.1f));
    crate.SetActive(true);
    EXPECT_TRUE(physics::CheckSphere(scene, {0, 10, 0}, 0.1f));
    crate.GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(physics::CheckSphere(scene, {0, 10, 0}, 0.1f));
}

TEST_F(QueryTest, RadiusMustBeANonNegativeNumber) {
    EXPECT_THROW(physics::CheckSphere(scene, {0, 0, 0}, -1), std::out_of_range);
    // NaN makes every ordered comparison false, so a plain "radius < 0" check would let it
    // through.
    EXPECT_THROW(physics::CheckSphere(scene, {0, 0, 0}, NAN), std::out_of_range);
}

// --- exact shape tests ---------------------------------------------------------------------
physics::ShapeGeom BoxGeom(vec3 c, vec3 half, float yawDeg = 0, float rollDeg = 0) {
    // Takes half extents, unlike the fixture's Box, which takes full sizes. Angles are in degrees.
    physics::ShapeGeom g;
    g.kind = physics::ShapeGeom::Kind::Box;
    g.center = c;
    g.halfExtents = half;
    g.axes = glm::mat3_cast(EulerToQuat({0, yawDeg, rollDeg}));
    return g;
}
// halfSegment covers the core line without the caps, so the tip is halfSegment + r from the
// centre. The core runs along y until rolled; 90 degrees lays it along x.
physics::ShapeGeom CapsuleGeom(vec3 c, float r, float halfSegment, float rollDeg = 0) {
    physics::ShapeGeom g;
    g.kind = physics::ShapeGeom::Kind::Capsule;
    g.center = c;
    g.radius = r;
    g.halfSegment = halfSegment;
    g.axes = glm::mat3_cast(EulerToQuat({0, 0, rollDeg}));
    return g;
}

TEST(OverlapTest, RotatedBoxesUseEveryAxis) {
    const auto a = BoxGeom({0, 0, 0}, {1, 1, 1});
    // A box turned 45 degrees about y reaches sqrt(2) along x.
    EXPECT_TRUE(physics::Overlaps(a, BoxGeom({2.3f, 0, 0}, {1, 1, 1}, 45)));
    // The reaches along x add up to 1 + 1.414 = 2.414, between the 2.3 above and the 2.5 here.
    EXPECT_FALSE(physics::Overlaps(a, BoxGeom({2.5f, 0, 0}, {1, 1, 1}, 45)));
    // Both turned: separated only along the second box's diagonal face normal.
    EXPECT_FALSE(physics::Overlaps(BoxGeom({0, 0, 0}, {1, 1, 1}, 45),
                                   BoxGeom({2.0f, 2.0f, 0}, {1, 1, 1}, 0, 45)));
    // Along the (1, 1, 0) diagonal the reaches add up to 1.707 + 1 = 2.707. The centres above are
    // 2.83 apart on that axis, these only 1.84.
    EXPECT_TRUE(physics::Overlaps(BoxGeom({0, 0, 0}, {1, 1, 1}, 45),
                                  BoxGeom({1.6f, 1.0f, 0}, {1, 1, 1}, 0, 45)));
    // Faces that only touch do not overlap.
    EXPECT_FALSE(physics::Overlaps(a, BoxGeom({2, 0, 0}, {1, 1, 1})));
}

TEST(OverlapTest, CapsulesAgainstBoxesAndCapsules) {
    const auto box = BoxGeom({0, 0, 0}, {1, 1, 1});
    // A lying capsule above the box, its core 1.4 above the top face.
    EXPECT_FALSE(physics::Overlaps(CapsuleGeom({0, 2.4f, 0}, 0.3f, 2, 90), box));
    EXPECT_TRUE(physics::Overlaps(CapsuleGeom({0, 1.2f, 0}, 0.3f, 2, 90), box));
    // Tilted capsule whose far end dips into the box's corner region.
    EXPECT_TRUE(physics::Overlaps(CapsuleGeom({2.0f, 2.0f, 0}, 0.2f, 1.5f, -45), box));
    // The near core end is at about 1.69 on x and y, 0.98 from the box's edge and well beyond the
    // radius of 0.2.
    EXPECT_FALSE(physics::Overlaps(CapsuleGeom({2.4f, 2.4f, 0}, 0.2f, 1.0f, -45), box));
    // The cores cross at right angles, so their distance is just the z offset: 0.9 and then 1.1
    // against summed radii of 1.0.
    EXPECT_TRUE(
        physics::Overlaps(CapsuleGeom({0, 0, 0}, 0.5f, 1, 90), CapsuleGeom({0, 0, 0.9f}, 0.5f, 1)));
    EXPECT_FALSE(
        physics::Overlaps(CapsuleGeom({0, 0, 0}, 0.5f, 1, 90), CapsuleGeom({0, 0, 1.1f}, 0.5f, 1)));
}

}  // namespace
}  // namespace engine::test
