#pragma once
// A sound clip: mono float PCM samples in [-1, 1] at a sample rate, with a name. Clips are
// shared, immutable assets; sources and outputs hold them through AudioClipPtr. A clip made from
// a renderer synthesises its samples once, on first use, so a run without sound makes none.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    /// Throws std::invalid_argument when sampleRate is not positive.
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);

    /// Fills a zeroed buffer of the clip's samples; called at most once, from any thread.
    using Renderer = std::function<void(std::span<float> samples, int sampleRate)>;
    /// A clip of `sampleCount` samples that `render` makes on the first call of Samples().
    /// Throws std::invalid_argument when sampleRate is not positive or render is empty.
    AudioClip(std::string name, std::size_t sampleCount, int sampleRate, Renderer render);

    const std::string& Name() const { return _name; }
    /// The samples, synthesised now if they have not been yet (thread-safe).
    const std::vector<float>& Samples() const;
    /// Whether the samples exist already (a lazily made clip that was never used: false).
    bool IsRendered() const;
    int SampleRate() const { return _sampleRate; }
    std::size_t SampleCount() const { return _sampleCount; }
    /// Length in seconds.
    float Length() const {
        return static_cast<float>(_sampleCount) / static_cast<float>(_sampleRate);
    }

private:
    std::string _name;
    std::size_t _sampleCount;
    int _sampleRate;
    mutable std::vector<float> _samples;
    mutable Renderer _render;
    mutable std::once_flag _once;
    mutable std::atomic<bool> _rendered{false};
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

/// Small synthesiser for the sounds we ship: every clip is made in code.
namespace synth {

constexpr int DefaultSampleRate = 44100;

/// A sine tone with a short attack and an exponential decay.
AudioClipPtr Tone(std::string name, float frequency, float seconds, float volume = 0.5f,
                  int sampleRate = DefaultSampleRate);
/// A sine sweep from one frequency to another, with the same envelope as Tone.
AudioClipPtr Sweep(std::string name, float fromFrequency, float toFrequency, float seconds,
                   float volume = 0.5f, int sampleRate = DefaultSampleRate);
/// A burst of white noise with a decaying envelope; the same seed gives the same samples.
AudioClipPtr Noise(std::string name, float seconds, float volume = 0.5f, std::uint64_t seed = 1,
                   int sampleRate = DefaultSampleRate);
/// The clips one after the other (all must share a sample rate).
AudioClipPtr Concat(std::string name, const std::vector<AudioClipPtr>& parts);

}  // namespace synth
}  // namespace engine
