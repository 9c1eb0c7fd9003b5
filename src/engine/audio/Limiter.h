#pragma once
// A peak limiter for the final mix: samples under the threshold pass untouched; louder ones are
// turned down at once and the gain recovers smoothly, so no output sample ever exceeds the
// ceiling, however many sounds play at once.

#include <span>

namespace engine {

class Limiter {
public:
    /// `ceiling` is the largest magnitude ever written (0 < ceiling <= 1); `releaseSeconds` how
    /// long the gain takes to come most of the way back after a peak.
    explicit Limiter(int sampleRate = 44100, float ceiling = 0.98f, float releaseSeconds = 0.12f);

    /// Limits the samples in place. Non-finite samples become silence.
    void Process(std::span<float> samples);
    float Gain() const { return _gain; }
    float Ceiling() const { return _ceiling; }

private:
    float _ceiling;
    float _recovery;  // fraction of the distance to unity gain regained per sample
    float _gain = 1;
};

}  // namespace engine
