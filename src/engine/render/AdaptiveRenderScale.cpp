/*
 * Judges frame times a window at a time and moves the scale along a grid of steps between the
 * minimum and the maximum. Frame sums the usable times and, at each full window, either cuts the
 * scale for a mean that missed or collects held time towards a trial step up. Quantize keeps both
 * moves on the grid.
 */
#include "engine/render/AdaptiveRenderScale.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

AdaptiveRenderScale::AdaptiveRenderScale(const Settings& settings)
    : _settings(settings), _scale(settings.maxScale), _wait(settings.waitSeconds) {
    const Settings& s = settings;
    // The float checks are negated comparisons, so a NaN setting throws too.
    if (!(s.minScale >= 0.5f && s.minScale <= 1) || !(s.maxScale >= s.minScale && s.maxScale <= 1))
        throw std::out_of_range("adaptive render scale: the range must lie within 0.5..1");
    if (!(s.step > 0) || !(s.targetFps > 0) || s.window < 1 || !(s.hitchMs > 0) ||
        !(s.waitSeconds > 0) || !(s.maxWaitSeconds >= s.waitSeconds))
        throw std::out_of_range(
            "adaptive render scale: step, target, window and waits must be positive");
}

float AdaptiveRenderScale::Quantize(float scale) const {
    // The small addend keeps a scale already on the grid from being floored a step lower by
    // rounding.
    const float steps = std::floor((scale - _settings.minScale) / _settings.step + 1e-3f);
    return std::clamp(_settings.minScale + steps * _settings.step, _settings.minScale,
                      _settings.maxScale);
}

float AdaptiveRenderScale::Frame(double frameMs) {
    if (!(frameMs > 0) || frameMs > _settings.hitchMs) return _scale;
    _ms += frameMs;
    if (++_frames < _settings.window) return _scale;
    const double mean = _ms / _frames;
    _frames = 0;
    _ms = 0;
    const double target = 1000.0 / _settings.targetFps;
    if (mean > target) {
        // Missed: the pixels cost about the square of the scale, so aim at the target, by one
        // step at least.
        const float aim = _scale * static_cast<float>(std::sqrt(target / mean));
        // With the default settings, a 25 ms mean at scale 1 aims at 0.853 and lands on 0.85.
        const float lower = Quantize(std::min(aim, _scale - _settings.step));
        if (_probing) _wait = std::min(_wait * 2, _settings.maxWaitSeconds);
        _probing = false;
        _held = 0;
        _scale = std::max(lower, _settings.minScale);
        return _scale;
    }
    // Held. A step up that held is kept, and the next one is waited for from now.
    _probing = false;
    _held += mean * _settings.window / 1000.0;
    if (_held >= _wait && _scale < _settings.maxScale) {
        // The extra half step survives the floor: 0.85 asks for 0.925 and lands on 0.9.
        _scale = std::min(Quantize(_scale + _settings.step * 1.5f), _settings.maxScale);
        _probing = true;
        _held = 0;
    }
    return _scale;
}

}  // namespace engine
