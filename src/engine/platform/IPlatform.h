#pragma once
// What a run loop needs of a platform backend, window or headless: one frame at a time, hooks
// around it, and pointer input injected on the same path as the device's own.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

struct PlatformHooks {
    /// The app goes to the background or the window is minimised: save here.
    std::function<void()> onBackground;
    /// After the scene's frame, before it is shown (screenshots go here); false ends the run.
    std::function<bool()> afterFrame;
};

class IPlatform {
public:
    virtual ~IPlatform() = default;

    void SetHooks(PlatformHooks hooks) { _hooks = std::move(hooks); }

    /// One frame: the platform's events, the scene's frame, the after-frame hook, showing it.
    /// False once the run should end: the hook said so, or the platform was told to quit (the
    /// window closed), in which case no frame is run.
    virtual bool RunFrame() = 0;
    /// Frames run so far.
    virtual std::uint64_t Frames() const = 0;

    /// Injected pointer input, in drawable pixels (y down), delivered at the next frame's input
    /// step exactly as the device's own pointer would be.
    virtual void PointerDown(vec2 position) = 0;
    virtual void PointerMove(vec2 position) = 0;
    virtual void PointerUp() = 0;
    virtual vec2 PointerPosition() const = 0;
    /// Down, then up at the same place.
    void Tap(vec2 position) {
        PointerDown(position);
        PointerUp();
    }
    /// Moves the held pointer by `delta` pixels.
    void Drag(vec2 delta) { PointerMove(PointerPosition() + delta); }

    /// Writes the frame just drawn to a PNG (call from afterFrame); false when it cannot.
    virtual bool Screenshot(const std::string& /*path*/) const { return false; }
    /// Draw calls of the last frame drawn (0 without a renderer).
    virtual std::uint64_t DrawCalls() const { return 0; }

protected:
    /// Runs the after-frame hook; true when there is none.
    bool AfterFrame() const { return !_hooks.afterFrame || _hooks.afterFrame(); }
    void Background() const {
        if (_hooks.onBackground) _hooks.onBackground();
    }

private:
    PlatformHooks _hooks;
};

}  // namespace engine
