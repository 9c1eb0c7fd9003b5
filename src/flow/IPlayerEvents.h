#pragma once
// Role of the player spawner towards the UI: the current player died.

#include "engine/core/Event.h"

class IPlayerEvents {
public:
    virtual ~IPlayerEvents() = 0;

    engine::Event<> PlayerDied;
};

inline IPlayerEvents::~IPlayerEvents() = default;
