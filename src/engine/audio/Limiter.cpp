/*
 * Scales each sample by a running gain that drops at once on a peak and creeps back towards 1. The
 * gain persists between Process calls, so consecutive blocks join without a jump.
 */
#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

Limiter::Limiter(int sampleRate, float ceiling, float releaseSeconds) {
    if (sampleRate <= 0) throw std::invalid_argument("Limiter: sample rate must be positive");
    if (!(ceiling > 0 && ceiling <= 1))
        throw std::invalid_argument("Limiter: the ceiling must lie in (0, 1]");
    _ceiling = ceiling;
    // At least one sample, so a release of zero doesn't divide by zero.
    const float samples = std::max(1.0f, releaseSeconds * static_cast<float>(sampleRate));
    _recovery = 1.0f - std::exp(-1.0f / samples);
}

void Limiter::Process(std::span<float> samples) {
    for (float& x : samples) {
        if (!std::isfinite(x)) x = 0;
        _gain += (1.0f - _gain) * _recovery;
        const float magnitude = std::fabs(x) * _gain;
        // With gain 1 and ceiling 0.98, a sample of 2 cuts the gain to 0.49 and comes out at 0.98.
        if (magnitude > _ceiling) _gain *= _ceiling / magnitude;
        // The gain alone bounds the sample; the clamp only absorbs rounding.
        x = std::clamp(x * _gain, -_ceiling, _ceiling);
    }
}

}  // namespace engine
