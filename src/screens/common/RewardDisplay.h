#pragma once
// The reward counter of the win screen: pops up at 0 and counts up to the level's money.

#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

class RewardDisplay : public engine::Component {
public:
    /// Authored: the label that shows the counted amount.
    void SetAmountMoney(engine::Text& label) { _amountMoney = &label; }

    void Initialize(float durationShowAnimation, float durationIncrementAnimation);
    /// Pops up at 0, then counts up to `profitCompletedLevel`; ends when the count is done.
    engine::Routine ShowCoroutine(int profitCompletedLevel);
    void Hide();

    int Profit() const { return _profit; }

private:
    void ShowAnimations();
    void ProfitIncrementAnimation(int amountMoneyPerLevel);
    void UpdateProfit();

    engine::ObjectRef<engine::Text> _amountMoney;
    float _durationShowAnimation = 0;
    float _durationIncrementAnimation = 0;
    int _profit = 0;
};
