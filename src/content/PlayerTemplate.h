#pragma once
// The player template: the character with its rigid body, movement and animation, pushing the
// shopping cart with its bed, intact and wrecked models and cash pop-up.

#include "content/ContentData.h"
#include "content/GameSounds.h"
#include "engine/core/Template.h"

namespace content {

/// Local position of the cart relative to the character.
constexpr float CartForward = 1.3f;
/// The cart's collider reaches this far in front of the cart's origin.
constexpr float CartFrontExtent = 0.9f;

/// `sounds` are shared by every clone; without them the template makes its own set once.
engine::Template MakePlayerTemplate(const GameSettings& game, GameSoundsPtr sounds = nullptr);

}  // namespace content
