#pragma once
// The player template: the character with its rigid body, movement and animation, pushing the
// shopping cart with its bed, intact and wrecked models and cash pop-up.

#include <glm/vec3.hpp>

#include "content/ContentData.h"
#include "content/GameSounds.h"
#include "engine/core/Template.h"

namespace content {

/// Local position of the cart relative to the character.
constexpr float CartForward = 1.3f;
/// Half the width of the cart's bed: the character keeps the cart this far inside the kerbs.
constexpr float CartHalfWidth = 0.75f;
/// The cart's collider reaches this far in front of the cart's origin.
constexpr float CartFrontExtent = 0.9f;

/// The inside of the cart, in the cart's frame: between the inner faces of its walls, from the top
/// of its bed to the top of the walls' colliders (well above the model's rims, at 1.4, so that a
/// heap of goods stays in). A good resting loose in the cart has its centre in here.
constexpr glm::vec3 CartInsideMin{-0.75f, 0.6f, -0.7f};
constexpr glm::vec3 CartInsideMax{0.75f, 3.2f, 1.1f};
/// Thickness of the walls' colliders, outside the inside above.
constexpr float CartWallThickness = 0.3f;

/// `sounds` are shared by every clone; without them the template makes its own set once.
engine::Template MakePlayerTemplate(const GameSettings& game, GameSoundsPtr sounds = nullptr);

}  // namespace content
