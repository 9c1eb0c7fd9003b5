/*
 * Keeps the current index and turns button presses into level events; building the level is left
 * to the LevelStart listeners. Initialize sets the index and subscribes to the buttons before it
 * raises the first start.
 */
#include "flow/LevelsControl.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "flow/IUIEventsHandler.h"
#include "flow/LevelSpawner.h"

void LevelsControl::SetSpawner(LevelSpawner& spawner) {
    _spawner.Reset(&spawner);
}

int LevelsControl::LevelsCount() const {
    return _spawner ? _spawner->LevelsCount() : 0;
}

void LevelsControl::Initialize(IUIEventsHandler& uIEvent, int currentLevel) {
    const int count = LevelsCount();
    // With five levels a saved 7 becomes 4. An empty list skips the clamp, whose upper bound of -1
    // would lie below the lower one.
    _currentLevel = count > 0 ? std::clamp(currentLevel, 0, count - 1) : currentLevel;
    _uIEvents = &uIEvent;
    _subscriptions.Clear();
    _subscriptions += uIEvent.PressedRestartButton.Add([this] { RestartLevel(); });
    _subscriptions += uIEvent.PressedNextButton.Add([this] { StartNextLevel(); });
    StartLevel(_currentLevel);
}

void LevelsControl::StartLevel() {
    StartLevel(_currentLevel);
}

void LevelsControl::StartLevel(int level) {
    LevelStart.Raise(level);
}

void LevelsControl::StartNextLevel() {
    LevelChanges.Raise(_currentLevel);
    ++_currentLevel;
    if (_currentLevel < LevelsCount()) {
        StartLevel(_currentLevel);
        return;
    }
    // The draw replaces the index, so play goes on in order from there: after a drawn 2 comes 3.
    _currentLevel = GetScene().GetRandom().Range(0, LevelsCount());
    StartLevel(_currentLevel);
}

void LevelsControl::RestartLevel() {
    LevelRestarted.Raise(_currentLevel);
    StartLevel(_currentLevel);
}

void LevelsControl::OnDestroy() {
    _subscriptions.Clear();
    _uIEvents = nullptr;
}
