#pragma once
// Seedable random numbers: float ranges with both ends included, int ranges with the upper end
// excluded, and colours from HSV ranges. Every draw of the game goes through one of these.

#include <cstdint>
#include <glm/vec4.hpp>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    /// Uniform in [min, max], both ends included.
    float Range(float min, float max);
    /// Uniform in [min, max), upper end excluded; returns min when max <= min.
    int Range(int min, int max);
    /// Uniform in [0, 1], both ends included.
    float Value();
    /// A colour whose hue, saturation and value are drawn uniformly from the ranges; alpha 1.
    glm::vec4 ColorHSV(float hueMin, float hueMax, float satMin, float satMax, float valMin,
                       float valMax);

    std::uint64_t NextU64();

private:
    std::uint64_t _state = 0;
};

/// HSV (each 0..1) to RGB with alpha 1.
glm::vec4 HsvToRgb(float h, float s, float v);

}  // namespace engine
