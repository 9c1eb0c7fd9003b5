#pragma once
// Role of the UI manager towards the game: the restart and next buttons were pressed.

#include "engine/core/Event.h"

class IUIEventsHandler {
public:
    virtual ~IUIEventsHandler() = 0;

    engine::Event<> PressedRestartButton;
    engine::Event<> PressedNextButton;
};

inline IUIEventsHandler::~IUIEventsHandler() = default;
