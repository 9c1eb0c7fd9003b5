#pragma once
// Role of the touch surface: the first pointer-down of a run and every horizontal drag.

#include "engine/core/Event.h"

class ITouchHandler {
public:
    virtual ~ITouchHandler() = 0;

    /// Raised by the first pointer-down of a run.
    engine::Event<> FirstTouch;
    /// Raised by every drag with the pointer's horizontal movement in pixels (positive right).
    engine::Event<float> MovingTouch;
};

inline ITouchHandler::~ITouchHandler() = default;
