/*
 * Keeps at most one current zone: Spawn destroys the old one, clones and places the next, and
 * passes its completion on as this object's own event. _finishZone decides which zone may still be
 * heard.
 */
#include "track/FinishSpawner.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "track/FinishZone.h"

FinishZone& FinishSpawner::Spawn(int spawnPoint) {
    if (FinishZone* previous = _finishZone.Get()) RemoveFinishZone(*previous);
    // Cleared before cloning, so if Spawn throws, no zone is current.
    _finishZone.Reset();
    engine::GameObject& clone = GetScene().Instantiate(_finishZoneTemplace);
    auto* zone = clone.GetComponent<FinishZone>();
    if (!zone) {
        // The unusable clone is destroyed before the throw, so it does not stay in the scene.
        GetScene().Destroy(clone);
        throw std::invalid_argument("finish zone template '" + _finishZoneTemplace.Name() +
                                    "' has no FinishZone at its root");
    }
    _finishZone.Reset(zone);
    clone.GetTransform().SetPosition(engine::vec3(0, 0, static_cast<float>(spawnPoint)));
    // Captured by the callback and compared with _finishZone when the event fires, which tells the
    // zone that raised it from a newer one.
    engine::ObjectRef<FinishZone> source(zone);
    _subscriptions.Clear();  // the previous zone is on its way out
    _subscriptions += zone->LevelCompleted.Add([this, source] {
        // A zone on its way out raises nothing into the next level.
        if (source == _finishZone) OnLevelCompleted();
    });
    return *zone;
}

void FinishSpawner::OnLevelCompleted() {
    LevelCompleted.Raise();
}

void FinishSpawner::RemoveFinishZone(FinishZone& finishZone) {
    GetScene().Destroy(finishZone.GetGameObject());
}
