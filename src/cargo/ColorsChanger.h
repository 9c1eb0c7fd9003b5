#pragma once
// Colour source: a smooth run through a six-colour rainbow, and random saturated colours.

#include <array>
#include <glm/vec4.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"

class ColorsChanger {
public:
    /// Draws from `random`, which must outlive the changer. `stepTime` is the physics step.
    explicit ColorsChanger(engine::Random& random, float stepTime = engine::Time::FixedStep);

    /// The next colour of the run from `currentColor`: a blend of a tenth of the way (with the
    /// 0.02 s step) towards the current target. The target moves on to the next rainbow colour
    /// after a fixed number of calls (22 with that step), whatever colour is passed in.
    /// `step` is not used; callers pass it anyway.
    glm::vec4 GetColor(const glm::vec4& currentColor, float step);

    /// Hue uniform in [0, 1], saturation 1, value uniform in [0.5, 1], alpha 1.
    glm::vec4 GetRandomColor();

    /// Index of the current target colour, 0 (red) to 5 (magenta).
    int ColorIndex() const { return colorIndex; }
    /// Progress towards the current target, 0 to 0.9.
    float Progress() const { return t; }

    static constexpr std::array<glm::vec4, 6> Palette = {{
        {1.0f, 0.0f, 0.0f, 1.0f},  // red
        {1.0f, 0.6f, 0.0f, 1.0f},  // orange
        {1.0f, 1.0f, 0.0f, 1.0f},  // yellow
        {0.0f, 1.0f, 0.0f, 1.0f},  // green
        {0.0f, 0.0f, 1.0f, 1.0f},  // blue
        {1.0f, 0.0f, 1.0f, 1.0f},  // magenta
    }};

private:
    std::array<glm::vec4, 6> _colors = Palette;
    int colorIndex = 0;
    float t = 0.0f;
    engine::Random& _random;
    float _stepTime;
};
