/*
 * Checks which analytics calls result from the level events. The tests raise the events by hand on
 * a bare event source, the handler turns them into calls on a recording client, and the recorded
 * texts are compared in order. A level change counts as completed and a restart as failed, both
 * with the balance as the score.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/analytics/IAnalyticsClient.h"
#include "flow/GameAnalyticsHandler.h"
#include "flow/IBalanceInformant.h"
#include "flow/ILevelsControlEventHandler.h"

namespace {

struct Levels : ILevelsControlEventHandler {};
struct Balance : IBalanceInformant {
    int money = 0;
    int AmountMoney() const override { return money; }
    // Kept at 0 so that a handler scoring by the money of the level instead of the balance would
    // fail these tests.
    int AmountMoneyPerLevel() const override { return 0; }
};
struct Client : engine::IAnalyticsClient {
    std::vector<std::string> calls;
    void GameStarted(const std::string& level) override { calls.push_back("started " + level); }
    void GameFinished(bool completed, float score, const std::string& level,
                      const Properties& props) override {
        calls.push_back(std::string(completed ? "completed " : "failed ") + std::to_string(score) +
                        " " + level + (props.empty() ? "" : " +props"));
    }
};

struct Analytics : ::testing::Test {
    Levels levels;
    Balance balance;
    Client client;
    // Declared after the objects it works with, so it is destroyed before them; the optional lets
    // a test end it earlier.
    std::optional<GameAnalyticsHandler> handler{std::in_place, client};
    Analytics() { handler->Intialize(levels, balance); }
};

}  // namespace

TEST_F(Analytics, NextReportsTheCompletedLevelWithTheBalanceThenTheNewStart) {
    balance.money = 130;
    levels.LevelChanges.Raise(0);
    levels.LevelStart.Raise(1);
    EXPECT_EQ(client.calls,
              (std::vector<std::string>{"completed 130.000000 level_0", "started level_1"}));
}

TEST_F(Analytics, RestartReportsAFailedLevel) {
    levels.LevelRestarted.Raise(7);
    levels.LevelStart.Raise(7);
    EXPECT_EQ(client.calls,
              (std::vector<std::string>{"failed 0.000000 level_7", "started level_7"}));
}

TEST_F(Analytics, TheScoreIsTheBalanceAtTheMomentOfThePressEvenWhenNegative) {
    balance.money = -40;
    levels.LevelRestarted.Raise(2);
    // 2000000000 is 1953125 times 1024, so a float holds it exactly and the printed score has no
    // rounding.
    balance.money = 2000000000;
    levels.LevelChanges.Raise(2);
    EXPECT_EQ(client.calls, (std::vector<std::string>{"failed -40.000000 level_2",
                                                      "completed 2000000000.000000 level_2"}));
}

TEST_F(Analytics, NothingIsReportedOnceTheHandlerIsGone) {
    handler.reset();
    levels.LevelStart.Raise(0);
    levels.LevelChanges.Raise(0);
    levels.LevelRestarted.Raise(0);
    EXPECT_TRUE(client.calls.empty());
    // Silence alone could be luck; the count shows that the handler removed its subscription.
    EXPECT_EQ(levels.LevelStart.Count(), 0u);
}
