#pragma once
// Frame clocks of a scene, plus the engine's one global: the time scale.

#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float FixedStep = 0.02f;
    /// The longest frame of scaled time: a stall (a dragged window, a breakpoint, a slow
    /// machine) does not throw the game forward. Real time is never cut, so waits in real time
    /// keep to the clock.
    static constexpr float MaxFrameDelta = 0.1f;

    /// The global time scale (1 = normal, 0 = paused). A new scene sets it back to 1.
    static float TimeScale();
    static void SetTimeScale(float scale);

    /// Scaled seconds of the current frame (the fixed step while fixed steps run), from a real
    /// delta of at most MaxFrameDelta.
    float DeltaTime() const { return _inFixed ? FixedStep : _delta; }
    /// Real seconds of the current frame, as the clock measured them.
    float UnscaledDeltaTime() const { return _unscaledDelta; }
    float FixedDeltaTime() const { return FixedStep; }
    /// Scaled seconds since the scene began, at the start of this frame.
    double TimeSinceStart() const { return _time; }
    /// Real seconds since the scene began, at the start of this frame.
    double RealtimeSinceStart() const { return _realtime; }
    std::uint64_t FrameCount() const { return _frame; }
    std::uint64_t FixedStepCount() const { return _fixedSteps; }
    bool InFixedStep() const { return _inFixed; }

    // Driven by the scene's loop.
    void BeginFrame(float realDelta);
    void SetInFixedStep(bool inFixed) { _inFixed = inFixed; }
    void CountFixedStep() { ++_fixedSteps; }

private:
    float _delta = 0;
    float _unscaledDelta = 0;
    double _time = 0;
    double _realtime = 0;
    std::uint64_t _frame = 0;
    std::uint64_t _fixedSteps = 0;
    bool _inFixed = false;
};

}  // namespace engine
