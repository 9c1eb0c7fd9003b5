#pragma once
// The player's money: the saved balance and the money of the current level.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "flow/IAcceptingMoney.h"
#include "flow/IBalanceInformant.h"

/// Neither amount is clamped: both may go negative, and both wrap around on 32-bit overflow
/// (2147483647 + 1 gives -2147483648), the way a 32-bit register would.
class PlayerWallet : public engine::Component, public IAcceptingMoney, public IBalanceInformant {
public:
    /// Raised with the new balance whenever the balance is set or changed.
    engine::Event<int> AmountMoneyChanged;

    int AmountMoney() const override { return _amountMoney; }
    int AmountMoneyPerLevel() const override { return _moneyPerLevel; }

    /// Sets the balance (the saved money) and announces it; the level's money stays.
    void Initialize(int amount);
    /// The level's money back to 0, silently.
    void ResetMoneyPerLevel();
    /// Adds to the balance and to the level's money.
    void AddMoney(int amount) override;
    /// The level's money times `amount` (single precision, truncated toward zero) becomes the
    /// level's money, and the whole product is added to the balance. A product beyond the int
    /// range saturates at its end; not-a-number counts as 0.
    void MultiplyMoney(float amount);
    /// Takes from the balance, with no floor at 0.
    void WithdrawMoney(int amount);

private:
    int _amountMoney = 0;
    int _moneyPerLevel = 0;
};
