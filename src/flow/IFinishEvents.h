#pragma once
// Role of the finish spawner towards the UI: the current level was completed.

#include "engine/core/Event.h"

class IFinishEvents {
public:
    virtual ~IFinishEvents() = 0;

    engine::Event<> LevelCompleted;
};

inline IFinishEvents::~IFinishEvents() = default;
