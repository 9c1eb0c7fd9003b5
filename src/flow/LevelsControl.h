#pragma once
// The sequence of levels: starts the current one, repeats it on restart and moves on at next,
// drawing a random level once the last one is passed.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "flow/ILevelsControlEventHandler.h"
#include "flow/ILevelsInformant.h"

class IUIEventsHandler;
class LevelSpawner;

class LevelsControl : public engine::Component,
                      public ILevelsInformant,
                      public ILevelsControlEventHandler {
public:
    // Authored setting: the level spawner, asked for the number of levels.
    void SetSpawner(LevelSpawner& spawner);

    int CurrentLevelID() const override { return _currentLevel; }

    /// Stores the saved level, subscribes to the restart and next buttons and starts the level.
    /// A saved index outside the level list is brought back into it: below 0 to the first
    /// level, past the end to the last one (the list may have shrunk since the save).
    void Initialize(IUIEventsHandler& uIEvent, int currentLevel);
    /// Raises LevelStart with the current level.
    void StartLevel();

    void OnDestroy() override;

private:
    void StartLevel(int level);
    void StartNextLevel();
    void RestartLevel();
    int LevelsCount() const;

    engine::ObjectRef<LevelSpawner> _spawner;
    IUIEventsHandler* _uIEvents = nullptr;
    int _currentLevel = 0;
    engine::Subscriptions _subscriptions;
};
