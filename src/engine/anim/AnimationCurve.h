#pragma once
// A curve of keys (time, value, in and out slopes) evaluated as cubic Hermite segments; it holds
// its first value before the first key and its last value after the last one.

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order; they are kept sorted by time. Two keys at the same time:
    /// std::invalid_argument.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// Eases from (timeStart, valueStart) to (timeEnd, valueEnd) with zero slope at both keys:
    /// value(t) = v0 + (v1 - v0) (3u² - 2u³), u the normalised time. Equal times give one key.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    /// Adds a key with smooth slopes: the slope of the line through its neighbours (zero at an
    /// end of the curve or for a lone key). The other keys keep theirs. Returns the key's index,
    /// or -1 when a key already sits at that time (nothing is added then).
    int AddKey(float time, float value);
    /// Adds a key with its own slopes; -1 when a key already sits at that time.
    int AddKey(const Keyframe& key);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return _keys; }
    int Length() const { return static_cast<int>(_keys.size()); }

private:
    int Insert(const Keyframe& key);

    std::vector<Keyframe> _keys;
};

}  // namespace engine
