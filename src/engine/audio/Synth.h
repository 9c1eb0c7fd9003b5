#pragma once
// Building blocks for sounds made in code: partials, bells, glides and noise bursts added into a
// sample buffer, fast enough to make a game's clips in a few milliseconds (no per-sample calls
// through std::function or the maths library).

#include <cstdint>
#include <span>

namespace engine::synth {

/// sin(2π × turns), accurate to about 1e-5, for any finite `turns`.
float SinTurns(double turns);

/// A struck sine partial from `start` seconds on: `amplitude` × e^(-decay × t) × sin(2π f t),
/// with a linear attack of `attack` seconds. Stops once it has died away (below 1e-4).
void AddPartial(std::span<float> out, int rate, float start, float frequency, float amplitude,
                float decay, float attack = 0.002f);

/// A bell-like note: a partial at `frequency` with two quieter overtones (2.01 f at 0.35 and
/// 3.03 f at 0.12 of the amplitude).
void AddBell(std::span<float> out, int rate, float start, float frequency, float amplitude,
             float decay);

/// A tone whose frequency glides exponentially from `from` to `to` over `glideSeconds`, then
/// holds; it starts at `start`, lasts `seconds`, rises over `attack` seconds and decays at
/// `decay` per second. `bite` (0..1) adds a square of the same phase for a harder edge; `vibrato`
/// is a relative depth of a 6 Hz wobble.
struct Glide {
    float from = 440;
    float to = 440;
    float glideSeconds = 0.1f;
    float bite = 0;
    float vibrato = 0;
};
void AddGlide(std::span<float> out, int rate, float start, float seconds, const Glide& glide,
              float amplitude, float decay, float attack = 0.002f);

/// A burst of white noise from `start` for `seconds`, decaying at `decay` per second.
/// `smoothing` in (0, 1] is a one-pole low-pass coefficient (1: bright white noise, 0.05: a dull
/// thud). The same seed gives the same samples.
void AddNoise(std::span<float> out, int rate, float start, float seconds, float amplitude,
              float decay, float smoothing = 1.0f, std::uint32_t seed = 0x12345678u);

/// Fades the first and the last `seconds` of the buffer linearly from and to silence.
void FadeEdges(std::span<float> out, int rate, float seconds);

}  // namespace engine::synth
