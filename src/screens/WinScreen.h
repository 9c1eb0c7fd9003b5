/*
 * Holds references to three screen elements, the timings they animate with, and the event that
 * passes a next-button click on to the rest of the game. Show takes the level number and its
 * money, the same pair the private scenario routine takes, so the sequence can spread over several
 * frames.
 */
#pragma once
// The win screen: the title, then the reward counting up, then the next button.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "engine/core/Routine.h"
class LevelCompletedTitle;
class NextButton;
class RewardDisplay;

class WinScreen : public engine::Component {
public:
    /// Raised when the next button is clicked.
    engine::Event<> PressedNextButton;

    // Authored settings.
    void SetNextButton(NextButton& b);
    void SetLevelCompletedTitle(LevelCompletedTitle& t);
    void SetRewardDisplay(RewardDisplay& r);

    void Initialize();
    void Show(int numberCurrentLevel, int amountMoneyPerLevel);
    void Hide();

    float DelayBetweenShowed() const { return _delayBetweenShowed; }
    float DurationShowAnimation() const { return _durationShowAnimation; }
    float DurationIncrementAnimation() const { return _durationIncrementAnimation; }

    void OnDestroy() override;

private:
    void OnPressedRestartButton();
    engine::Routine ShowScenarioCoroutine(int numberCompletedLevel, int amountMoneyPerLevel);

    // These references do not own the elements, and one reads as null once its element is
    // destroyed, so test it after any wait.
    engine::ObjectRef<NextButton> _nextButton;
    engine::ObjectRef<LevelCompletedTitle> _levelCompletedTitle;
    engine::ObjectRef<RewardDisplay> _rewardDisplay;
    // Being const, the three timings have no setter and also rule out assigning one screen to
    // another.
    const float _delayBetweenShowed = 0.5f;
    const float _durationShowAnimation = 0.5f;
    const float _durationIncrementAnimation = 1.0f;
    engine::EventToken _nextClick;
};
