/*
 * Checks a wallet that keeps two amounts, the overall balance and the money earned in the current
 * level. Adding money changes both, while initialising or withdrawing changes the balance alone
 * and resetting clears the level amount alone. Announced balances are collected in a list, so
 * tests can tell a silent operation from one that raises an event. The later tests fix the results
 * at the limits of int, where sums wrap around but products saturate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Scene.h"
#include "flow/IAcceptingMoney.h"
#include "flow/IBalanceInformant.h"
#include "flow/PlayerWallet.h"

namespace {

// A wallet on an object of a scene, with every announced balance recorded.
class WalletTest : public ::testing::Test {
protected:
    // The scene is declared before the wallet reference, so it is already constructed when the
    // wallet is created in it.
    WalletTest() : wallet(scene.CreateObject("Wallet").AddComponent<PlayerWallet>()) {
        token = wallet.AmountMoneyChanged.Add([this](int balance) { events.push_back(balance); });
    }
    // Puts the wallet at a balance and level money without recording events.
    void Prepare(int balance, int levelMoney) {
        // The order matters: AddMoney raises both amounts, and the last Initialize then overwrites
        // the balance without touching the level money. Prepare(115, 15) goes through 0/0 and
        // 15/15 to 115/15.
        wallet.Initialize(0);
        wallet.ResetMoneyPerLevel();
        wallet.AddMoney(levelMoney);
        wallet.Initialize(balance);
        events.clear();
    }

    engine::Scene scene;
    PlayerWallet& wallet;
    engine::EventToken token;
    std::vector<int> events;
};

}  // namespace

TEST_F(WalletTest, StartsEmptyAndAddsToBoth) {
    EXPECT_EQ(wallet.AmountMoney(), 0);
    EXPECT_EQ(wallet.AmountMoneyPerLevel(), 0);
    wallet.AddMoney(5);
    wallet.AddMoney(5);
    EXPECT_EQ(wallet.AmountMoney(), 10);
    EXPECT_EQ(wallet.AmountMoneyPerLevel(), 10);
    EXPECT_EQ(events, (std::vector<int>{5, 10}));
}

TEST_F(WalletTest, InitializeSetsTheBalanceOnly) {
    wallet.AddMoney(7);
    events.clear();
    wallet.Initialize(250);
    EXPECT_EQ(wallet.AmountMoney(), 250);
    EXPECT_EQ(wallet.AmountMoneyPerLevel(), 7);
    EXPECT_EQ(events, (std::vector<int>{250}));
}

TEST_F(WalletTest, MultiplyAddsTheWholeTruncatedProduct) {
    struct Case {
        int balance, levelMoney;
        float multiplier;
        int expectedLevelMoney, expectedBalance;
    };
    const Case cases[] = {
        {115, 15, 2.5f, 37, 152},  // 37.5 truncated
        {100, 20, 1.0f, 20, 120},  // the level's money is counted again
        {10, 5, 0.5f, 2, 12},      // 2.5 truncated
        {10, -5, 0.5f, -2, 8},     // toward zero, not down
        {10, 5, 0.0f, 0, 10},
        {0, 10, 2.4f, 24, 24},
        // A tower board's multiplier is a sum of 0.1f steps: 24 of them lie below 2.4.
        {0, 10, 2.39999986f, 23, 23},
    };
    for (const auto& c : cases) {
        Prepare(c.balance, c.levelMoney);
        // The level money becomes the truncated product, which is then added to the balance. For
        // the first case 15 * 2.5 = 37.5 becomes 37, and 115 + 37 = 152, announced in a single
        // event.
        wallet.MultiplyMoney(c.multiplier);
        EXPECT_EQ(wallet.AmountMoneyPerLevel(), c.expectedLevelMoney) << c.multiplier;
        EXPECT_EQ(wallet.AmountMoney(), c.expectedBalance) << c.multiplier;
        EXPECT_EQ(events, (std::vector<int>{c.expectedBalance}));
    }
}

TEST_F(WalletTest, ResetIsSilentAndWithdrawHasNoFloor) {
    wallet.Initialize(10);
    wallet.AddMoney(3);
    events.clear();
    wallet.ResetMoneyPerLevel();
    EXPECT_EQ(wallet.AmountMoneyPerLevel(), 0);
    EXPECT_EQ(wallet.AmountMoney(), 13);
    EXPECT_TRUE(events.empty());

    wallet.Initialize(10);
    events.clear();
    // Taking 30 from 10 leaves -20: the withdrawal is neither refused nor cut off at zero, and the
    // level money does not change.
    wallet.WithdrawMoney(30);
    EXPECT_EQ(wallet.AmountMoney(), -20);
    EXPECT_EQ(wallet.AmountMoneyPerLevel(), 0);
    EXPECT_EQ(events, (std::vector<int>{-20}));
}

TEST_F(WalletTest, AmountsWrapAroundOn32BitOverflow) {
    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();
    wallet.Initialize(max);
    wallet.AddMoney(1);
    EXPECT_EQ(wallet.AmountMoney(), min);
    // Initialize set the balance alone, so the level money counts up from 0 and does not wrap with
    // it.
    EXPECT_EQ(wallet.AmountMoneyPerLevel(), 1);

    wallet.Initialize(min);
    wallet.WithdrawMoney(1);
    EXPECT_EQ(wallet.AmountMoney(), max);
    wallet.WithdrawMoney(min);  // max - min wraps to -1
    EXPECT_EQ(wallet.AmountMoney(), -1);

    Prepare(0, max);
    wallet.AddMoney(max);
    // The level money wraps as well: twice the largest int is 2^32 - 2, which is -2 in 32 bits.
    EXPECT_EQ(wallet.AmountMoneyPerLevel(), -2);

    Prepare(max, 1);
    wallet.MultiplyMoney(1.0f);
    // The product is just 1 and fits, but adding it to a balance at the maximum wraps. Saturation
    // covers the product, not this sum.
    EXPECT_EQ(wallet.AmountMoney(), min);
}

TEST_F(WalletTest, ProductsBeyondTheIntRangeSaturate) {
    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();
    Prepare(0, 2000000000);
    // The product of 8000000000 exceeds 2147483647, so the level money stops at the largest int.
    wallet.MultiplyMoney(4.0f);
    EXPECT_EQ(wallet.AmountMoneyPerLevel(), max);
    Prepare(0, 2000000000);
    wallet.MultiplyMoney(-4.0f);
    EXPECT_EQ(wallet.AmountMoneyPerLevel(), min);
    Prepare(0, 5);
    wallet.MultiplyMoney(std::numeric_limits<float>::infinity());
    EXPECT_EQ(wallet.AmountMoneyPerLevel(), max);
    Prepare(7, 5);
    // A product that is not a number counts as zero, so the balance of 7 stays as it was.
    wallet.MultiplyMoney(std::nanf(""));
    EXPECT_EQ(wallet.AmountMoneyPerLevel(), 0);
    EXPECT_EQ(wallet.AmountMoney(), 7);
}

TEST_F(WalletTest, ServesThroughItsRoles) {
    IAcceptingMoney& accepting = wallet;
    const IBalanceInformant& informant = wallet;
    accepting.AddMoney(12);
    EXPECT_EQ(informant.AmountMoney(), 12);
    EXPECT_EQ(informant.AmountMoneyPerLevel(), 12);
    token.Remove();
    // The listener is gone, so this addition leaves the recorded list at the single entry 12.
    accepting.AddMoney(1);
    EXPECT_EQ(events, (std::vector<int>{12}));
}
