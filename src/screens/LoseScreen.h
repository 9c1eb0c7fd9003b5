#pragma once
// The lose screen: the two-line title, then the restart button.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "engine/core/Routine.h"
class LevelFailedTitle;
class RestartButton;

class LoseScreen : public engine::Component {
public:
    /// Raised when the restart button is clicked.
    engine::Event<> PressedRestartButton;

    // Authored settings.
    void SetLevelFailedTitle(LevelFailedTitle& t);
    void SetRestartButton(RestartButton& b);

    void Initialize();
    /// Shows the screen for level `numberCurrentLevel` (one-based); the money is not shown.
    void Show(int numberCurrentLevel, int amountMoneyPerLevel);
    void Hide();

    float DelayBetweenShowed() const { return _delayBetweenShowed; }
    float DurationShowAnimation() const { return _durationShowAnimation; }

    void OnDestroy() override;

private:
    void OnPressedRestartButton();
    engine::Routine ShowScenarioCoroutine(int numberCompletedLevel, int amountMoneyPerLevel);

    engine::ObjectRef<LevelFailedTitle> _levelFailedTitle;
    engine::ObjectRef<RestartButton> _restartButton;
    const float _delayBetweenShowed = 0.5f;
    const float _durationShowAnimation = 0.5f;
    engine::EventToken _restartClick;
};
