/*
 * Lets boxed goods pass through the player, and lost goods through the player and LayerGoods;
 * other pairs keep their setting.
 */
#include "content/Layers.h"

#include "engine/physics/Physics.h"

namespace content {

void SetLayerCollisions(engine::Scene& scene) {
    engine::physics::SetLayerCollision(scene, LayerBoxedGoods, LayerPlayer, false);
    engine::physics::SetLayerCollision(scene, LayerLostGoods, LayerPlayer, false);
    engine::physics::SetLayerCollision(scene, LayerLostGoods, LayerGoods, false);
}

}  // namespace content
