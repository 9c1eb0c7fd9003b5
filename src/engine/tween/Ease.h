#pragma once
// Standard easing curves on a 0..1 position. The default of every tween is OutQuad.

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,  // overshoot 1.70158
    InBounce,
    OutBounce,
    InOutBounce,
};

constexpr Ease DefaultEase = Ease::OutQuad;

/// Eased progress for `t` in [0, 1]; 0 maps to 0 and 1 to 1 (back and elastic overshoot between).
float EaseValue(Ease ease, float t);

}  // namespace engine
