/*
 * Tests a Box as the receiver of goods and as the source of a burst, on a headless scene where
 * time moves only when a test steps it. Goods reach the box either through the transmitter's
 * coroutine, run by a host object, or by direct calls to the box's receiving callbacks. The checks
 * then read its item list, scale, flap rotations and the goods' bodies at known moments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "TrackSupport.h"
#include "cargo/Item.h"
#include "cargo/ItemTransmitter.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "track/Box.h"

using namespace engine;

namespace {

using tracktest::Host;
using tracktest::Pile;
using tracktest::SameRotation;

// Declaration order is part of the setup: the box object must exist before Flap parents children
// to it, and all four flaps before MakeBox passes their addresses to SetEars.
struct GiftBox : ::testing::Test {
    Scene scene{11};
    HeadlessPlatform platform{scene};
    GameObject& zone = scene.CreateObject("zone");
    Host& host = zone.AddComponent<Host>();
    GameObject& boxObject = scene.CreateObject("box", &zone.GetTransform());
    Transform& left = Flap("left");
    Transform& right = Flap("right");
    Transform& forward = Flap("forward");
    Transform& back = Flap("back");
    Box& box = MakeBox();
    ItemTransmitter transmitter;

    Transform& Flap(const char* name) {
        return scene.CreateObject(name, &boxObject.GetTransform()).GetTransform();
    }
    Box& MakeBox() {
        boxObject.GetTransform().SetPosition(vec3(0, 0, 100));
        auto& b = boxObject.AddComponent<Box>();
        b.SetEars(&left, &right, &forward, &back);
        return b;
    }
    Item& Good(const vec3& at, float mass = 1) { return tracktest::Good(scene, at, mass); }
    /// Goods put into the box as the finish does it, through the transmitter.
    std::vector<Item*> Load(int n) {
        Pile pile;
        std::vector<Item*> all;
        for (int i = 0; i < n; ++i) {
            all.push_back(&Good(vec3(0, 1, 97)));
            pile.items.push_back(all.back());
        }
        host.StartRoutine(transmitter.MultiTransmittingCoroutine(pile, box, std::nullopt));
        // Covers the whole transfer: three goods get 0.75 s, while the last sets off at 0.10 s and
        // its 0.5 s jump ends at about 0.60 s. The pile is local, so the transfer should be over
        // before this method returns.
        platform.RunSeconds(0.05f * static_cast<float>(n) + 0.6f);
        return all;
    }
};

}  // namespace

TEST_F(GiftBox, IsARecipientWithItsOwnJump) {
    // Zero although the box stands at z = 100, so this is not a world position.
    EXPECT_EQ(box.GetPosition(), vec3(0, 0, 0));
    EXPECT_EQ(&box.ThisTransform(), &boxObject.GetTransform());
    EXPECT_EQ(box.JumpData().Number(), 1);
    EXPECT_FLOAT_EQ(box.JumpData().Power(), 5.0f);
    EXPECT_FLOAT_EQ(box.JumpData().Duration(), 0.5f);
    EXPECT_FLOAT_EQ(box.ReceiveDelay(), 0.05f);
}

TEST_F(GiftBox, GoodsJumpInOneEveryReceiveDelayAndLandLoose) {
    Pile pile;
    std::vector<Item*> goods;
    for (int i = 0; i < 5; ++i) {
        goods.push_back(&Good(vec3(0, 1, 97)));
        pile.items.push_back(goods.back());
    }
    host.StartRoutine(transmitter.MultiTransmittingCoroutine(pile, box, std::nullopt));
    std::vector<std::size_t> counts;
    for (int i = 0; i < 5; ++i) {
        // Read before stepping: the leading 1 in the expected counts means the first good joins as
        // soon as the routine starts, not after a first delay.
        counts.push_back(box.Items().size());
        platform.Step(3);  // 0.05 s at 60 frames a second
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(box.Items(), goods);  // in order of arrival
    for (Item* g : goods) EXPECT_EQ(g->GetTransform().Parent(), &boxObject.GetTransform());
    EXPECT_TRUE(goods.back()->IsHeld());  // still in the air
    // The last good set off at 0.20 s and the loop ended at 0.25 s, so another 0.55 s takes it
    // past the end of its 0.5 s jump.
    platform.RunSeconds(0.55f);
    for (Item* g : goods) {
        EXPECT_FALSE(g->IsHeld());
        EXPECT_FALSE(g->GetRigidbody()->IsKinematic());
        EXPECT_FALSE(g->GetCollider()->IsTrigger());
    }
}

TEST_F(GiftBox, PulsesOnceForGoodsArrivingDuringAPulse) {
    Item& a = Good(vec3(0));
    Item& b = Good(vec3(0));
    Item& c = Good(vec3(0));
    box.OnItemReceiving(a);
    EXPECT_TRUE(box.IsPulsing());
    platform.RunSeconds(0.1f);
    // A pulse lasts about 0.2 s and peaks at 1.2 times the size halfway through.
    EXPECT_NEAR(boxObject.GetTransform().LocalScale().x, 1.2f, 0.01f);
    box.OnItemReceiving(b);  // during the pulse: no pulse of its own
    platform.RunSeconds(0.1f);
    EXPECT_NEAR(boxObject.GetTransform().LocalScale().x, 1.0f, 0.01f);
    platform.Step();
    EXPECT_FALSE(box.IsPulsing());
    EXPECT_FLOAT_EQ(boxObject.GetTransform().LocalScale().x, 1.0f);
    box.OnItemReceiving(c);
    EXPECT_TRUE(box.IsPulsing());
    // Goods count from OnItemReceiving on; none of these three has landed.
    EXPECT_EQ(box.Items().size(), 3u);
}

TEST_F(GiftBox, AStreamOfGoodsGivesAboutOnePulsePerFourGoods) {
    int pulses = 0;
    bool was = false;
    Pile pile;
    for (int i = 0; i < 16; ++i) pile.items.push_back(&Good(vec3(0, 1, 97)));
    host.StartRoutine(transmitter.MultiTransmittingCoroutine(pile, box, std::nullopt));
    for (int f = 0; f < 60; ++f) {
        const bool now = box.IsPulsing();
        // Counts rising edges only, so a pulse that spans many frames adds one. Sixteen goods 0.05
        // s apart take 0.8 s, room for about four pulses of 0.2 s; the bounds below leave one
        // either way.
        if (now && !was) ++pulses;
        was = now;
        platform.Step();
    }
    EXPECT_GE(pulses, 3);
    EXPECT_LE(pulses, 5);
    EXPECT_EQ(box.Items().size(), 16u);
}

TEST_F(GiftBox, CloseTurnsTheFlapsShutOverOneSecond) {
    auto closing = box.StartRoutine(box.CloseCoroutine());
    platform.RunSeconds(0.5f);
    EXPECT_TRUE(closing.IsRunning());
    EXPECT_FALSE(SameRotation(left.LocalRotation(), EulerToQuat(vec3(0, 0, -125))));
    // Brings the total to 1.02 s, about a frame past the full second, so rounding in the clock
    // cannot leave the routine running.
    platform.RunSeconds(0.52f);
    EXPECT_FALSE(closing.IsRunning());
    EXPECT_TRUE(SameRotation(left.LocalRotation(), EulerToQuat(vec3(0, 0, -125))));
    EXPECT_TRUE(SameRotation(right.LocalRotation(), EulerToQuat(vec3(0, 0, 125))));
    EXPECT_TRUE(SameRotation(forward.LocalRotation(), EulerToQuat(vec3(125, 0, 0))));
    EXPECT_TRUE(SameRotation(back.LocalRotation(), EulerToQuat(vec3(-125, 0, 0))));
}

TEST_F(GiftBox, OpenEndsAfterATenthWhileTheFlapsStillTurn) {
    box.StartRoutine(box.CloseCoroutine());
    // Lets the closing finish first, so that the flaps have a full turn to make on the way back.
    platform.RunSeconds(1.1f);
    auto opening = box.StartRoutine(box.OpenCoroutine());
    platform.RunSeconds(0.12f);
    // The end of the routine does not mean the flaps are open: it stops after 0.1 s, while they
    // reach the identity rotation only about a second after the start.
    EXPECT_FALSE(opening.IsRunning());
    EXPECT_FALSE(SameRotation(left.LocalRotation(), quat(1, 0, 0, 0)));
    platform.RunSeconds(0.9f);
    for (Transform* flap : {&left, &right, &forward, &back})
        EXPECT_TRUE(SameRotation(flap->LocalRotation(), quat(1, 0, 0, 0)));
}

TEST_F(GiftBox, BurstThrowsEveryGoodUpWithinHalfToFullPower) {
    struct Case {
        int power;
        float low, high;  // impulse bounds, both included
    };
    // Impulses run from half the power, rounded down, to one below the power: 3 gives 1 to 2, and
    // 50 gives 25 to 49. Powers 0 and 1 both leave only 0.
    const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 1}, {3, 1, 2}, {50, 25, 49}};
    for (const Case& c : cases) {
        // A new scene for each power keeps the goods of one case out of the next, and the fixed
        // seed makes the draws repeatable.
        Scene s(5);
        HeadlessPlatform p(s);
        auto& b = s.CreateObject("box").AddComponent<Box>();
        std::vector<Item*> goods;
        for (int i = 0; i < 40; ++i) {
            GameObject& o = s.CreateObject("good");
            o.AddComponent<BoxCollider>();
            o.AddComponent<Rigidbody>().SetMass(2);
            auto& item = o.AddComponent<Item>();
            item.Initialize("apple", 1);
            b.OnItemReceiving(item);
            b.OnItemReceived(item);
            goods.push_back(&item);
        }
        b.ItemsExplosion(c.power);
        float lowest = 1e9f, highest = -1e9f;
        for (Item* g : goods) {
            // Read with no step after the burst, so gravity has not yet changed the velocity. With
            // mass 2, an impulse of 49 shows as 24.5, and doubling it gives 49 back.
            const vec3 v = g->GetRigidbody()->Velocity();
            EXPECT_FLOAT_EQ(v.x, 0);
            EXPECT_FLOAT_EQ(v.z, 0);
            lowest = std::min(lowest, v.y * 2);  // impulse = mass x velocity
            highest = std::max(highest, v.y * 2);
            EXPECT_FLOAT_EQ(v.y * 2, std::round(v.y * 2)) << "impulses are whole numbers";
        }
        EXPECT_GE(lowest, c.low) << "power " << c.power;
        EXPECT_LE(highest, c.high) << "power " << c.power;
        // Only this case has a range wide enough to check for spread; in the others the bounds are
        // at most 1 apart.
        if (c.power == 50) {
            EXPECT_GT(highest - lowest, 10) << "draws spread over the range";
        }
    }
}

TEST_F(GiftBox, BurstSkipsGoodsThatAreGoneAndAnEmptyBoxIgnoresIt) {
    box.ItemsExplosion(50);
    EXPECT_EQ(scene.Errors().Count(), 0u);
    auto goods = Load(3);
    scene.Destroy(goods[1]->GetGameObject());
    // The destroyed good leaves the box's list by the end of this frame; goods[1] must not be used
    // from here on.
    platform.Step();
    ASSERT_EQ(box.Items().size(), 2u);
    box.ItemsExplosion(50);
    // Power 50 gives an impulse of at least 25, so with mass 1 the check at 10 has a wide margin.
    EXPECT_GT(goods[0]->GetRigidbody()->Velocity().y, 10);
    EXPECT_GT(goods[2]->GetRigidbody()->Velocity().y, 10);
    EXPECT_EQ(scene.Errors().Count(), 0u);
}

// Goods coming into the box take the box's goods layer, so the burst can be kept off the
// character; without a goods layer they keep their own.
TEST_F(GiftBox, GoodsTakeTheBoxsGoodsLayer) {
    Item& kept = Good(vec3(0, 1, 97));
    kept.GetGameObject().SetLayer(3);
    box.OnItemReceiving(kept);
    EXPECT_EQ(kept.GetGameObject().Layer(), 3);
    // The layer is applied as a good is received, before it lands, so only goods that arrive after
    // this call are expected on layer 9.
    box.SetGoodsLayer(9);
    Item& moved = Good(vec3(0, 1, 97));
    box.OnItemReceiving(moved);
    EXPECT_EQ(moved.GetGameObject().Layer(), 9);
}
