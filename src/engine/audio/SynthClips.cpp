/*
 * Synthesises each sound effect sample by sample from plain mathematics, with no audio files. Each
 * clip function hands Render a function of time, and Render evaluates it once per sample in order,
 * fades and clamps the result and wraps it in a new AudioClip. Glide and NoiseSource carry state
 * from sample to sample, so the lambdas capture them by value and are mutable. Each call starts
 * from fresh state and yields the same samples again.
 */
#include "engine/audio/SynthClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

namespace engine::synth {

namespace {

constexpr float Tau = 2 * std::numbers::pi_v<float>;
constexpr int Rate = DefaultSampleRate;

// A clip of `seconds` from a function of time; phases are the caller's business.
AudioClipPtr Render(const char* name, float seconds, const std::function<float(float)>& f) {
    auto n = static_cast<std::size_t>(seconds * Rate);
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The fade below is linear: at t = 0.0015 s the edge is 0.5, and the first sample is 0
        // whatever f returns.
        float t = static_cast<float>(i) / Rate;
        // 3 ms fade in and out, so no clip clicks.
        float edge = std::min({1.0f, t / 0.003f, (seconds - t) / 0.003f});
        // Layers summed in f may pass full scale; the clamp flattens such peaks.
        s[i] = std::clamp(f(t) * edge, -1.0f, 1.0f);
    }
    return std::make_shared<AudioClip>(name, std::move(s), Rate);
}

// `rate` is per second: Decay(t, 28) is down to about 37% after 1/28 s, roughly 36 ms.
float Decay(float t, float rate) {
    return std::exp(-t * rate);
}

// A bell-like note: a sine with two quieter overtones, struck at `start`.
float Bell(float t, float start, float freq, float decay) {
    // Silence before the strike lets callers simply add up notes with different starts.
    if (t < start) return 0;
    float u = t - start;
    float e = Decay(u, decay) * std::min(1.0f, u / 0.002f);
    // The overtones sit slightly off whole multiples of `freq`, which gives the metallic shimmer.
    // Together the partials can reach 1.47, so callers scale the result down.
    return e * (std::sin(Tau * freq * u) + 0.35f * std::sin(Tau * freq * 2.01f * u) +
                0.12f * std::sin(Tau * freq * 3.03f * u));
}

// Deterministic white noise.
struct NoiseSource {
    std::uint32_t state = 0x12345678u;
    float Next() {
        // Unsigned arithmetic wraps at 32 bits, and the generator relies on it.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly: 0..16777215 divided by 2^23, less 1, lies in [-1,
        // 1).
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

// A sine whose frequency moves from f0 to f1 over `seconds`, exponentially.
struct Glide {
    float f0, f1, seconds;
    double phase = 0;
    float last = 0;
    // Advances the phase by the time since the previous call, so a Glide serves one clip only and
    // `seconds` and f0 must not be 0. Beyond `seconds` the pitch holds at f1.
    float At(float t) {
        float u = std::clamp(t / seconds, 0.0f, 1.0f);
        // Equal times give equal pitch ratios: 520 to 1180 Hz passes about 783 Hz half-way, not
        // 850.
        float f = f0 * std::pow(f1 / f0, u);
        // Summing steps keeps the wave continuous; sin(Tau * f * t) would apply the newest
        // frequency to all past time and bend the pitch wrongly.
        phase += Tau * f * (t - last);
        last = t;
        return static_cast<float>(std::sin(phase));
    }
};

}  // namespace

AudioClipPtr Collect() {
    Glide g{520, 1180, 0.07f};
    return Render("collect", 0.11f, [g](float t) mutable {
        float s = g.At(t);
        // The copysign term mixes in a quiet square wave of the same pitch for a brighter edge.
        return 0.45f * Decay(t, 28) * (s + 0.25f * std::copysign(1.0f, s));
    });
}

AudioClipPtr Coin() {
    return Render("coin", 0.45f, [](float t) {
        // The first note is gated off at 0.07 s, just as the second starts, so the two never
        // overlap.
        return 0.32f * (Bell(t, 0, 988, 30) * (t < 0.07f ? 1.0f : 0.0f) + Bell(t, 0.07f, 1319, 7));
    });
}

AudioClipPtr Sold() {
    NoiseSource noise;
    return Render("sold", 0.7f, [noise](float t) mutable {
        float rattle = 0;
        for (int k = 0; k < 4; ++k) {
            // Bursts start at 0, 25, 50 and 75 ms and last 20 ms, so at most one sounds at a time.
            float u = t - k * 0.025f;
            if (u >= 0 && u < 0.02f) rattle += Decay(u, 160);
        }
        float v = 0.25f * rattle * noise.Next();
        v += 0.22f * (Bell(t, 0.10f, 1047, 6) + Bell(t, 0.16f, 1319, 6) + Bell(t, 0.22f, 1568, 5));
        return v;
    });
}

AudioClipPtr Lost() {
    Glide g{420, 140, 0.22f};
    NoiseSource noise;
    return Render("lost", 0.28f, [g, noise](float t) mutable {
        return 0.5f * Decay(t, 11) * g.At(t) + 0.2f * Decay(t, 60) * noise.Next();
    });
}

AudioClipPtr Jump() {
    Glide g{260, 820, 0.2f};
    return Render("jump", 0.24f, [g](float t) mutable {
        float s = g.At(t);
        // The cubed term adds a third harmonic, and the 20 ms ramp softens the attack.
        return 0.38f * std::min(1.0f, t / 0.02f) * Decay(t, 6) * (s + 0.15f * s * s * s);
    });
}

AudioClipPtr Falling() {
    Glide g{1400, 260, 1.3f};
    return Render("falling", 1.4f, [g](float t) mutable {
        float vibrato = 1 + 0.02f * std::sin(Tau * 6 * t);
        // Vibrato warps the time given to the glide, not its frequency. The warp is a share of t,
        // so the wobble widens as the clip runs.
        return 0.28f * std::min(1.0f, t / 0.08f) * Decay(t, 0.8f) * g.At(t * vibrato);
    });
}

AudioClipPtr Fallen() {
    Glide g{110, 45, 0.3f};
    NoiseSource noise;
    // Filter memory, kept between samples: each one moves it 8% of the way to the new noise value.
    float low = 0;
    return Render("fallen", 0.45f, [g, noise, low](float t) mutable {
        // Low-passed noise for the dust of the impact.
        low += (noise.Next() - low) * 0.08f;
        return 0.7f * Decay(t, 9) * g.At(t) + 0.6f * Decay(t, 14) * low;
    });
}

AudioClipPtr Win() {
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    return Render("win", 1.3f, [notes](float t) {
        float v = 0;
        for (int k = 0; k < 4; ++k) {
            float start = k * 0.13f;
            // The chord below enters at 0.39 s, the start of this last note (3 * 0.13); change
            // them together.
            float decay = k == 3 ? 2.5f : 9.0f;
            v += Bell(t, start, notes[k], decay);
        }
        // The last note rings as a chord.
        v += 0.6f * Bell(t, 0.39f, 659.25f * 2, 3) + 0.5f * Bell(t, 0.39f, 783.99f * 2, 3.5f);
        return 0.2f * v;
    });
}

const std::vector<std::string>& ClipNames() {
    static const std::vector<std::string> names = {"collect", "coin",    "sold",   "lost",
                                                   "jump",    "falling", "fallen", "win"};
    return names;
}

// Synthesises a new clip on every call, so keep the pointer for repeated use. Matching is exact,
// and a new clip needs both a branch here and an entry in ClipNames.
AudioClipPtr ByName(const std::string& name) {
    if (name == "collect") return Collect();
    if (name == "coin") return Coin();
    if (name == "sold") return Sold();
    if (name == "lost") return Lost();
    if (name == "jump") return Jump();
    if (name == "falling") return Falling();
    if (name == "fallen") return Fallen();
    if (name == "win") return Win();
    return nullptr;
}

}  // namespace engine::synth
