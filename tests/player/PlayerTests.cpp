#include <gtest/gtest.h>

#include <string>

#include "PlayerFixture.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

using namespace engine;
using playertest::PlayerFixture;

namespace {

struct PlayerTest : PlayerFixture {
    void SetUp() override {
        Spawn();
        touch.OnPointerDown({});  // the run starts
        RunFrames(2);
    }
    // Steps frames until no coin in the pool is busy and none is waiting. Both checks are needed,
    // because a waiting coin has not yet made a pool entry busy. The limit turns a stuck coin into
    // a failed check instead of an endless loop.
    bool CoinsLanded() {
        return platform.RunUntil(
            [this] {
                // Empty pool entries are skipped.
                for (auto& c : screens.moneyEffect->Pool())
                    if (c && c->IsBusy()) return false;
                return screens.moneyEffect->Waiting() == 0;
            },
            900);
    }
};

}  // namespace

TEST_F(PlayerTest, TheCargoValueLabelFollowsTheCartsGoods) {
    EXPECT_EQ(Label(), "");  // not updated when the player is created
    for (int i = 0; i < 3; ++i) Cart().ItemAdded.Raise(10);
    EXPECT_EQ(Label(), "$30");
    EXPECT_EQ(Played("collect"), 3u);
    // Two goods to a free buyer: each leaves through ItemRemoved, ItemSoldFree only refreshes.
    for (int i = 0; i < 2; ++i) {
        Cart().ItemRemoved.Raise(10);
        Cart().ItemSoldFree.Raise(10);
        platform.Step();
    }
    EXPECT_EQ(player->PriceAllItems(), 10);
    EXPECT_EQ(Label(), "$10");
    // A good given away sounds as a loss, once, and not as one handed over or loaded.
    EXPECT_EQ(Played("givenAway"), 2u);
    EXPECT_EQ(Played("handed"), 0u);
    EXPECT_EQ(Played("collect"), 3u);
    EXPECT_EQ(Played("lost") + Played("sold") + Played("coin"), 0u);
    Cart().ItemLost.Raise(25);
    EXPECT_EQ(Label(), "$-15");
    EXPECT_EQ(Played("lost"), 1u);
    Cart().ItemAdded.Raise(1015);
    EXPECT_EQ(Label(), "$1K");
    Cart().ItemRemoved.Raise(1);
    EXPECT_EQ(Label(), "$999");
    platform.Step();
    EXPECT_EQ(Played("handed"), 1u);     // a good handed to a paying buyer has its own sound
    EXPECT_EQ(Played("givenAway"), 2u);  // no more than before
    Cart().ItemSold.Raise(2);            // a paid order: coins and the sold sound, the label stays
    EXPECT_EQ(Label(), "$999");
    EXPECT_EQ(player->PriceAllItems(), 999);
    EXPECT_EQ(Played("sold"), 1u);
}

TEST_F(PlayerTest, SalesAndCashReachTheWalletAsTheCoinsLand) {
    const int before = wallet.AmountMoney();
    Cart().ItemSold.Raise(3);  // three coins, each landing with 3
    EXPECT_EQ(wallet.AmountMoney(), before);
    ASSERT_TRUE(CoinsLanded());
    EXPECT_EQ(wallet.AmountMoney(), before + 9);

    Cart().CollectCash(1);
    platform.Step(5);
    Cart().CollectCash(1);
    EXPECT_EQ(Played("coin"), 2u);
    EXPECT_EQ(player->PriceAllItems(), 0);  // cash is not cargo
    ASSERT_TRUE(CoinsLanded());
    EXPECT_EQ(wallet.AmountMoney(), before + 11);
    EXPECT_EQ(wallet.AmountMoneyPerLevel(), 11);
}

TEST_F(PlayerTest, ABoostLastsUntilTheFinish) {
    Cart().SpeedBoost();
    Cart().SpeedBoost();
    EXPECT_FLOAT_EQ(player->PlayerMovement()->CurrentForwardSpeed(), Game().forwardSpeedBoost);
    EXPECT_FLOAT_EQ(player->PlayerAnimator()->GetAnimator()->Speed(), 2);
    EXPECT_TRUE(boost.IsShown());
    player->OnFinishEntered();
    EXPECT_FLOAT_EQ(player->PlayerMovement()->CurrentForwardSpeed(), Game().forwardSpeed);
    EXPECT_FLOAT_EQ(player->PlayerAnimator()->GetAnimator()->Speed(), 1);
    EXPECT_FALSE(boost.IsShown());
    EXPECT_FALSE(player->PlayerMovement()->IsMoving());
}

TEST_F(PlayerTest, ACrashSlowsTimeForOneRealSecondAndDiesAfterTwo) {
    Cart().TakeDamage(1);  // an empty cart is wrecked
    EXPECT_FALSE(player->PlayerMovement()->IsMoving());
    EXPECT_TRUE(player->PlayerAnimator()->GetAnimator()->GetBool("IsSad"));
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.4f);
    // Game time runs at 0.4 here, so one real second is only 0.4 s of it. Measuring by the real
    // clock keeps the two delays apart from the slowdown.
    const double t0 = scene.GetTime().RealtimeSinceStart();
    auto realSince = [&] { return scene.GetTime().RealtimeSinceStart() - t0; };

    platform.RunUntil([&] { return Time::TimeScale() == 1.0f; }, 600);
    // Frames are the finest step available, so the delay may be off by about one and a half of
    // them.
    EXPECT_NEAR(realSince(), 1.0, 1.5 / 60);
    EXPECT_EQ(died, 0);
    platform.RunUntil([&] { return died > 0; }, 600);
    EXPECT_NEAR(realSince(), 2.0, 1.5 / 60);
    // Five more seconds of frames show that the death is not reported again.
    RunFrames(300);
    EXPECT_EQ(died, 1);
}

TEST_F(PlayerTest, AFallIsDetectedOnceDiesAfterTwoSecondsAndFreezesAfterFour) {
    // The road ends at x = 4, so at 7 there is no ground below, and the height is exactly zero.
    player->GetTransform().SetPosition({7, 0, 20});  // beside the road
    RunFrames(3);
    ASSERT_TRUE(player->IsFell());
    Rigidbody& body = *player->Rigidbody();
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_TRUE(body.UseGravity());
    EXPECT_FLOAT_EQ(body.Mass(), 100);
    EXPECT_FALSE(player->PlayerMovement()->IsMoving());
    const double t0 = scene.GetTime().RealtimeSinceStart();

    platform.RunUntil([&] { return died > 0; }, 600);
    // The clock was read up to three frames after the fall began, hence the wider tolerance of
    // four frames.
    EXPECT_NEAR(scene.GetTime().RealtimeSinceStart() - t0, 2.0, 4.0 / 60);
    EXPECT_LT(player->GetTransform().Position().y, -5.0f);  // it dropped
    platform.RunUntil([&] { return body.IsKinematic(); }, 600);
    EXPECT_NEAR(scene.GetTime().RealtimeSinceStart() - t0, 4.0, 4.0 / 60);
    const float frozenAt = player->GetTransform().Position().y;
    RunFrames(120);
    // Once the body is kinematic again, two more seconds must not move it.
    EXPECT_FLOAT_EQ(player->GetTransform().Position().y, frozenAt);
    EXPECT_EQ(died, 1);  // once per player, though it never finds ground again
}

TEST_F(PlayerTest, OnlyAtHeightZeroWithoutGroundDoesTheCharacterFall) {
    player->GetTransform().SetPosition({0, 0, 50});  // on the road
    RunFrames(10);
    EXPECT_FALSE(player->IsFell());
    // Missing ground alone is not enough: at height 0.5 the check stays quiet. The same place at
    // height 0 then counts as a fall.
    player->GetTransform().SetPosition({30, 0.5f, 50});  // in the air, nothing below
    RunFrames(10);
    EXPECT_FALSE(player->IsFell());
    player->GetTransform().SetPosition({30, 0, 50});
    RunFrames(2);
    EXPECT_TRUE(player->IsFell());
}

TEST_F(PlayerTest, AfterTheFinishNoFallIsDetected) {
    player->OnFinishEntered();
    // Below the road and far to its side, but the finish has already ended fall detection.
    player->GetTransform().SetPosition({30, -3, 50});
    RunFrames(200);
    EXPECT_FALSE(player->IsFell());
    EXPECT_EQ(died, 0);
    player->EnablePhysics();
    EXPECT_FALSE(player->Rigidbody()->IsKinematic());
    EXPECT_TRUE(player->Rigidbody()->UseGravity());
    // Enabling physics also shrinks the capsule from its template height of 1.8.
    EXPECT_FLOAT_EQ(player->GetComponent<CapsuleCollider>()->Height(), 0.8f);
}

TEST_F(PlayerTest, AReplacedPlayerNeitherDiesLateNorHearsTheMoneyEffect) {
    Cart().TakeDamage(1);
    // The player goes while its two-second death delay is still pending.
    scene.Destroy(player->GetGameObject());
    RunFrames(1);
    EXPECT_EQ(screens.moneyEffect->EffectCompleted.Count(), 0u);
    // About 3.3 seconds, long enough for the cancelled death to have shown itself.
    RunFrames(200);
    EXPECT_EQ(died, 0);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);  // the slow motion still ended
}

// However a boosted run ends, the speed overlay does not stay on over the next screens.
TEST_F(PlayerTest, ABoostEndsWithACrashAFallOrTheNextPlayer) {
    // SetUp has already made a player; it is removed so that each pass below has just its own.
    scene.Destroy(player->GetGameObject());
    RunFrames(1);
    for (const std::string end : {"crash", "fall", "replaced"}) {
        SCOPED_TRACE(end);
        // Nobody taps for these players, so the boost and each ending have to work without a run
        // under way.
        Spawn();
        Cart().SpeedBoost();
        ASSERT_TRUE(boost.IsShown());
        if (end == "crash") {
            Cart().TakeDamage(1);  // the empty cart is wrecked
        } else if (end == "fall") {
            player->GetTransform().SetPosition({7, 0, 20});  // beside the road
            RunFrames(3);
            ASSERT_TRUE(player->IsFell());
        } else {
            scene.Destroy(player->GetGameObject());
            RunFrames(1);
        }
        EXPECT_FALSE(boost.IsShown());
        // A replaced player is already destroyed and its animator can no longer be read.
        if (end != "replaced") {
            EXPECT_FLOAT_EQ(player->PlayerAnimator()->GetAnimator()->Speed(), 1);
            scene.Destroy(player->GetGameObject());
        }
        // Lets the delays of this ending run out before the next pass spawns a player.
        RunFrames(200);
        // The time scale is global, so it is set back in case a slowdown would reach the next
        // pass.
        Time::SetTimeScale(1);
    }
}
