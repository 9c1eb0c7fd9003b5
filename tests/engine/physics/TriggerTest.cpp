#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

// A 1-deep zone across the road at z = 10, and a kinematic cart-like mover heading +z.
class TriggerTest : public PhysicsTest {
protected:
    GameObject* zone = nullptr;
    TriggerLog* zoneLog = nullptr;

    void SetUp() override {
        zone = &Box("zone", {0, 1.5f, 10}, {8, 4, 1}, true);
        zoneLog = &zone->AddComponent<TriggerLog>();
    }

    GameObject& Mover(vec3 pos, vec3 size, vec3 velocity, bool byFrame = true) {
        GameObject& go = Box("mover", pos, size);
        Body(go, true, false);
        if (byFrame)
            go.AddComponent<FrameMover>().velocity = velocity;
        else
            go.AddComponent<StepMover>().velocity = velocity;
        return go;
    }
};

TEST_F(TriggerTest, BothSidesAreToldOnceOfEnterAndExitWithTheOtherCollider) {
    GameObject& cart = Mover({0, 1, 0}, {2, 1, 3}, {0, 0, 12});
    auto& cartLog = cart.AddComponent<TriggerLog>();
    platform.RunSeconds(2.0f);  // from z = 0 to 24, through the zone

    ASSERT_EQ(zoneLog->entries.size(), 2u);
    EXPECT_TRUE(zoneLog->entries[0].enter);
    EXPECT_EQ(zoneLog->entries[0].other, cart.GetComponent<Collider>());
    EXPECT_FALSE(zoneLog->entries[1].enter);
    EXPECT_EQ(zoneLog->entries[1].other, cart.GetComponent<Collider>());
    ASSERT_EQ(cartLog.entries.size(), 2u);
    EXPECT_EQ(cartLog.entries[0].other, zone->GetComponent<Collider>());
    EXPECT_TRUE(cartLog.entries[0].enter);
    EXPECT_FALSE(cartLog.entries[1].enter);
    EXPECT_EQ(World().OverlapCount(), 0u);
}

TEST_F(TriggerTest, EnterHappensOnTheFirstStepThatOverlaps) {
    // The cart's front face reaches the zone's back face (z = 9.5) after 0.5 / 0.25 = 2 steps.
    GameObject& cart = Mover({0, 1, 8}, {2, 1, 2}, {0, 0, 12.5f}, false);
    (void)cart;
    // Front face at 9 + 0.25 per step: 9.25 after step 1, 9.5 (only touching) after step 2,
    // 9.75 after step 3. Step 3 runs while FixedStepCount() is still 2.
    bool entered = false;
    std::uint64_t enteredAt = 0;
    zoneLog->onEnter = [&](Collider&) {
        entered = true;
        enteredAt = scene.GetTime().FixedStepCount();
    };
    platform.RunUntil([&] { return entered; }, 100);
    EXPECT_EQ(enteredAt, 2u);
}

struct TunnelCase {
    const char* name;
    float frameTime;
    vec3 moverSize;
    friend void PrintTo(const TunnelCase& c, std::ostream* os) { *os << c.name; }
};

class TunnelTest : public TriggerTest, public ::testing::WithParamInterface<TunnelCase> {};

TEST_P(TunnelTest, ThinFastMoversNeverSkipAOneDeepZone) {
    const TunnelCase& c = GetParam();
    platform.SetFrameTime(c.frameTime);
    GameObject& cart = Mover({0, 1, 0}, c.moverSize, {0, 0, 12});
    auto& cartLog = cart.AddComponent<TriggerLog>();
    // To where 2.5 s of game time take it; a frame of game time is at most Time::MaxFrameDelta,
    // so at a low frame rate that is more than 2.5 s of frames.
    platform.RunUntil([&] { return cart.GetTransform().Position().z >= 30.0f - 1e-3f; }, 400);
    ASSERT_GT(cart.GetTransform().Position().z, 20.0f);
    EXPECT_EQ(zoneLog->enters, 1) << c.name;
    EXPECT_EQ(zoneLog->exits, 1) << c.name;
    EXPECT_EQ(cartLog.enters, 1) << c.name;
    EXPECT_EQ(cartLog.exits, 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Speeds, TunnelTest,
                         ::testing::Values(TunnelCase{"60fps_cart", 1.0f / 60, {4, 1, 6}},
                                           TunnelCase{"60fps_plate", 1.0f / 60, {4, 1, 0.05f}},
                                           TunnelCase{"10fps_plate", 0.1f, {4, 1, 0.05f}},
                                           TunnelCase{"4fps_plate", 0.25f, {4, 1, 0.05f}},
                                           TunnelCase{"2fps_cart", 0.5f, {4, 1, 0.5f}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TriggerTest, FastDynamicBodyIsSweptThroughAThinZone) {
    scene.Destroy(*zone);
    platform.Step();
    GameObject& thin = Box("thin", {0, 1.5f, 10}, {8, 4, 0.1f}, true);
    auto& log = thin.AddComponent<TriggerLog>();
    GameObject& bullet = Ball("bullet", {0, 1.5f, 0}, 0.05f);
    Rigidbody& rb = Body(bullet, false, false);
    rb.SetVelocity({0, 0, 40});  // 0.8 per step against 0.2 of zone and bullet
    platform.RunSeconds(1.0f);
    EXPECT_GT(bullet.GetTransform().Position().z, 30.0f);
    EXPECT_EQ(log.enters, 1);
    EXPECT_EQ(log.exits, 1);
}

TEST_F(TriggerTest, StaticCollidersDoNotTriggerEachOther) {
    Box("wall", {0, 1, 10}, {1, 1, 1});
    Ball("stone", {1, 1, 10}, 0.5f);
    platform.RunSeconds(0.5f);
    EXPECT_EQ(zoneLog->enters, 0);
}

TEST_F(TriggerTest, DestroyingTheMoverInsideTellsBothSidesItLeft) {
    GameObject& cart = Mover({0, 1, 10}, {2, 1, 2}, {0, 0, 0});
    TriggerLog::Tally cartTally;
    cart.AddComponent<TriggerLog>().tally = &cartTally;
    platform.Step(3);
    ASSERT_EQ(zoneLog->enters, 1);
    scene.Destroy(cart);
    platform.Step();
    EXPECT_EQ(zoneLog->exits, 1);
    EXPECT_EQ(cartTally.enters, 1);
    EXPECT_EQ(cartTally.exits, 1);
    EXPECT_EQ(World().OverlapCount(), 0u);
    platform.RunSeconds(0.5f);
    EXPECT_EQ(zoneLog->enters, 1);
    EXPECT_EQ(zoneLog->exits, 1);
}

TEST_F(TriggerTest, DestroyingTheZoneTellsTheMoverItLeft) {
    GameObject& cart = Mover({0, 1, 10}, {2, 1, 2}, {0, 0, 0});
    auto& cartLog = cart.AddComponent<TriggerLog>();
    platform.Step(3);
    ASSERT_EQ(cartLog.enters, 1);
    TriggerLog::Tally zoneTally;
    zoneLog->tally = &zoneTally;
    scene.Destroy(*zone);
    platform.Step();
    EXPECT_EQ(zoneTally.exits, 1);
    ASSERT_EQ(cartLog.exits, 1);
    EXPECT_EQ(cartLog.entries[1].otherName, "zone");
    platform.RunSeconds(0.5f);
    EXPECT_EQ(cartLog.enters, 1);
    EXPECT_EQ(World().OverlapCount(), 0u);
}

TEST_F(TriggerTest, DisablingAndEnablingWhileInsideLeavesAndEntersAgain) {
    GameObject& cart = Mover({0, 1, 10}, {2, 1, 2}, {0, 0, 0});
    platform.Step(3);
    ASSERT_EQ(zoneLog->enters, 1);
    cart.GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(zoneLog->exits, 1);  // at once, not at the next step
    platform.Step(3);
    EXPECT_EQ(zoneLog->enters, 1);
    cart.GetComponent<Collider>()->SetEnabled(true);
    platform.Step(3);
    EXPECT_EQ(zoneLog->enters, 2);
    cart.SetActive(false);
    EXPECT_EQ(zoneLog->exits, 2);
    zone->SetActive(false);
    cart.SetActive(true);
    platform.Step(3);
    EXPECT_EQ(zoneLog->enters, 2);
}

TEST_F(TriggerTest, HandlerThatDeactivatesTheOtherObjectEndsTheOverlapCleanly) {
    GameObject& cart = Mover({0, 1, 10}, {2, 1, 2}, {0, 0, 0});
    auto& cartLog = cart.AddComponent<TriggerLog>();
    zoneLog->onEnter = [&](Collider& other) { other.GetGameObject().SetActive(false); };
    platform.Step(3);
    // The zone heard the enter and then the exit; the cart was switched off before its turn.
    EXPECT_EQ(zoneLog->enters, 1);
    EXPECT_EQ(zoneLog->exits, 1);
    EXPECT_EQ(cartLog.enters, 0);
    EXPECT_EQ(cartLog.exits, 0);
    EXPECT_EQ(World().OverlapCount(), 0u);
}

TEST_F(TriggerTest, HandlerThatDestroysBothObjectsIsSafe) {
    for (int i = 0; i < 5; ++i) {
        GameObject& good = Ball("good", {static_cast<float>(i) - 2, 1, 10}, 0.3f);
        Body(good, true, false);
    }
    TriggerLog::Tally zoneTally;
    zoneLog->tally = &zoneTally;
    zoneLog->onEnter = [&](Collider& other) {
        scene.Destroy(other.GetGameObject());
        scene.Destroy(*zone);
    };
    platform.Step(3);
    EXPECT_EQ(zoneTally.enters, 5);
    EXPECT_EQ(zoneTally.exits, 5);
    EXPECT_EQ(World().ColliderCount(), 0u);
    EXPECT_EQ(World().OverlapCount(), 0u);
}

TEST_F(TriggerTest, TriggerOnAKinematicBodyMeetsAZoneOnce) {
    GameObject& good = Ball("held", {0, 1.5f, 5}, 0.25f, true);
    Body(good, true, false);
    good.AddComponent<StepMover>().velocity = {0, 0, 5};
    auto& goodLog = good.AddComponent<TriggerLog>();
    platform.RunSeconds(2.5f);
    EXPECT_EQ(zoneLog->enters, 1);
    EXPECT_EQ(zoneLog->exits, 1);
    EXPECT_EQ(goodLog.enters, 1);
    EXPECT_EQ(goodLog.exits, 1);
}

TEST_F(TriggerTest, ZonesIgnoreLayersThatDoNotCollideWithThem) {
    zone->SetLayer(3);
    GameObject& cart = Mover({0, 1, 10}, {2, 1, 2}, {0, 0, 0});
    cart.SetLayer(4);
    physics::SetLayerCollision(scene, 3, 4, false);
    platform.Step(3);
    EXPECT_EQ(zoneLog->enters, 0);
    physics::SetLayerCollision(scene, 3, 4, true);
    platform.Step(3);
    EXPECT_EQ(zoneLog->enters, 1);
    cart.SetLayer(5);  // a layer that ignores the zone ends the overlap
    physics::SetLayerCollision(scene, 3, 5, false);
    platform.Step(3);
    EXPECT_EQ(zoneLog->exits, 1);
}

TEST_F(TriggerTest, CompoundBodyReportsEachColliderThatEnters) {
    GameObject& cart = scene.CreateObject("cart");
    cart.GetTransform().SetPosition({0, 1, 0});
    Body(cart, true, false);
    cart.AddComponent<FrameMover>().velocity = {0, 0, 12};
    Box("front", {0, 1, 1.5f}, {2, 1, 0.5f}, false, &cart.GetTransform());
    Box("back", {0, 1, -1.5f}, {2, 1, 0.5f}, false, &cart.GetTransform());
    platform.RunSeconds(2.0f);
    ASSERT_EQ(zoneLog->entries.size(), 4u);
    EXPECT_EQ(zoneLog->entries[0].otherName, "front");
    EXPECT_TRUE(zoneLog->entries[0].enter);
    EXPECT_EQ(zoneLog->entries[0].other->AttachedRigidbody(), cart.GetComponent<Rigidbody>());
    EXPECT_EQ(zoneLog->enters, 2);
    EXPECT_EQ(zoneLog->exits, 2);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// Overlaps are judged only around what moved. With few movers the still zones keep their
// overlaps as they were; with more movers than still zones every zone looks around itself. Either
// way: a still body resting in a still zone stays in it (no exit while both stand still), a mover
// passing a row of still zones enters and leaves each once, and a zone moved onto a still body
// tells it of the enter.
class StillAndMovingTest : public PhysicsTest, public ::testing::WithParamInterface<int> {};

TEST_P(StillAndMovingTest, StillOverlapsStandAndMoversMeetStillZones) {
    const int movers = GetParam();
    std::vector<TriggerLog*> zones;
    for (int i = 0; i < 4; ++i) {
        GameObject& z =
            Box("still zone", {0, 1.5f, 10.0f + 10.0f * static_cast<float>(i)}, {8, 4, 1}, true);
        zones.push_back(&z.AddComponent<TriggerLog>());
    }
    // A held good: a kinematic body with a trigger collider, standing inside the first zone.
    GameObject& resting = Box("resting", {3, 1, 10}, {0.5f, 0.5f, 0.5f}, true);
    Body(resting, true, false);
    auto& restingLog = resting.AddComponent<TriggerLog>();
    std::vector<TriggerLog*> moverLogs;
    for (int i = 0; i < movers; ++i) {
        GameObject& m = Box("mover", {-3.0f + 0.12f * static_cast<float>(i), 1, 0}, {0.1f, 1, 1});
        Body(m, true, false);
        m.AddComponent<StepMover>().velocity = {0, 0, 12};
        moverLogs.push_back(&m.AddComponent<TriggerLog>());
    }
    platform.RunSeconds(5.0f);  // the movers pass all four zones
    EXPECT_EQ(restingLog.enters, 1);
    EXPECT_EQ(restingLog.exits, 0) << "a still overlap ended while other things moved";
    for (TriggerLog* log : moverLogs) {
        EXPECT_EQ(log->enters, 4);
        EXPECT_EQ(log->exits, 4);
    }
    EXPECT_EQ(zones[0]->enters, movers + 1);
    EXPECT_EQ(zones[3]->enters, movers);

    // A still zone moved onto the still good, then away.
    zones[3]->GetTransform().SetPosition({3, 1.5f, 10});
    platform.Step(3);
    EXPECT_EQ(restingLog.enters, 2);
    zones[3]->GetTransform().SetPosition({3, 1.5f, 200});
    platform.Step(3);
    EXPECT_EQ(restingLog.exits, 1);
}

INSTANTIATE_TEST_SUITE_P(Movers, StillAndMovingTest, ::testing::Values(1, 12));

}  // namespace
}  // namespace engine::test
