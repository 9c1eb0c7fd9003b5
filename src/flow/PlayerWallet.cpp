#include "flow/PlayerWallet.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Two's-complement wrap without signed overflow: unsigned arithmetic is modular, and since
// C++20 the conversion back to int is too.
int WrappingAdd(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

int WrappingSubtract(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Truncation toward zero, defined for every float.
int TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    // 2^31 is exact in float; anything at or beyond it does not fit.
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

void PlayerWallet::Initialize(int amount) {
    _amountMoney = amount;
    AmountMoneyChanged.Raise(amount);
}

void PlayerWallet::ResetMoneyPerLevel() {
    _moneyPerLevel = 0;
}

void PlayerWallet::AddMoney(int amount) {
    _amountMoney = WrappingAdd(_amountMoney, amount);
    _moneyPerLevel = WrappingAdd(_moneyPerLevel, amount);
    AmountMoneyChanged.Raise(_amountMoney);
}

void PlayerWallet::MultiplyMoney(float amount) {
    const float product = static_cast<float>(_moneyPerLevel) * amount;
    const int p = TruncateToInt(product);
    _amountMoney = WrappingAdd(_amountMoney, p);
    _moneyPerLevel = p;
    AmountMoneyChanged.Raise(_amountMoney);
}

void PlayerWallet::WithdrawMoney(int amount) {
    _amountMoney = WrappingSubtract(_amountMoney, amount);
    AmountMoneyChanged.Raise(_amountMoney);
}
