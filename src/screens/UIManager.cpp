/*
 * Connects the game's events to the screens. PlayerDied and LevelCompleted open the lose or win
 * screen with the level number and money read at that moment; a button press resets the UI through
 * SwitchBackToMenu and then goes out as the manager's own event. Initialize has to run before
 * Subscribe, which uses the stored event sources without a check.
 */
#include "screens/UIManager.h"

#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "flow/IBalanceInformant.h"
#include "flow/IFinishEvents.h"
#include "flow/ILevelsInformant.h"
#include "flow/IPlayerEvents.h"
#include "screens/LoseScreen.h"
#include "screens/MainMenu.h"
#include "screens/TransitionScreen.h"
#include "screens/WinScreen.h"

void UIManager::Initialize(IPlayerEvents& playerEvents, IFinishEvents& finishEvents,
                           UIInputData uIInputData, PlayerWallet& playerWallet) {
    _playerEvents = &playerEvents;
    _finishEvents = &finishEvents;
    // The manager keeps its own copy, because level and money are read through it long after the
    // parameter is gone.
    _uIInputData.emplace(uIInputData);
    if (_transitionScreen) _transitionScreen->Show();
    if (_mainMenu) _mainMenu->Initializer(playerWallet, *_uIInputData);
    if (_winScreen) _winScreen->Initialize();
    if (_loseScreen) _loseScreen->Initialize();
    // The screens' Initialize hides just their parts; Hide also switches off the screen objects.
    if (_loseScreen) _loseScreen->Hide();
    if (_winScreen) _winScreen->Hide();
    Subscribe();
}

void UIManager::Subscribe() {
    // Clearing first lets Initialize run again without doubling the handlers.
    Unsubscribe();
    if (_loseScreen)
        _subscriptions +=
            _loseScreen->PressedRestartButton.Add([this] { OnPressedRestartButton(); });
    if (_winScreen)
        _subscriptions += _winScreen->PressedNextButton.Add([this] { OnPressedNextButton(); });
    _subscriptions += _playerEvents->PlayerDied.Add([this] { OnPlayerDied(); });
    _subscriptions += _finishEvents->LevelCompleted.Add([this] { OnLevelCompleted(); });
}

void UIManager::Unsubscribe() {
    _subscriptions.Clear();
}

int UIManager::NumberCurrentLevel() const {
    // The ID counts from zero and the screens from one: ID 0 is shown as level 1.
    return _uIInputData->LevelsInformant().CurrentLevelID() + 1;
}

int UIManager::AmountMoneyPerLevel() const {
    return _uIInputData->BalanceInformant().AmountMoneyPerLevel();
}

void UIManager::OnPlayerDied() {
    if (!_uIInputData || !_loseScreen) return;
    _loseScreen->Show(NumberCurrentLevel(), AmountMoneyPerLevel());
}

void UIManager::OnLevelCompleted() {
    if (!_uIInputData || !_winScreen) return;
    _winScreen->Show(NumberCurrentLevel(), AmountMoneyPerLevel());
}

void UIManager::OnPressedRestartButton() {
    SwitchBackToMenu([this] {
        if (_loseScreen) _loseScreen->Hide();
    });
    // Raised last, so listeners find the screen hidden and the menu back.
    PressedRestartButton.Raise();
}

void UIManager::OnPressedNextButton() {
    SwitchBackToMenu([this] {
        if (_winScreen) _winScreen->Hide();
    });
    PressedNextButton.Raise();
}

void UIManager::SwitchBackToMenu(const std::function<void()>& hideScreen) {
    // Every tween of the game stops here without completing, delayed calls included.
    engine::tween::KillAll(GetScene());
    hideScreen();
    if (_transitionScreen) _transitionScreen->Show();
    if (_mainMenu) _mainMenu->Show();
}

void UIManager::OnDestroy() {
    Unsubscribe();
}
