#pragma once
// Role of the touch surface: the first pointer-down of a run and every horizontal drag.

#include "engine/core/Event.h"

class ITouchHandler {
public:
    virtual ~ITouchHandler() = default;
    /// Raised by the first pointer-down of a run.
    virtual engine::Event<>& FirstTouch() = 0;
    /// Raised by every drag with the pointer's horizontal movement in pixels (positive right).
    virtual engine::Event<float>& MovingTouch() = 0;
};
