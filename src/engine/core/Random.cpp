/*
 * Produces repeatable random numbers from one 64-bit state, which each NextU64 call advances. The
 * float, integer and colour draws all go through it, so the same seed and order of calls give the
 * same results.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {

void Random::Seed(std::uint64_t seed) {
    _state = seed;
}

std::uint64_t Random::NextU64() {
    // splitmix64: small, fast and the same on every platform.
    std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Random::Value() {
    constexpr std::uint64_t top = (1ull << 24) - 1;
    // The top 24 bits fit a float exactly, and dividing by 2^24 - 1 makes both 0 and 1 reachable.
    return static_cast<float>(NextU64() >> 40) / static_cast<float>(top);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    // An empty range returns min without advancing the state. Otherwise max is excluded: Range(0,
    // 3) gives 0, 1 or 2.
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(NextU64() % span));
}

glm::vec4 Random::ColorHSV(float hueMin, float hueMax, float satMin, float satMax, float valMin,
                           float valMax) {
    // Separate statements fix the draw order; function arguments could be evaluated in any order.
    const float h = Range(hueMin, hueMax);
    const float s = Range(satMin, satMax);
    const float v = Range(valMin, valMax);
    return HsvToRgb(h, s, v);
}

glm::vec4 HsvToRgb(float h, float s, float v) {
    h = h - std::floor(h);
    const float scaled = h * 6.0f;
    // The remainder matters when a tiny negative hue wraps to exactly 1: sector 6 becomes 0.
    const int sector = static_cast<int>(scaled) % 6;
    const float f = scaled - std::floor(scaled);
    const float p = v * (1 - s);
    const float q = v * (1 - s * f);
    const float t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

}  // namespace engine
