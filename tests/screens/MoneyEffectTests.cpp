/*
 * Checks the effect that pays out money as flying coins: Play launches coins from a fixed pool
 * towards a target, and each landing raises EffectCompleted with a count. The fixture's own
 * subscriber, added in SetUp, credits the wallet and records what was reported and what the
 * balance label then showed. Tests launch coins, step simulated frames until none is busy or
 * waiting, and compare those records. Killed tweens, a full pool, coin reuse and the geometry of
 * the flight are covered too.
 */
#include <algorithm>
#include <cmath>

#include "ScreensFixture.h"
#include "engine/tween/Tween.h"
#include "screens/Money2D.h"

using engine::vec3;

namespace {

class MoneyEffect : public ScreensFixture {
protected:
    std::vector<int> reported;
    // Grows in step with reported: entry i is the label's text just after landing i was credited.
    std::vector<std::string> balanceAtLanding;

    void SetUp() override {
        Start();
        // As the player does: every landing coin's value goes into the wallet.
        s.moneyEffect->EffectCompleted.Add([this](int value) {
            reported.push_back(value);
            wallet.AddMoney(value);
            // Read after AddMoney in the same call, so the label has to follow the wallet at once;
            // one refreshed a frame later would record the old balance.
            balanceAtLanding.push_back(s.balanceLabel->GetText());
        });
    }
    int Busy() const {
        return static_cast<int>(std::count_if(s.moneyEffect->Pool().begin(),
                                              s.moneyEffect->Pool().end(),
                                              [](auto& c) { return c->IsBusy(); }));
    }
    // Both counts must reach zero, because a queued coin is not busy. Killed coins satisfy this as
    // well, so callers check reported to know what really landed.
    bool RunUntilLanded(int maxFrames = 600) {
        return platform.RunUntil([this] { return Busy() == 0 && s.moneyEffect->Waiting() == 0; },
                                 maxFrames);
    }
};

TEST_F(MoneyEffect, PoolOfFortyIdleCoins) {
    ASSERT_EQ(s.moneyEffect->Pool().size(), 40u);
    for (auto& coin : s.moneyEffect->Pool()) {
        // Ends the test before an empty pool entry is dereferenced below.
        ASSERT_TRUE(coin);
        EXPECT_FALSE(coin->GetGameObject().ActiveSelf());
        EXPECT_EQ(&coin->GetTransform().Parent()->GetGameObject(), &s.moneyEffect->GetGameObject());
    }
}

TEST_F(MoneyEffect, EveryLandingCoinReportsTheWholeCountAndTheBalanceStepsUp) {
    s.moneyEffect->Play(3);
    EXPECT_EQ(Busy(), 3);
    EXPECT_TRUE(reported.empty());
    ASSERT_TRUE(RunUntilLanded());
    EXPECT_EQ(reported, (std::vector<int>{3, 3, 3}));
    // The wallet starts at 120 and each of the three coins adds 3, so Play(3) credits 9 in total.
    EXPECT_EQ(balanceAtLanding, (std::vector<std::string>{"123", "126", "129"}));
    EXPECT_EQ(wallet.AmountMoney(), 129);
    for (auto& coin : s.moneyEffect->Pool()) EXPECT_FALSE(coin->GetGameObject().ActiveSelf());
}

TEST_F(MoneyEffect, CoinsReportTheLatestCount) {
    s.moneyEffect->Play(3);
    // Five frames leave the first three coins in the air, so the next Play changes the count they
    // will report.
    platform.Step(5);
    s.moneyEffect->Play(1);
    ASSERT_TRUE(RunUntilLanded());
    EXPECT_EQ(reported, (std::vector<int>{1, 1, 1, 1}));

    // The subscriber only appends, so the first round's values have to go before the second is
    // compared.
    reported.clear();
    s.moneyEffect->Play(2);
    platform.Step(5);
    s.moneyEffect->Play(0);  // launches nothing, but the coins in the air now report 0
    EXPECT_EQ(Busy(), 2);
    ASSERT_TRUE(RunUntilLanded());
    EXPECT_EQ(reported, (std::vector<int>{0, 0}));
    EXPECT_EQ(s.moneyEffect->Count(), 0);
}

TEST_F(MoneyEffect, CoinsLandWhereTheTargetWasAtLaunch) {
    const vec3 target = s.moneyTarget->GetTransform().Position();
    s.moneyEffect->Play(2);
    platform.Step();
    s.moneyTarget->GetTransform().SetPosition(target + vec3(-300, -400, 0));
    // Collected while in flight, since IsBusy no longer tells these coins from the idle ones once
    // they land.
    std::vector<Money2D*> flying;
    for (auto& c : s.moneyEffect->Pool())
        if (c->IsBusy()) flying.push_back(c.Get());
    ASSERT_TRUE(RunUntilLanded());
    for (Money2D* coin : flying) {
        const vec3 p = coin->GetTransform().Position();
        EXPECT_NEAR(p.x, target.x, 1e-3f);
        EXPECT_NEAR(p.y, target.y, 1e-3f);
    }
}

TEST_F(MoneyEffect, AReusedCoinStartsFromItsStartPosition) {
    s.moneyEffect->Play(1);
    Money2D* coin = s.moneyEffect->Pool()[0].Get();
    ASSERT_TRUE(coin->IsBusy());
    const vec3 start = coin->StartPosition();
    ASSERT_TRUE(RunUntilLanded());
    // A landed coin stays away from its start; the next Play puts it back, which is checked below
    // before any frame moves it.
    EXPECT_NE(coin->GetTransform().LocalPosition(), start);
    s.moneyEffect->Play(1);
    EXPECT_TRUE(coin->IsBusy());
    EXPECT_EQ(coin->GetTransform().LocalPosition(), start);
}

TEST_F(MoneyEffect, BurstRadiusScalesWithTheScreenWidth) {
    // With the target on the coins' start, each coin bursts out to its radius and flies back,
    // so the farthest it gets from the start is the burst radius.
    for (float width : {720.0f, 800.0f}) {
        scene.SetScreenSize({width, 1280});
        platform.Step();
        s.moneyEffect->SetTarget(*s.moneyEffect->GetComponent<engine::RectTransform>());
        s.moneyEffect->Play(20);
        std::vector<vec3> starts;
        // Taken before the first step, while the launched coins are still at their start.
        for (auto& c : s.moneyEffect->Pool()) starts.push_back(c->GetTransform().Position());
        std::vector<float> farthest(starts.size(), 0);
        std::vector<int> farthestFrame(starts.size(), 0);
        for (int frame = 1; frame <= 120; ++frame) {
            platform.Step();
            for (std::size_t i = 0; i < starts.size(); ++i) {
                const float d =
                    glm::length(s.moneyEffect->Pool()[i]->GetTransform().Position() - starts[i]);
                // The strict comparison keeps the first frame at which the peak was reached.
                if (d > farthest[i]) {
                    farthest[i] = d;
                    farthestFrame[i] = frame;
                }
            }
        }
        // Empties the air before the next width, so that the coins checked by index are again the
        // first twenty of the pool.
        ASSERT_TRUE(RunUntilLanded());
        for (int i = 0; i < 20; ++i) {
            // At width 720 the radius is 72 to 108. The lower bound gives one unit away because
            // the peak can fall between two frames.
            EXPECT_GE(farthest[i], 0.1f * width - 1.0f) << width;
            EXPECT_LE(farthest[i], 0.15f * width + 0.01f) << width;
            // The burst takes radius / (0.5 x width) seconds: 0.2 to 0.3 s.
            const float burstEnd = static_cast<float>(farthestFrame[i]) / 60.0f;
            // Two frames of slack each way: 12 to 18 frames become 10 to 20.
            EXPECT_GE(burstEnd, 0.2f - 2.0f / 60) << width;
            EXPECT_LE(burstEnd, 0.3f + 2.0f / 60) << width;
        }
    }
}

TEST_F(MoneyEffect, CoinsCutShortByTheKillReturnToThePool) {
    // Forty coins are in the air when a screen switch kills every tween: none of them lands,
    // yet all forty are free again, so money earned afterwards is still credited.
    for (int round = 0; round < 3; ++round) {
        // Forty coins use the whole pool, so a coin lost in one round would leave the next one
        // short.
        s.moneyEffect->Play(40);
        platform.Step(3);
        engine::tween::KillAll(scene);
        platform.Step();
        EXPECT_EQ(Busy(), 0);
    }
    EXPECT_TRUE(reported.empty());
    for (auto& coin : s.moneyEffect->Pool()) EXPECT_FALSE(coin->GetGameObject().ActiveSelf());
    s.moneyEffect->Play(2);
    EXPECT_EQ(Busy(), 2);
    ASSERT_TRUE(RunUntilLanded());
    EXPECT_EQ(reported, (std::vector<int>{2, 2}));
}

TEST_F(MoneyEffect, KilledCoinsAreReusedEvenInTheSameFrame) {
    s.moneyEffect->Play(40);
    platform.Step();
    engine::tween::KillAll(scene);
    s.moneyEffect->Play(1);  // before any Update has switched the killed coins off
    EXPECT_EQ(Busy(), 1);
    EXPECT_EQ(s.moneyEffect->Waiting(), 0);
}

TEST_F(MoneyEffect, MoreCoinsThanThePoolWaitAndAllLand) {
    s.moneyEffect->Play(45);
    EXPECT_EQ(Busy(), 40);
    EXPECT_EQ(s.moneyEffect->Waiting(), 5);
    EXPECT_EQ(s.moneyEffect->Pool().size(), 40u);
    // Twice the usual frame limit, as the last five coins can start only when earlier ones have
    // come free.
    ASSERT_TRUE(RunUntilLanded(1200));
    EXPECT_EQ(reported.size(), 45u);
    EXPECT_TRUE(std::all_of(reported.begin(), reported.end(), [](int v) { return v == 45; }));
    // Each of the 45 landings credits 45, giving 120 + 2025 = 2145.
    EXPECT_EQ(wallet.AmountMoney(), 120 + 45 * 45);
    EXPECT_EQ(s.moneyEffect->Pool().size(), 40u);
}

TEST_F(MoneyEffect, WaitingCoinsLaunchOnceKilledCoinsAreFree) {
    s.moneyEffect->Play(42);
    platform.Step();
    engine::tween::KillAll(scene);
    // This step frees the forty killed coins and launches the two that waited; those still report
    // 42, the count of the whole call.
    platform.Step();
    EXPECT_EQ(s.moneyEffect->Waiting(), 0);
    EXPECT_EQ(Busy(), 2);
    ASSERT_TRUE(RunUntilLanded());
    EXPECT_EQ(reported, (std::vector<int>{42, 42}));
}

TEST_F(MoneyEffect, ASubscriberCanPlayAgainAndReuseTheCoinThatLanded) {
    // Limits the replay to one; otherwise every landing would launch another coin and the run
    // would never settle.
    bool again = true;
    s.moneyEffect->EffectCompleted.Add([&](int) {
        if (again) {
            again = false;
            s.moneyEffect->Play(1);
        }
    });
    s.moneyEffect->Play(1);
    Money2D* coin = s.moneyEffect->Pool()[0].Get();
    ASSERT_TRUE(RunUntilLanded());
    EXPECT_EQ(reported, (std::vector<int>{1, 1}));
    EXPECT_FALSE(coin->IsBusy());
}

TEST_F(MoneyEffect, FlyingCoinsDoNotTakeTouches) {
    s.moneyEffect->Play(40);
    platform.Step(2);
    // Coins start around this point, so one that caught pointer hits would keep the tap from being
    // counted.
    Tap(CentreOf(*s.moneyEffect));
    EXPECT_EQ(firstTouches, 1);
}

// The burst goes by the drawn angle taken as radians, then the coin flies for the distance
// between the target and the burst offset itself (not the coin's place after the burst).
TEST_F(MoneyEffect, BurstAndFlightFollowTheDrawnAngleAndFraction) {
    const float width = scene.ScreenSize().x;
    // Draws from a separate generator, leaving the scene's own to give Play the same numbers. The
    // angle must be drawn before the fraction, as the effect does.
    engine::Random predict = scene.GetRandom();
    const float angle = predict.Range(0.0f, 360.0f);
    const float fraction = predict.Range(0.1f, 0.15f);
    const float radius = fraction * width;
    const vec3 offset(std::sin(angle) * radius, std::cos(angle) * radius, 0);
    const vec3 target = s.moneyTarget->GetTransform().Position();
    // The width cancels out, so a fraction of 0.1 gives 0.2 s on any screen.
    const float burst = radius / (0.5f * width);
    const float flight = glm::length(target - offset) / (2.5f * width);

    s.moneyEffect->Play(1);
    Money2D* coin = s.moneyEffect->Pool()[0].Get();
    const vec3 start = coin->GetTransform().Position();
    int frame = 0, landed = -1;
    // Stays negative if the coin lands before the burst's last frame is sampled, which the check
    // after the loop catches.
    float missAtBurstEnd = -1;
    while (landed < 0 && frame < 300) {
        platform.Step();
        ++frame;
        if (!reported.empty()) landed = frame;
        // The nearest whole frame to the burst's end: 0.25 s would be frame 15. The rounding is
        // why a miss of up to 2 units is accepted.
        if (frame == static_cast<int>(std::lround(burst * 60)))
            missAtBurstEnd = glm::length(coin->GetTransform().Position() - (start + offset));
    }
    ASSERT_GE(landed, 0);
    EXPECT_GE(missAtBurstEnd, 0.0f);
    EXPECT_LT(missAtBurstEnd, 2.0f);
    EXPECT_NEAR(static_cast<float>(landed) / 60, burst + flight, 2.5f / 60);
}

}  // namespace
