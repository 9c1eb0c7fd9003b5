#pragma once
// Physics layers of the game's objects, as the templates set them, and which of them meet.

namespace engine {
class Scene;
}

namespace content {

constexpr int LayerDefault = 0;
constexpr int LayerGround = 6;  // road platforms: what the player's ground check looks for
constexpr int LayerGoods = 7;
constexpr int LayerPlayer = 8;
constexpr int LayerBoxedGoods = 9;  // goods in the gift box: they pass through the character
constexpr int LayerLostGoods = 10;  // goods knocked out of the cart: they fly clear of it

/// Turns off the pairs of layers that pass through each other in the game scene.
void SetLayerCollisions(engine::Scene& scene);

}  // namespace content
