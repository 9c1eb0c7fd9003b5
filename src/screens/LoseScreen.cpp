/*
 * Runs the lose screen as a timed sequence: Show switches the object on and starts a routine that
 * reveals the title, then the restart button. Initialize must come first, since it hands both
 * parts their animation duration, hooks up the button and leaves them hidden. A click on the
 * button travels out through PressedRestartButton; the screen does not hide itself then, that is
 * left to a call of Hide.
 */
#include "screens/LoseScreen.h"

#include "engine/core/GameObject.h"
#include "screens/lose/LevelFailedTitle.h"
#include "screens/lose/RestartButton.h"

void LoseScreen::SetLevelFailedTitle(LevelFailedTitle& t) {
    _levelFailedTitle = &t;
}
void LoseScreen::SetRestartButton(RestartButton& b) {
    _restartButton = &b;
}

void LoseScreen::Initialize() {
    if (_levelFailedTitle) _levelFailedTitle->Initialize(_durationShowAnimation);
    if (_restartButton) _restartButton->Initialize(_durationShowAnimation);
    // Dropping the old subscription first keeps a repeated Initialize from raising the event twice
    // per click.
    _restartClick.Remove();
    if (_restartButton)
        _restartClick = _restartButton->Subscribe([this] { OnPressedRestartButton(); });
    if (_levelFailedTitle) _levelFailedTitle->Hide();
    if (_restartButton) _restartButton->Hide();
}

void LoseScreen::Show(int numberCurrentLevel, int amountMoneyPerLevel) {
    GetGameObject().SetActive(true);
    StartRoutine(ShowScenarioCoroutine(numberCurrentLevel, amountMoneyPerLevel));
}

engine::Routine LoseScreen::ShowScenarioCoroutine(int numberCompletedLevel,
                                                  int /*amountMoneyPerLevel*/) {
    // With the delay at 0.5, the title starts at 0.5 and the button at 1.0 after Show.
    co_await engine::Wait(_delayBetweenShowed);
    if (_levelFailedTitle) _levelFailedTitle->Show(numberCompletedLevel);
    co_await engine::Wait(_delayBetweenShowed);
    if (_restartButton) _restartButton->Show();
}

void LoseScreen::Hide() {
    if (_levelFailedTitle) _levelFailedTitle->Hide();
    if (_restartButton) _restartButton->Hide();
    GetGameObject().SetActive(false);
}

void LoseScreen::OnPressedRestartButton() {
    PressedRestartButton.Raise();
}

void LoseScreen::OnDestroy() {
    _restartClick.Remove();
}
