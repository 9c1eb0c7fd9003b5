#pragma once
// Role: tells the money balance and the money earned in the current level.

class IBalanceInformant {
public:
    virtual ~IBalanceInformant() = default;
    /// The balance, in whole money units.
    virtual int AmountMoney() const = 0;
    /// The money of the current level.
    virtual int AmountMoneyPerLevel() const = 0;
};
