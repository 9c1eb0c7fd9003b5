#pragma once
// Tween shorthands for UI elements: colour and alpha of images and labels, anchored position.

#include "engine/tween/Tween.h"

namespace engine {

class Graphic;
class RectTransform;

namespace tween {

/// Tweens the alpha of an image (or a label) to `alpha`.
TweenHandle Fade(Graphic& graphic, float alpha, float duration);
/// Tweens the whole colour of an image (or a label).
TweenHandle Colour(Graphic& graphic, const Color& to, float duration);
TweenHandle AnchorPos(RectTransform& rect, const vec2& to, float duration);

}  // namespace tween
}  // namespace engine
