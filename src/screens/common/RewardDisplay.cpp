/*
 * Plays a counter in two timed stages: the object pops up showing 0, then a tween raises _profit
 * and rewrites the label on each update. ShowCoroutine sequences the stages by waiting out the
 * same durations the tweens use, so Initialize must supply them first.
 */
#include "screens/common/RewardDisplay.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "screens/common/PopUp.h"

void RewardDisplay::Initialize(float durationShowAnimation, float durationIncrementAnimation) {
    _durationShowAnimation = durationShowAnimation;
    _durationIncrementAnimation = durationIncrementAnimation;
}

engine::Routine RewardDisplay::ShowCoroutine(int profitCompletedLevel) {
    GetGameObject().SetActive(true);
    ShowAnimations();
    co_await engine::Wait(_durationShowAnimation);
    ProfitIncrementAnimation(profitCompletedLevel);
    // The tween runs on its own; this wait is what makes the routine end together with the count.
    co_await engine::Wait(_durationIncrementAnimation);
}

void RewardDisplay::Hide() {
    screens::HideElement(GetGameObject());
}

void RewardDisplay::ShowAnimations() {
    // Starts over from 0, so a second showing does not continue from the previous total.
    _profit = 0;
    UpdateProfit();
    screens::PopUp(GetTransform(), _durationShowAnimation);
}

void RewardDisplay::ProfitIncrementAnimation(int amountMoneyPerLevel) {
    // The start value is read from _profit, so a reward of 120 runs from 0 to 120. The callbacks
    // capture this and need the component alive.
    engine::tween::Int(
        GetScene(), [this] { return _profit; }, [this](int v) { _profit = v; }, amountMoneyPerLevel,
        _durationIncrementAnimation, GetLife())
        .OnUpdate([this] { UpdateProfit(); });
}

void RewardDisplay::UpdateProfit() {
    if (engine::Text* label = _amountMoney.Get()) label->SetText(std::to_string(_profit));
}
