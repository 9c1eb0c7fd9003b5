#pragma once
// Clones a fresh finish zone for every level, places it at the end of the road and forwards its
// LevelCompleted as the game-wide one.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "engine/core/Template.h"
#include "flow/IFinishEvents.h"

class FinishZone;

class FinishSpawner : public engine::Component, public IFinishEvents {
public:
    // Authored setting: the finish zone template (a FinishZone at its root).
    void SetFinishZoneTemplace(engine::Template finishZone) {
        _finishZoneTemplace = std::move(finishZone);
    }

    /// Destroys the previous zone, clones a new one at (0, 0, spawnPoint) and returns it.
    /// Throws std::invalid_argument when the template has no FinishZone at its root.
    FinishZone& Spawn(int spawnPoint);
    /// The current level's zone; nullptr before the first level.
    FinishZone* CurrentZone() const { return _finishZone.Get(); }

private:
    void OnLevelCompleted();
    void RemoveFinishZone(FinishZone& finishZone);

    engine::Template _finishZoneTemplace;
    engine::ObjectRef<FinishZone> _finishZone;
    engine::Subscriptions _subscriptions;  // removed with the spawner
};
