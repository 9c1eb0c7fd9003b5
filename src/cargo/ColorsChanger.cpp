/*
 * Blends a colour towards a cycling palette target and draws random bright colours.
 */
#include "cargo/ColorsChanger.h"

#include <algorithm>

ColorsChanger::ColorsChanger(engine::Random& random, float stepTime)
    : _random(random), _stepTime(stepTime) {}

glm::vec4 ColorsChanger::GetColor(const glm::vec4& currentColor, float /*step*/) {
    const float f = std::clamp(_stepTime * 5.0f, 0.0f, 1.0f);
    const glm::vec4& target = _colors[static_cast<std::size_t>(colorIndex)];
    const glm::vec4 result = currentColor + (target - currentColor) * f;

    // Each call leaves 0.9 of the remaining distance at f = 0.1: 0.109 after 21 calls, 0.098 after
    // 22, which passes the limit.
    t = t + (1.0f - t) * f;
    if (t > 0.9f) {
        colorIndex = (colorIndex + 1) % static_cast<int>(_colors.size());
        t = 0.0f;
    }
    return result;
}

glm::vec4 ColorsChanger::GetRandomColor() {
    return _random.ColorHSV(0.0f, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f);
}
