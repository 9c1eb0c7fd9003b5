#include "engine/platform/PlatformBase.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

bool PlatformBase::Steers(PointerEvent::Type type, Source source, std::int64_t finger) {
    if (!_scene || Paused()) return false;
    if (type == PointerEvent::Type::Down) {
        if (_down) return false;
        _down = true;
        _holder = source;
        _finger = finger;
        return true;
    }
    if (!_down || source != _holder || (source == Source::Finger && finger != _finger))
        return false;
    if (type == PointerEvent::Type::Up) _down = false;
    return true;
}

void PlatformBase::Push(PointerEvent::Type type, vec2 window) {
    _track.Push(*_scene, type, window);
}

void PlatformBase::DevicePointer(PointerEvent::Type type, Source source, std::int64_t finger,
                                 vec2 window) {
    if (Steers(type, source, finger)) Push(type, window);
}

void PlatformBase::PointerDown(vec2 position) {
    DevicePointer(PointerEvent::Type::Down, Source::Mouse, 0, position);
}

void PlatformBase::PointerMove(vec2 position) {
    DevicePointer(PointerEvent::Type::Move, Source::Mouse, 0, position);
}

void PlatformBase::PointerUp() {
    DevicePointer(PointerEvent::Type::Up, Source::Mouse, 0, _track.Last());
}

void PlatformBase::Enter(Pause reason) {
    const bool first = _pauses == 0;
    _pauses |= static_cast<unsigned>(reason);
    if (!first) return;
    _savedTimeScale = Time::TimeScale();
    Time::SetTimeScale(0);
    // A finger held while the app left lets go.
    if (_down && _scene) Push(PointerEvent::Type::Up, _track.Last());
    _down = false;
    Background();
    OnPause();
}

void PlatformBase::Leave(Pause reason) {
    if (!(_pauses & static_cast<unsigned>(reason))) return;
    _pauses &= ~static_cast<unsigned>(reason);
    if (_pauses) return;
    // Only undo our own pause: the game may have changed the scale meanwhile only if it ran.
    if (Time::TimeScale() == 0) Time::SetTimeScale(_savedTimeScale);
    RestartClock();
    OnResume();
}

float PlatformBase::NextDelta() {
    const double now = Now();
    _realDelta = std::max(now - _last, 0.0);
    _last = now;
    // The real time as it passed: the scene caps only its scaled time, so waits in real time
    // keep to the clock when frames are slow.
    return _fixedDelta > 0 ? _fixedDelta : static_cast<float>(_realDelta);
}

void PlatformBase::SceneFrame(float dt) {
    _scene->Frame(dt);
    ++_frames;
}

}  // namespace engine
