#pragma once
// Role of the levels control towards its listeners: a level was left for the next one, restarted
// or started; each event carries the zero-based level index.

#include "engine/core/Event.h"

class ILevelsControlEventHandler {
public:
    virtual ~ILevelsControlEventHandler() = 0;

    /// Raised by the next button before the index advances, with the level just played.
    engine::Event<int> LevelChanges;
    /// Raised by the restart button with the level that is restarted.
    engine::Event<int> LevelRestarted;
    /// Raised whenever a level starts, with its index.
    engine::Event<int> LevelStart;
};

inline ILevelsControlEventHandler::~ILevelsControlEventHandler() = default;
