#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "PhysicsFixture.h"

// The physics world looks only at what moved or changed since its last step: a change made to
// something that has stood idle for seconds must still reach Bullet at the next step or query.

namespace engine::test {
namespace {

class IdleChangeTest;

struct IdleChange {
    const char* name;
    // Builds the scene; everything then stands idle for three seconds.
    std::function<void(IdleChangeTest&)> build;
    std::function<void(Scene&)> change;
    // Checked one second after the change.
    std::function<void(Scene&)> check;
};

GameObject& Find(Scene& scene, const std::string& name) {
    for (const auto& o : scene.Objects())
        if (o->Name() == name) return *o;
    throw std::runtime_error("no object " + name);
}

float HeightOf(Scene& scene, const std::string& name) {
    return Find(scene, name).GetTransform().Position().y;
}

void PrintTo(const IdleChange& c, std::ostream* os) {
    *os << c.name;
}

class IdleChangeTest : public PhysicsTest, public ::testing::WithParamInterface<IdleChange> {
public:
    using PhysicsTest::Ball;
    using PhysicsTest::Body;
    using PhysicsTest::Box;
    using PhysicsTest::Ground;
    Scene& GetScene() { return scene; }
};

TEST_P(IdleChangeTest, ReachesTheWorldAtTheNextStep) {
    GetParam().build(*this);
    platform.RunSeconds(3.0f);
    GetParam().change(scene);
    platform.RunSeconds(1.0f);
    GetParam().check(scene);
}

// A 1 x 1 x 1 crate on a shelf 4 above the ground, and a crate one level down its hierarchy.
void Shelf(IdleChangeTest& test) {
    GameObject& root = test.GetScene().CreateObject("root");
    GameObject& mid = test.GetScene().CreateObject("mid", &root.GetTransform());
    test.Box("crate", {0, 4, 0}, {1, 1, 1}, false, &mid.GetTransform());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdleChangeTest,
    ::testing::Values(
        IdleChange{"AGrandparentMovesAStaticCollider", Shelf,
                   [](Scene& s) {
                       Find(s, "root").GetTransform().SetPosition({10, 0, 0});
                   },
                   [](Scene& s) {
                       EXPECT_TRUE(physics::CheckSphere(s, {10, 4, 0}, 0.1f));
                       EXPECT_FALSE(physics::CheckSphere(s, {0, 4, 0}, 0.1f));
                   }},
        IdleChange{"AParentsScaleGrowsAStaticCollider", Shelf,
                   [](Scene& s) {
                       Find(s, "mid").GetTransform().SetLocalScale({3, 1, 1});
                   },
                   [](Scene& s) {
                       EXPECT_TRUE(physics::CheckSphere(s, {1.4f, 4, 0}, 0.05f));
                   }},
        IdleChange{"AColliderGrows", Shelf,
                   [](Scene& s) {
                       Find(s, "crate").GetComponent<BoxCollider>()->SetSize({3, 1, 1});
                   },
                   [](Scene& s) {
                       EXPECT_TRUE(physics::CheckSphere(s, {1.4f, 4, 0}, 0.05f));
                   }},
        IdleChange{"ABodyAddedAboveIdleCollidersTakesThemAlong",
                   [](IdleChangeTest& test) {
                       test.Ground();
                       Shelf(test);
                   },
                   [](Scene& s) { IdleChangeTest::Body(Find(s, "root"), false); },
                   // The crate falls with its new body and lies on the ground.
                   [](Scene& s) { EXPECT_NEAR(HeightOf(s, "crate"), 0.5f, 0.05f); }},
        IdleChange{"AColliderTurnedIntoATriggerIsOneForQueries", Shelf,
                   [](Scene& s) { Find(s, "crate").GetComponent<Collider>()->SetTrigger(true); },
                   [](Scene& s) {
                       EXPECT_FALSE(physics::CheckSphere(s, {0, 4, 0}, 0.1f, AllLayers, false));
                       EXPECT_TRUE(physics::CheckSphere(s, {0, 4, 0}, 0.1f, AllLayers, true));
                   }},
        IdleChange{"ABodyMovedToALayerTheGroundIgnoresFallsThrough",
                   [](IdleChangeTest& test) {
                       Scene& s = test.GetScene();
                       test.Ground().SetLayer(8);
                       IdleChangeTest::Body(test.Ball("ball", {0, 0.5f, 0}, 0.5f), false);
                       physics::SetLayerCollision(s, 8, 9, false);
                   },
                   [](Scene& s) { Find(s, "ball").SetLayer(9); },
                   [](Scene& s) { EXPECT_LT(HeightOf(s, "ball"), -1.0f); }}),
    [](const auto& param) { return std::string(param.param.name); });

// A trigger zone 4 x 0.6 x 4 from y = 3.2 to 3.8, and what happened in it.
void Zone(IdleChangeTest& test) {
    test.Box("zone", {0, 3.5f, 0}, {4, 0.6f, 4}, true).AddComponent<TriggerLog>();
}

const TriggerLog& ZoneLog(Scene& s) {
    return *Find(s, "zone").GetComponent<TriggerLog>();
}

// A kinematic body that has stood still from the start is out of the steps until something
// moves it.
INSTANTIATE_TEST_SUITE_P(
    Resting, IdleChangeTest,
    ::testing::Values(
        IdleChange{"AKinematicBodyMovedIntoAZoneEntersIt",
                   [](IdleChangeTest& test) {
                       Zone(test);
                       IdleChangeTest::Body(test.Box("tag", {0, 2, 0}, {0.5f, 0.5f, 0.5f}), true);
                   },
                   [](Scene& s) {
                       Find(s, "tag").GetTransform().SetPosition({0, 3.5f, 0});
                   },
                   [](Scene& s) {
                       ASSERT_EQ(ZoneLog(s).enters, 1);
                       EXPECT_EQ(ZoneLog(s).entries[0].otherName, "tag");
                   }},
        // A crate held until it is thrown up carries its kinematic tag up through the zone and
        // back: the crate's write-back moves the tag in the middle of a step.
        IdleChange{"AKinematicBodyCarriedByAThrownBodyPassesThroughAZone",
                   [](IdleChangeTest& test) {
                       test.Ground();
                       Zone(test);
                       GameObject& crate = test.Box("crate", {0, 0.5f, 0}, {1, 1, 1});
                       IdleChangeTest::Body(crate, true);
                       IdleChangeTest::Body(test.Box("tag", {0, 2.5f, 0}, {0.5f, 0.5f, 0.5f}, false,
                                                     &crate.GetTransform()),
                                            true);
                   },
                   [](Scene& s) {
                       auto* crate = Find(s, "crate").GetComponent<Rigidbody>();
                       crate->SetKinematic(false);
                       crate->SetVelocity({0, 4, 0});
                   },
                   [](Scene& s) {
                       const auto& log = ZoneLog(s).entries;
                       ASSERT_EQ(log.size(), 2u);
                       EXPECT_TRUE(log[0].enter && log[0].otherName == "tag");
                       EXPECT_TRUE(!log[1].enter && log[1].otherName == "tag");
                       EXPECT_NEAR(HeightOf(s, "tag"), 2.5f, 0.05f);  // landed again
                   }}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace engine::test
