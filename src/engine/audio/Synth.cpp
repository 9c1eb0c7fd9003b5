/*
 * Each generator adds its sound to whatever the buffer already holds, so calls can be layered in
 * one clip; nothing is kept between calls. Times become sample indexes through IndexAt, which
 * clips them to the buffer. AddBell is built from AddPartial, which turns a phasor, while AddGlide
 * asks SinTurns for every sample because its frequency changes. FadeEdges scales the finished mix,
 * so it belongs after the generators.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::synth {

namespace {

constexpr double Tau = 2 * std::numbers::pi;

/// The first sample index at or after `seconds`, within the buffer.
std::size_t IndexAt(std::span<float> out, int rate, float seconds) {
    // Written as a negation so that NaN gives 0 as well as negative times.
    if (!(seconds > 0)) return 0;
    return std::min(out.size(),
                    static_cast<std::size_t>(std::ceil(seconds * static_cast<float>(rate))));
}

}  // namespace

float SinTurns(double turns) {
    // Into [-0.5, 0.5), then fold onto [-0.25, 0.25] where the odd series converges fast.
    double y = turns - std::floor(turns + 0.5);
    // The fold uses the sine's symmetry about a quarter turn: 0.4 turns becomes 0.1, and -0.4
    // becomes -0.1, with the same sine.
    if (y > 0.25)
        y = 0.5 - y;
    else if (y < -0.25)
        y = -0.5 - y;
    // After the fold z is at most π/2 in size, where the first omitted term, z^11/11!, is about
    // 3.6e-6.
    const double z = Tau * y, z2 = z * z;
    return static_cast<float>(
        z * (1 + z2 * (-1.0 / 6 + z2 * (1.0 / 120 + z2 * (-1.0 / 5040 + z2 * (1.0 / 362880))))));
}

void AddPartial(std::span<float> out, int rate, float start, float frequency, float amplitude,
                float decay, float attack) {
    if (rate <= 0 || amplitude == 0) return;
    const std::size_t first = IndexAt(out, rate, start);
    // A rotating phasor: one complex multiply per sample instead of a sine.
    const double w = Tau * frequency / rate;
    const float cr = static_cast<float>(std::cos(w)), sr = static_cast<float>(std::sin(w));
    float c = 1, s = 0;
    // Per-sample decay factor: after `rate` samples the envelope has shrunk by e^-decay.
    const float fall = static_cast<float>(std::exp(-static_cast<double>(decay) / rate));
    const std::size_t attackSamples =
        static_cast<std::size_t>(std::max(0.0f, attack) * static_cast<float>(rate));
    const float floor = 1e-4f;
    float envelope = amplitude;
    std::size_t i = first, k = 0;
    // The envelope already falls during the attack, so the peak is a little below `amplitude`. The
    // first sample has gain 0.
    for (; i < out.size() && k < attackSamples; ++i, ++k) {
        out[i] += envelope * (static_cast<float>(k) / static_cast<float>(attackSamples)) * s;
        // The new cosine waits in nc because the sine's update still needs the old c.
        const float nc = c * cr - s * sr;
        s = s * cr + c * sr;
        c = nc;
        envelope *= fall;
    }
    // The level is tested once per block, so a tail may run up to 255 samples past the floor. fabs
    // lets a negative amplitude, an inverted wave, pass.
    while (i < out.size() && std::fabs(envelope) >= floor) {
        // Blocks of 256, after each of which the phasor is put back on the unit circle.
        const std::size_t end = std::min(out.size(), i + 256);
        for (; i < end; ++i) {
            out[i] += envelope * s;
            const float nc = c * cr - s * sr;
            s = s * cr + c * sr;
            c = nc;
            envelope *= fall;
        }
        // Rounding slowly changes the phasor's length, which would alter the loudness; dividing by
        // the length keeps its angle.
        const float norm = 1.0f / std::sqrt(c * c + s * s);
        c *= norm;
        s *= norm;
    }
}

void AddBell(std::span<float> out, int rate, float start, float frequency, float amplitude,
             float decay) {
    AddPartial(out, rate, start, frequency, amplitude, decay);
    AddPartial(out, rate, start, frequency * 2.01f, amplitude * 0.35f, decay);
    AddPartial(out, rate, start, frequency * 3.03f, amplitude * 0.12f, decay);
}

void AddGlide(std::span<float> out, int rate, float start, float seconds, const Glide& glide,
              float amplitude, float decay, float attack) {
    // Both frequencies must be positive, since their quotient goes into pow.
    if (rate <= 0 || glide.from <= 0 || glide.to <= 0) return;
    const std::size_t first = IndexAt(out, rate, start);
    const std::size_t last = IndexAt(out, rate, start + seconds);
    // At least one sample, so a glide of 0 seconds divides by 1 and reaches `to` on the second
    // sample.
    const double glideSamples = std::max(1.0, static_cast<double>(glide.glideSeconds) * rate);
    // Exponential glide: the frequency is multiplied by the same ratio every sample.
    const double ratio = std::pow(static_cast<double>(glide.to) / glide.from, 1.0 / glideSamples);
    const double fall = std::exp(-static_cast<double>(decay) / rate);
    const double attackSamples = std::max(1.0, static_cast<double>(attack) * rate);
    double f = glide.from, phase = 0, envelope = amplitude;
    for (std::size_t i = first, k = 0; i < last; ++i, ++k) {
        const double rise = std::min(1.0, static_cast<double>(k) / attackSamples);
        double wobble = 1;
        if (glide.vibrato != 0)
            wobble += glide.vibrato * SinTurns(6.0 * static_cast<double>(k) / rate);
        float v = SinTurns(phase);
        if (glide.bite != 0) v += glide.bite * 0.25f * (v >= 0 ? 1.0f : -1.0f);
        out[i] += static_cast<float>(envelope * rise) * v;
        // Phase is summed in turns, so a change of frequency bends the wave without a jump.
        phase += f * wobble / rate;
        if (static_cast<double>(k) < glideSamples) f *= ratio;
        envelope *= fall;
    }
}

void AddNoise(std::span<float> out, int rate, float start, float seconds, float amplitude,
              float decay, float smoothing, std::uint32_t seed) {
    if (rate <= 0) return;
    const std::size_t first = IndexAt(out, rate, start);
    const std::size_t last = IndexAt(out, rate, start + seconds);
    const double fall = std::exp(-static_cast<double>(decay) / rate);
    // A coefficient of 0 would leave `low` at 0 for good, hence the small minimum.
    const float a = std::clamp(smoothing, 1e-4f, 1.0f);
    std::uint32_t state = seed;
    float low = 0;
    double envelope = amplitude;
    for (std::size_t i = first; i < last; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and map to [-1, 1).
        const float white = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        low += (white - low) * a;
        out[i] += static_cast<float>(envelope) * low;
        envelope *= fall;
    }
}

void FadeEdges(std::span<float> out, int rate, float seconds) {
    // Capped at half the buffer so the two ramps never overlap. With n = 10, the outermost samples
    // get 0 and their neighbours 0.1.
    const std::size_t n =
        std::min(out.size() / 2, static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        out[i] *= g;
        out[out.size() - 1 - i] *= g;
    }
}

}  // namespace engine::synth
