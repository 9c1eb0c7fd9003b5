/*
 * Looks for a Player on the entering collider's own object and raises Finished with it; other
 * colliders are ignored.
 */
#include "track/FinishLine.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "player/Player.h"

void FinishLine::OnTriggerEnter(engine::Collider& other) {
    if (auto* player = other.GetGameObject().GetComponent<Player>()) Finished.Raise(*player);
}
