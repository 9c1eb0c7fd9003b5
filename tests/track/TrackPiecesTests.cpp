#include <gtest/gtest.h>

#include <algorithm>

#include "../player/PlayerFixture.h"
#include "TrackSupport.h"
#include "cargo/ItemTransmitter.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "track/Cash.h"
#include "track/Fliper.h"
#include "track/Jumper.h"
#include "track/Knock.h"
#include "track/Obstacle.h"
#include "track/SpeedBooster.h"
#include "track/TextureChanger.h"

using namespace engine;
using playertest::PlayerFixture;

namespace {

struct Track : PlayerFixture {
    int crashed = 0, boosted = 0;
    std::vector<int> cash;
    std::vector<int> lost;

    void SetUp() override {
        Spawn({0, 0, 0});
        Cart().Crashed.Add([this] { ++crashed; });
        Cart().SpeedBoosted.Add([this] { ++boosted; });
        Cart().CashCollected.Add([this](int c) { cash.push_back(c); });
        Cart().ItemLost.Add([this](int price) { lost.push_back(price); });
    }
    /// Goods of these prices jump into the cart, earliest first, and settle there.
    void Load(const std::vector<int>& prices) {
        tracktest::Pile pile;
        ItemTransmitter transmitter;
        for (int price : prices)
            transmitter.TransmittingItem(SpawnGood({3, 1, 0}, price), pile, Cart());
        platform.RunSeconds(0.6f);
    }
    /// A trigger box across the road at `z`.
    template <class T>
    T& Piece(const char* name, float z) {
        GameObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition({0, 0.5f, z});
        auto& box = o.AddComponent<BoxCollider>();
        box.SetTrigger(true);
        box.SetSize({8, 1, 0.5f});
        return o.AddComponent<T>();
    }
    /// Carries the character along +z through everything up to `z`, 0.2 a physics step.
    void RunTo(float z) {
        Transform& t = player->GetTransform();
        while (t.Position().z < z) {
            t.SetPosition(t.Position() + vec3(0, 0, 0.2f));
            platform.Step();
        }
        platform.Step(2);
    }
    /// Back along the road over the pieces (high above them), then down onto the road.
    void BackTo(float z) {
        Transform& t = player->GetTransform();
        for (vec3 p : {vec3(0, 5, t.Position().z), vec3(0, 5, z), vec3(0, 0, z)}) {
            t.SetPosition(p);
            platform.Step(2);
        }
    }
};

}  // namespace

TEST_F(Track, AnObstacleHitsOnceAndAnEmptyCartIsWreckedEvenByNoDamage) {
    Obstacle& obstacle = Piece<Obstacle>("Obstacle", 10);
    obstacle.SetDamage(0);
    RunTo(14);
    EXPECT_TRUE(obstacle.IsCollision());
    EXPECT_EQ(crashed, 1);
    BackTo(5);
    RunTo(14);
    EXPECT_EQ(crashed, 1);  // spent
}

TEST_F(Track, AnObstacleKnocksOutItsDamageInGoodsEarliestFirst) {
    Load({1, 2, 3, 4});
    ASSERT_EQ(Cart().Count(), 4u);
    struct Hit {
        float z;
        int damage;
        std::vector<int> lostSoFar;
        std::size_t left;
        int crashedSoFar;
    };
    const Hit hits[] = {
        {10, 0, {}, 4, 0},            // no damage: nothing lost, yet the obstacle is spent
        {20, 2, {1, 2}, 2, 0},        // two goods, the earliest ones
        {30, 5, {1, 2, 3, 4}, 0, 0},  // more damage than goods: the cart empties, not wrecked
        {40, 0, {1, 2, 3, 4}, 0, 1},  // now empty: wrecked
    };
    for (const Hit& h : hits) {
        SCOPED_TRACE(h.z);
        Obstacle& obstacle = Piece<Obstacle>("Obstacle", h.z);
        obstacle.SetDamage(h.damage);
        RunTo(h.z + 4);
        EXPECT_TRUE(obstacle.IsCollision());
        EXPECT_EQ(lost, h.lostSoFar);
        EXPECT_EQ(Cart().Count(), h.left);
        EXPECT_EQ(crashed, h.crashedSoFar);
    }
}

TEST_F(Track, AHitSoundsOneClankAndOneLossHoweverManyGoodsItKnocksOut) {
    Load({1, 2, 3, 4, 5, 6, 7, 8, 9});
    struct Hit {
        float z;
        int damage;
        std::size_t lost;  // "lost" clips of this hit
    };
    const Hit hits[] = {{10, 0, 0}, {20, 1, 1}, {30, 2, 1}, {40, 3, 1}};
    for (const Hit& h : hits) {
        SCOPED_TRACE(h.damage);
        const std::size_t lostBefore = Played("lost"), hitBefore = Played("hit");
        Piece<Obstacle>("Obstacle", h.z).SetDamage(h.damage);
        RunTo(h.z + 4);
        EXPECT_EQ(Played("hit") - hitBefore, 1u);
        EXPECT_EQ(Played("lost") - lostBefore, h.lost);
    }
    EXPECT_EQ(lost.size(), 6u);  // every good knocked out still counts
}

TEST_F(Track, ARampThrowsTheCharacterUpWithASound) {
    Piece<Jumper>("Ramp", 10);
    RunTo(9);
    EXPECT_EQ(Played("ramp"), 0u);
    RunTo(11);
    EXPECT_EQ(Played("ramp"), 1u);
}

TEST_F(Track, AHitThrowsTheBarrierJoltsTheCartsModelAndShakesTheViewOnly) {
    Load({1, 2, 3});
    Obstacle& obstacle = Piece<Obstacle>("Obstacle", 10);
    obstacle.SetDamage(1);
    GameObject& barrier = scene.CreateObject("Barrier look", &obstacle.GetTransform());
    obstacle.SetLook(&barrier.GetTransform());
    auto& eye = scene.CreateObject("Camera").AddComponent<Camera>();
    // The cart's intact model, set on the cart as the player template sets it.
    GameObject& model = scene.CreateObject("Cart look", &Cart().GetTransform());
    Cart().SetBodyCart(&model);
    Transform* look = &model.GetTransform();
    const vec3 lookRest = look->LocalPosition();
    const vec3 cartRest = Cart().GetTransform().LocalPosition();
    const glm::mat4 viewRest = eye.ViewMatrix();

    // Up to the barrier, then a few frames into the hit.
    Transform& t = player->GetTransform();
    while (!obstacle.IsCollision() && t.Position().z < 14) {
        t.SetPosition(t.Position() + vec3(0, 0, 0.2f));
        platform.Step();
    }
    ASSERT_TRUE(obstacle.IsCollision());
    platform.Step(4);
    EXPECT_EQ(lost, std::vector<int>{1});  // the rules of a hit stand
    EXPECT_NE(look->LocalPosition(), lookRest);
    EXPECT_NE(eye.ViewMatrix(), viewRest);
    // The cart itself, whose colliders the goods ride on, has not moved with its model.
    EXPECT_EQ(Cart().GetTransform().LocalPosition(), cartRest);

    platform.RunSeconds(1.0f);
    EXPECT_LT(glm::distance(look->LocalPosition(), lookRest), 1e-4f);
    EXPECT_GT(std::abs(glm::dot(look->LocalRotation(), quat(1, 0, 0, 0))), 0.9999f);
    EXPECT_EQ(eye.ViewMatrix(), viewRest);
    // The barrier's model lies ahead, tipped over; its trigger stayed.
    EXPECT_GT(barrier.GetTransform().LocalPosition().z, 3.0f);
    EXPECT_LT(std::abs(glm::dot(barrier.GetTransform().LocalRotation(), quat(1, 0, 0, 0))), 0.9f);
    EXPECT_EQ(obstacle.GetTransform().Position().z, 10);
}

TEST(KnockTest, AJoltDuringAJoltStartsFromRestAndEndsThere) {
    Scene scene;
    HeadlessPlatform platform{scene};
    GameObject& o = scene.CreateObject("Look");
    o.GetTransform().SetLocalPosition({1, 2, 3});
    Knock& knock = o.AddComponent<Knock>();
    knock.Jolt({-9, 0, 6}, 0.2f);
    platform.Step(5);
    ASSERT_TRUE(knock.IsJolting());
    knock.Jolt({-9, 0, -6}, 0.2f);  // hit again while still tilted
    platform.RunSeconds(1.0f);
    EXPECT_FALSE(knock.IsJolting());
    EXPECT_LT(glm::distance(o.GetTransform().LocalPosition(), vec3(1, 2, 3)), 1e-4f);
    EXPECT_GT(std::abs(glm::dot(o.GetTransform().LocalRotation(), quat(1, 0, 0, 0))), 0.9999f);
}

TEST_F(Track, AColliderWithoutACartLeavesTheObstacleArmed) {
    Obstacle& obstacle = Piece<Obstacle>("Obstacle", 10);
    GameObject& ball = scene.CreateObject("ball");
    ball.GetTransform().SetPosition({0, 0.5f, 10});
    auto& body = ball.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    ball.AddComponent<SphereCollider>();
    platform.Step(3);
    EXPECT_FALSE(obstacle.IsCollision());
    RunTo(14);
    EXPECT_TRUE(obstacle.IsCollision());
}

TEST_F(Track, CashIsWorthOneAndGoesAway) {
    Piece<Cash>("Cash A", 8);
    Piece<Cash>("Cash B", 12);
    RunTo(16);
    EXPECT_EQ(cash, (std::vector<int>{1, 1}));
    for (auto& o : scene.Objects()) EXPECT_TRUE(o->Name() != "Cash A" && o->Name() != "Cash B");
}

TEST_F(Track, EveryEntryIntoABoosterBoostsAgain) {
    Piece<SpeedBooster>("Booster", 10);
    RunTo(14);
    EXPECT_EQ(boosted, 1);
    BackTo(5);
    RunTo(14);
    EXPECT_EQ(boosted, 2);
    EXPECT_TRUE(boost.IsShown());
}

TEST_F(Track, TheRampThrowsTheCharacterAlongAnArcToElevenAndTwentyTwoOn) {
    for (float y0 : {0.0f, 2.0f}) {
        SCOPED_TRACE(y0);
        Jumper& ramp = Piece<Jumper>("Ramp", 10);
        ramp.GetTransform().SetPosition({0, y0 + 0.5f, 10});
        player->GetTransform().SetPosition({0, y0, 9.5f});
        float peak = -100, peakZ = 0;
        vec3 enter{};
        bool inJump = false;
        int frames = 0, landedAt = -1;
        vec3 early{}, late{};  // at curve times 0.1 and 0.6
        for (int i = 0; i < 200; ++i) {
            const vec3 before = player->GetTransform().Position();
            platform.Step();
            const vec3 p = player->GetTransform().Position();
            if (!inJump && p.y != before.y) {
                inJump = true;
                enter = before;
            }
            if (inJump && landedAt < 0) ++frames;
            if (inJump && frames == 5) early = p;
            if (inJump && frames == 30) late = p;
            if (inJump && landedAt < 0 && std::abs(p.z - (enter.z + 22)) < 1e-3f) landedAt = i;
            if (p.y > peak) {
                peak = p.y;
                peakZ = p.z;
            }
            // Steer during the flight: the landing x follows.
            if (i == 20) player->GetTransform().SetPosition(p + vec3(1.5f, 0, 0));
        }
        const vec3 land = player->GetTransform().Position();
        EXPECT_TRUE(inJump);
        EXPECT_NEAR(peak, 11, 0.02f);
        EXPECT_NEAR(peakZ - enter.z, 11, 0.3f);  // the top half-way
        EXPECT_NEAR(land.y, y0, 1e-4f);
        EXPECT_NEAR(land.z, enter.z + 22, 1e-3f);
        EXPECT_NEAR(land.x, 1.5f, 1e-4f);
        EXPECT_NEAR(frames, 50, 2);  // physics-step time per frame
        // Ease-in-out both ways, flat at the top: 3u^2 - 2u^3 of each half for the height, of
        // the whole jump for the distance.
        EXPECT_NEAR(early.y, y0 + (11 - y0) * 0.104f, 2e-3f);
        EXPECT_NEAR(early.z - enter.z, 22 * 0.028f, 2e-3f);
        EXPECT_NEAR(late.y, 11 - (11 - y0) * 0.104f, 2e-3f);
        EXPECT_NEAR(late.z - enter.z, 22 * 0.648f, 2e-3f);
        scene.Destroy(ramp.GetGameObject());
        platform.Step();
    }
}

TEST_F(Track, ASecondRampEnteredInFlightStartsAJumpOfItsOwnThatHasTheLastWord) {
    Piece<Jumper>("Ramp A", 10);
    // A tall second volume 4 further on, which the character meets on the way up.
    Jumper& second = Piece<Jumper>("Ramp B", 14);
    second.GetTransform().SetPosition({0, 10, 14});
    second.GetGameObject().GetComponent<BoxCollider>()->SetSize({8, 20, 0.5f});
    player->GetTransform().SetPosition({0, 0, 9.5f});
    vec3 atSecond{};
    for (int i = 0; i < 200; ++i) {
        const vec3 before = player->GetTransform().Position();
        platform.Step();
        if (atSecond.z == 0 && before.z > 13.2f) atSecond = before;
    }
    ASSERT_GT(atSecond.y, 1.0f);
    // Both jumps set the position every frame; the one started last is applied last, so the
    // character ends where that one lands: 22 on from about where it met the second volume, at
    // the height it had there.
    const vec3 end = player->GetTransform().Position();
    EXPECT_GT(end.z, 9.5f + 22 + 2);
    EXPECT_NEAR(end.z, atSecond.z + 22, 1.0f);
    EXPECT_NEAR(end.y, atSecond.y, 1.5f);
}

TEST(TextureChanger, CyclesItsFramesOneEveryIntervalFromOneIntervalAfterTheStart) {
    Scene scene;
    HeadlessPlatform platform(scene, 0.05f);
    GameObject& ramp = scene.CreateObject("ramp");
    auto& renderer = ramp.AddComponent<MeshRenderer>();
    auto& changer = scene.CreateObject("changer").AddComponent<TextureChanger>();
    changer.SetRamp(&ramp);
    changer.SetTextures({"a", "b", "c"});
    changer.SetTimeBetweenChange(0.1f);
    std::vector<std::string> seen;
    for (int i = 0; i < 16; ++i) {
        platform.Step();
        const std::string now = renderer.GetMaterial().MainTexture();
        if (seen.empty() ? !now.empty() : seen.back() != now) seen.push_back(now);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "a", "b", "c", "a"}));

    GameObject& ramp2 = scene.CreateObject("ramp 2");
    auto& single = ramp2.AddComponent<MeshRenderer>();
    auto& one = scene.CreateObject("one").AddComponent<TextureChanger>();
    one.SetRamp(&ramp2);
    one.SetTextures({"only"});
    platform.Step(3);
    EXPECT_EQ(single.GetMaterial().MainTexture(), "only");
    EXPECT_EQ(one.TextureIndex(), 0);
}

TEST(TextureChanger, WithoutFramesOrRendererItIsAContentFault) {
    Scene scene;
    HeadlessPlatform platform(scene);
    scene.Errors().SetPrint(false);
    GameObject& ramp = scene.CreateObject("ramp");
    ramp.AddComponent<MeshRenderer>();
    scene.CreateObject("no frames").AddComponent<TextureChanger>().SetRamp(&ramp);
    scene.CreateObject("no ramp").AddComponent<TextureChanger>().SetTextures({"a"});
    scene.CreateObject("fliper").AddComponent<Fliper>();
    platform.Step(5);
    EXPECT_EQ(scene.Errors().Count(), 2u);
}
