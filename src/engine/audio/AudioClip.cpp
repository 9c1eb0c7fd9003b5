/*
 * Holds a clip's samples, either given up front or rendered on first request, and builds enveloped
 * tones, sweeps, noise bursts and joined clips. Both constructors fix the sample count and rate at
 * once, so length is known without rendering. Samples() is the one place that runs a renderer, and
 * it publishes the result through the _rendered flag. The synth functions compute their buffers
 * eagerly and wrap them in finished clips.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "engine/core/Random.h"

namespace engine {

// Members initialise in declaration order, so samples.size() is read before the vector is moved
// into _samples. With _rendered already true, Samples() never reaches the renderer path.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : _name(std::move(name)),
      _sampleCount(samples.size()),
      _sampleRate(sampleRate),
      _samples(std::move(samples)),
      _rendered(true) {
    if (sampleRate <= 0) throw std::invalid_argument("AudioClip: sample rate must be positive");
}

AudioClip::AudioClip(std::string name, std::size_t sampleCount, int sampleRate, Renderer render)
    : _name(std::move(name)),
      _sampleCount(sampleCount),
      _sampleRate(sampleRate),
      _render(std::move(render)) {
    if (sampleRate <= 0) throw std::invalid_argument("AudioClip: sample rate must be positive");
    if (!_render) throw std::invalid_argument("AudioClip: a lazy clip needs a renderer");
}

const std::vector<float>& AudioClip::Samples() const {
    // The acquire load pairs with the release store below: a thread that sees true also sees the
    // finished _samples, and skips the call_once.
    if (_rendered.load(std::memory_order_acquire)) return _samples;
    // Concurrent first callers wait here until one has rendered. If the renderer throws, the once
    // flag stays unset and _samples untouched, so the next call tries again.
    std::call_once(_once, [this] {
        std::vector<float> s(_sampleCount, 0.0f);
        _render(s, _sampleRate);
        // NaN and infinity become silence and the rest is clamped, so a renderer's overshoot of
        // 1.3 is stored as 1.
        for (float& v : s) v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        _samples = std::move(s);
        // Drops the renderer and whatever it captured, since it won't run again.
        _render = nullptr;
        _rendered.store(true, std::memory_order_release);
    });
    return _samples;
}

bool AudioClip::IsRendered() const {
    return _rendered.load(std::memory_order_acquire);
}

namespace synth {
namespace {

// Rounds to the nearest sample: 0.1 s at 44100 gives 4410. The negated test also sends NaN to 0.
std::size_t SampleCountOf(float seconds, int sampleRate) {
    if (!(seconds > 0)) return 0;
    return static_cast<std::size_t>(std::lround(seconds * static_cast<float>(sampleRate)));
}

// 5 ms attack, then a decay that falls to about 1% at the end.
float Envelope(std::size_t i, std::size_t n, int sampleRate) {
    // The gain is 0 at sample 0 and reaches full attack after 5 ms; exp(-4.6) is about 0.01, which
    // gives the level at the last sample. A one-sample buffer takes u = 1 to avoid dividing by
    // zero.
    const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
    const float attack = std::min(1.0f, t / 0.005f);
    const float u = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 1.0f;
    return attack * std::exp(-4.6f * u);
}

}  // namespace

AudioClipPtr Tone(std::string name, float frequency, float seconds, float volume, int sampleRate) {
    return Sweep(std::move(name), frequency, frequency, seconds, volume, sampleRate);
}

AudioClipPtr Sweep(std::string name, float fromFrequency, float toFrequency, float seconds,
                   float volume, int sampleRate) {
    if (sampleRate <= 0) throw std::invalid_argument("synth: sample rate must be positive");
    const std::size_t n = SampleCountOf(seconds, sampleRate);
    std::vector<float> s(n);
    // Phase is accumulated step by step, so the wave stays continuous while the frequency moves.
    // From 200 to 400 Hz, the midpoint advances it at 300 Hz.
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float u = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        const double f = fromFrequency + (toFrequency - fromFrequency) * u;
        s[i] = volume * Envelope(i, n, sampleRate) * static_cast<float>(std::sin(phase));
        phase += 2.0 * std::numbers::pi * f / sampleRate;
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(s), sampleRate);
}

AudioClipPtr Noise(std::string name, float seconds, float volume, std::uint64_t seed,
                   int sampleRate) {
    if (sampleRate <= 0) throw std::invalid_argument("synth: sample rate must be positive");
    const std::size_t n = SampleCountOf(seconds, sampleRate);
    Random random(seed);
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = volume * Envelope(i, n, sampleRate) * random.Range(-1.0f, 1.0f);
    return std::make_shared<AudioClip>(std::move(name), std::move(s), sampleRate);
}

AudioClipPtr Concat(std::string name, const std::vector<AudioClipPtr>& parts) {
    // Zero means no clip seen yet; the first non-null one sets the rate that the others must
    // match. If there is none, the result is an empty clip at the default rate.
    int rate = 0;
    std::vector<float> s;
    for (const auto& p : parts) {
        if (!p) continue;
        if (rate == 0) rate = p->SampleRate();
        if (p->SampleRate() != rate)
            throw std::invalid_argument("synth::Concat: clips of different sample rates");
        // Reading the samples renders a lazy part here.
        s.insert(s.end(), p->Samples().begin(), p->Samples().end());
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(s),
                                       rate == 0 ? DefaultSampleRate : rate);
}

}  // namespace synth
}  // namespace engine
