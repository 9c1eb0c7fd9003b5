/*
 * Advances the scaled and real clocks once per frame.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
float g_timeScale = 1.0f;
}

float Time::TimeScale() {
    return g_timeScale;
}

void Time::SetTimeScale(float scale) {
    // Written in this form, the test refuses NaN too.
    if (!(scale >= 0.0f)) throw std::out_of_range("time scale must be zero or more");
    g_timeScale = scale;
}

void Time::BeginFrame(float realDelta) {
    _unscaledDelta = realDelta;
    // A stall of 0.5 s at scale 2 gives 0.2.
    _delta = std::min(realDelta, MaxFrameDelta) * g_timeScale;
    _time += _delta;
    _realtime += realDelta;
    ++_frame;
}

}  // namespace engine
