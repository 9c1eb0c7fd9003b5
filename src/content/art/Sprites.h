#pragma once
// The sprites the game draws in code: UI shapes, the coin, smiles, goods icons, the hand of the
// controls hint, the boost overlay, the ramp stripes, the road tiles and the cart's wire mesh.

#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {
class SpriteLibrary;
}

namespace content::art {

/// The names of the game's sprites, sorted ("coin", "icon_milk", "ramp_0"...).
const std::vector<std::string>& SpriteNames();
/// Registers a painter for each of the game's sprites in the scene's library.
void AddSprites(engine::SpriteLibrary& sprites);
/// Paints one of the game's sprites now, without a scene (the app's icons use them); nullptr
/// for a name that is not one of them.
engine::TextureRef PaintSprite(const std::string& name);

}  // namespace content::art
