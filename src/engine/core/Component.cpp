/*
 * Passes enable changes and new routines to the scene, reached through the owning object, which
 * must therefore be set first.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"

namespace engine {

Scene& Component::GetScene() const {
    return _object->GetScene();
}

void Component::SetEnabled(bool enabled) {
    // Setting the same value again notifies nobody.
    if (_enabled == enabled) return;
    _enabled = enabled;
    GetScene().Relist(*this);
    if (enabled)
        GetScene().NotifyEnabled(*this);
    else
        GetScene().NotifyDisabled(*this);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _life->alive && _object->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return GetScene().StartRoutine(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    // The list is moved out first, so stopping a routine cannot disturb this loop.
    auto routines = std::move(_routines);
    _routines.clear();
    for (auto& weak : routines) {
        RoutineHandle(weak).Stop();
    }
}

}  // namespace engine
