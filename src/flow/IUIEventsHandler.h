#pragma once
// Role of the UI manager towards the game: the restart and next buttons were pressed.

#include "engine/core/Event.h"

class IUIEventsHandler {
public:
    virtual ~IUIEventsHandler() = default;
    virtual engine::Event<>& PressedRestartButton() = 0;
    virtual engine::Event<>& PressedNextButton() = 0;
};
