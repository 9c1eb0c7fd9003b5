/*
 * Stores keys sorted by time, with no two at the same time, and evaluates a cubic Hermite curve
 * through them. The constructor sets up that order and Insert keeps it, which lets Evaluate find
 * the surrounding pair by binary search and divide by their distance in time. Tangents are slopes
 * in value per unit of time.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    std::sort(_keys.begin(), _keys.end(),
              [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // After sorting, equal times are neighbours, so comparing adjacent keys finds every duplicate.
    for (std::size_t i = 1; i < _keys.size(); ++i)
        if (_keys[i].time == _keys[i - 1].time)
            throw std::invalid_argument("AnimationCurve: two keys at the same time");
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
    // With no time span the curve is a single key, constant at valueStart.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}});
    return AnimationCurve(
        {Keyframe{timeStart, valueStart, 0, 0}, Keyframe{timeEnd, valueEnd, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}});
    // Giving both ends the line's own slope makes the cubic a straight line: from (0, 0) to (2,
    // 10) the slope is 5.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve(
        {Keyframe{timeStart, valueStart, slope, slope}, Keyframe{timeEnd, valueEnd, slope, slope}});
}

// Returns the new key's index, or -1 with the curve unchanged if that time is taken.
int AnimationCurve::Insert(const Keyframe& key) {
    auto it = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != _keys.end() && it->time == key.time) return -1;
    it = _keys.insert(it, key);
    return static_cast<int>(it - _keys.begin());
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (!std::isfinite(key.time))
        throw std::invalid_argument("AnimationCurve: key time not finite");
    return Insert(key);
}

int AnimationCurve::AddKey(float time, float value) {
    const int i = AddKey(Keyframe{time, value, 0, 0});
    if (i < 0) return i;
    const std::size_t n = _keys.size();
    const std::size_t k = static_cast<std::size_t>(i);
    // An inner key takes the slope between its neighbours: 2 between (0, 0) and (4, 8), whatever
    // its own value. First and last keys stay flat, and the neighbours' tangents are not updated.
    float slope = 0;
    if (k > 0 && k + 1 < n) {
        const Keyframe& a = _keys[k - 1];
        const Keyframe& b = _keys[k + 1];
        slope = (b.value - a.value) / (b.time - a.time);
    }
    _keys[k].inTangent = slope;
    _keys[k].outTangent = slope;
    return i;
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0;
    // Outside the keys the end values hold; a single key is constant.
    if (time <= _keys.front().time) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    auto it = std::upper_bound(_keys.begin(), _keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    const float dt = b.time - a.time;
    const float u = (time - a.time) / dt;
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h00 = 2 * u3 - 3 * u2 + 1;
    const float h10 = u3 - 2 * u2 + u;
    const float h01 = -2 * u3 + 3 * u2;
    const float h11 = u3 - u2;
    // u runs from 0 to 1, so the tangents are scaled by dt. With flat tangents, a quarter of the
    // way from 0 to 10 gives 1.5625.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
