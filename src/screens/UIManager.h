#pragma once
// Owns the screen flow: shows the lose or win screen at the end of a run, and turns their
// buttons into the game-wide restart and next requests after switching back to the menu.

#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "flow/IUIEventsHandler.h"
#include "screens/LoseScreen.h"
#include "screens/MainMenu.h"
#include "screens/TransitionScreen.h"
#include "screens/UIInputData.h"
#include "screens/WinScreen.h"
class IPlayerEvents;
class IFinishEvents;
class PlayerWallet;

class UIManager : public engine::Component, public IUIEventsHandler {
public:
    // Authored settings.
    void SetMainMenu(MainMenu& m) { _mainMenu = &m; }
    void SetLoseScreen(LoseScreen& s) { _loseScreen = &s; }
    void SetWinScreen(WinScreen& s) { _winScreen = &s; }
    void SetTransitionScreen(TransitionScreen& s) { _transitionScreen = &s; }

    void Initialize(IPlayerEvents& playerEvents, IFinishEvents& finishEvents,
                    UIInputData uIInputData, PlayerWallet& playerWallet);

    /// Handler of PlayerDied: the lose screen with the level's number and money.
    void OnPlayerDied();

    void OnDestroy() override;

private:
    void OnLevelCompleted();
    void OnPressedRestartButton();
    void OnPressedNextButton();
    /// The kill of all tweens, the screen's hide, the fade from black and the menu.
    void SwitchBackToMenu(const std::function<void()>& hideScreen);
    void Subscribe();
    void Unsubscribe();
    int NumberCurrentLevel() const;
    int AmountMoneyPerLevel() const;

    engine::ObjectRef<MainMenu> _mainMenu;
    engine::ObjectRef<LoseScreen> _loseScreen;
    engine::ObjectRef<WinScreen> _winScreen;
    engine::ObjectRef<TransitionScreen> _transitionScreen;
    IPlayerEvents* _playerEvents = nullptr;
    IFinishEvents* _finishEvents = nullptr;
    std::optional<UIInputData> _uIInputData;
    engine::Subscriptions _subscriptions;
};
