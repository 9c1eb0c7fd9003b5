#pragma once
// What every platform backend does the same way: which pointer steers, pausing in the
// background, and the frame time. A backend feeds it its device's events and its clock.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Pointer.h"
#include "engine/platform/IPlatform.h"
#include "engine/platform/PointerTrack.h"

namespace engine {

class Scene;

class PlatformBase : public IPlatform {
public:
    std::uint64_t Frames() const override { return _frames; }

    // Injected pointer input takes the mouse's path: a press while the pointer is down, or a
    // move or release while it is up or while a finger holds it, is dropped as the mouse's is.
    void PointerDown(vec2 position) override;
    void PointerMove(vec2 position) override;
    void PointerUp() override;
    vec2 PointerPosition() const override { return _track.Last(); }

    /// The app is in the background (hidden, minimised): no frame runs, the game's time stands.
    bool InBackground() const { return (_pauses & static_cast<unsigned>(Pause::Background)) != 0; }

protected:
    explicit PlatformBase(Scene* scene = nullptr) : _scene(scene) {}

    /// The scene pointer events go to (none: they are dropped).
    void SetScene(Scene* scene) { _scene = scene; }
    Scene* GetScene() const { return _scene; }

    /// Where a device's pointer event comes from. The pointer is the mouse's left button or the
    /// first finger down; while one holds it, the other's events and other fingers are dropped.
    enum class Source { Mouse, Finger };
    /// A device's pointer event at `window` (drawable pixels, y down), `finger` naming the
    /// finger of a touch. It reaches the scene when it belongs to the steering pointer, the
    /// game is not paused and the press began inside the view.
    void DevicePointer(PointerEvent::Type type, Source source, std::int64_t finger, vec2 window);

    /// Why the game is paused; either or both.
    enum class Pause : unsigned { Background = 1, LostContext = 2 };
    bool Paused() const { return _pauses != 0; }
    /// The first reason to pause stops the game's time, lets go of a held pointer, runs the
    /// background hook and then OnPause; the last one to go lets the time run on, restarts the
    /// frame clock and calls OnResume. A reason given twice counts once.
    void Enter(Pause reason);
    void Leave(Pause reason);
    /// The backend's own part of a pause (its sound, its storage) and of the way back.
    virtual void OnPause() {}
    virtual void OnResume() {}

    /// The backend's clock, in seconds (any origin).
    virtual double Now() const = 0;
    /// Above 0, every frame advances the scene by this many seconds whatever the clock says, so
    /// a scripted run plays the same at any frame rate; 0: the real time since the last frame.
    void SetFixedDelta(float seconds) { _fixedDelta = seconds; }
    float FixedDelta() const { return _fixedDelta; }
    /// Counts the next frame's time from now (the backend opened; the way back from a pause
    /// does it too).
    void RestartClock() { _last = Now(); }
    /// The seconds the next frame advances the scene by; the clock's time since the last call
    /// (or since the clock restarted) is RealDelta() then.
    float NextDelta();
    double RealDelta() const { return _realDelta; }
    /// The scene's frame of `dt` seconds, counted.
    void SceneFrame(float dt);

private:
    bool Steers(PointerEvent::Type type, Source source, std::int64_t finger);
    void Push(PointerEvent::Type type, vec2 window);

    Scene* _scene;
    PointerTrack _track;
    bool _down = false;
    Source _holder = Source::Mouse;
    std::int64_t _finger = 0;
    unsigned _pauses = 0;
    float _savedTimeScale = 1;
    float _fixedDelta = 0;
    double _last = 0;
    double _realDelta = 0;
    std::uint64_t _frames = 0;
};

}  // namespace engine
