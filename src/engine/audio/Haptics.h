#pragma once
// The scene's vibration, felt beside the sound: short buzzes the game asks for on a hit or a hard
// landing, with their own switch. Every buzz asked while the switch is on is counted (so headless
// runs and tests can see them) and handed to the output, when there is one.
//   scene.GetOrAddSystem<engine::Haptics>().Pulse(engine::Haptics::Short);

#include <cstdint>

#include "engine/core/SceneSystem.h"

namespace engine {

class IHapticsOutput;
class Scene;

class Haptics : public SceneSystem {
public:
    /// A tap felt, not a rattle: short enough never to blur with the next one.
    static constexpr float Short = 0.04f;
    /// The longest buzz the game may ask for.
    static constexpr float Longest = 0.3f;

    explicit Haptics(Scene&) {}

    /// The vibration motor; nullptr (the default) feels nothing. Not owned.
    void SetOutput(IHapticsOutput* output) { _output = output; }
    IHapticsOutput* Output() const { return _output; }
    /// Whether a buzz can be felt here: an output that can vibrate.
    bool CanVibrate() const;

    /// The player's switch: off, no buzz is counted or felt.
    void SetEnabled(bool enabled) { _enabled = enabled; }
    bool Enabled() const { return _enabled; }

    /// One buzz of `seconds` (clamped to 0..Longest; 0 or less asks for none).
    void Pulse(float seconds);
    /// Buzzes asked for while the switch was on.
    std::uint64_t Pulses() const { return _pulses; }

private:
    IHapticsOutput* _output = nullptr;
    bool _enabled = true;
    std::uint64_t _pulses = 0;
};

}  // namespace engine
