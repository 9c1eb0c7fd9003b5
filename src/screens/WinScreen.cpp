/*
 * Runs the win screen as a timed sequence: title, reward count, then the next button, each
 * revealed by the routine that Show starts. Initialize must come first: it passes on the animation
 * durations, subscribes to the button and hides the parts. A click leaves through
 * PressedNextButton, and the screen stays up until Hide is called.
 */
#include "screens/WinScreen.h"

#include "engine/core/GameObject.h"
#include "screens/common/RewardDisplay.h"
#include "screens/win/LevelCompletedTitle.h"
#include "screens/win/NextButton.h"

void WinScreen::SetNextButton(NextButton& b) {
    _nextButton = &b;
}
void WinScreen::SetLevelCompletedTitle(LevelCompletedTitle& t) {
    _levelCompletedTitle = &t;
}
void WinScreen::SetRewardDisplay(RewardDisplay& r) {
    _rewardDisplay = &r;
}

void WinScreen::Initialize() {
    if (_levelCompletedTitle) _levelCompletedTitle->Initialize(_durationShowAnimation);
    if (_rewardDisplay)
        _rewardDisplay->Initialize(_durationShowAnimation, _durationIncrementAnimation);
    if (_nextButton) _nextButton->Initialize(_durationShowAnimation);
    // Removed before subscribing again, so a repeated Initialize still gives one event per click.
    _nextClick.Remove();
    if (_nextButton) _nextClick = _nextButton->Subscribe([this] { OnPressedRestartButton(); });
    if (_levelCompletedTitle) _levelCompletedTitle->Hide();
    if (_rewardDisplay) _rewardDisplay->Hide();
    if (_nextButton) _nextButton->Hide();
}

void WinScreen::Show(int numberCurrentLevel, int amountMoneyPerLevel) {
    GetGameObject().SetActive(true);
    StartRoutine(ShowScenarioCoroutine(numberCurrentLevel, amountMoneyPerLevel));
}

engine::Routine WinScreen::ShowScenarioCoroutine(int numberCompletedLevel,
                                                 int amountMoneyPerLevel) {
    co_await engine::Wait(_delayBetweenShowed);
    if (_levelCompletedTitle) _levelCompletedTitle->Show(numberCompletedLevel);
    co_await engine::Wait(_delayBetweenShowed);
    // The routine waits here until the reward display has finished, so the next button cannot
    // appear while the money is still being shown. Without a reward display the button follows the
    // title after one delay.
    if (_rewardDisplay) co_await _rewardDisplay->ShowCoroutine(amountMoneyPerLevel);
    if (_nextButton) _nextButton->Show();
}

void WinScreen::Hide() {
    if (_levelCompletedTitle) _levelCompletedTitle->Hide();
    if (_rewardDisplay) _rewardDisplay->Hide();
    if (_nextButton) _nextButton->Hide();
    // The parts are hidden before their object is switched off, so the next Show starts with none
    // of them revealed.
    GetGameObject().SetActive(false);
}

// Despite its name, this handles the next button's click.
void WinScreen::OnPressedRestartButton() {
    PressedNextButton.Raise();
}

void WinScreen::OnDestroy() {
    _nextClick.Remove();
}
