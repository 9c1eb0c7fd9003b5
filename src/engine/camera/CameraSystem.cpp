/*
 * Keeps non-owning lists of virtual cameras and brains, which components join and leave as they
 * are enabled and disabled. LiveCamera picks the view from the first list on every call, and
 * LateUpdate drives the brains in the second.
 */
#include "engine/camera/CameraSystem.h"

#include <algorithm>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T& item) {
    // A second registration is ignored, so a brain cannot update twice a frame.
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
template <class T>
void RemoveItem(std::vector<T*>& list, T& item) {
    list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}
}  // namespace

void CameraSystem::AddCamera(VirtualCamera& camera) {
    AddOnce(_cameras, camera);
}
void CameraSystem::RemoveCamera(VirtualCamera& camera) {
    RemoveItem(_cameras, camera);
}
void CameraSystem::AddBrain(CameraBrain& brain) {
    AddOnce(_brains, brain);
}
void CameraSystem::RemoveBrain(CameraBrain& brain) {
    RemoveItem(_brains, brain);
}

VirtualCamera* CameraSystem::LiveCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : _cameras) {
        if (!c->IsActiveAndEnabled()) continue;
        // With priorities 10, 20 and 20, the 20 activated last wins.
        if (!best || c->Priority() > best->Priority() ||
            (c->Priority() == best->Priority() && c->ActivationOrder() > best->ActivationOrder()))
            best = c;
    }
    return best;
}

void CameraSystem::LateUpdate() {
    const float dt = _scene.GetTime().DeltaTime();
    // An update may run code that adds or removes brains, so the loop walks a copy and skips any
    // that have since left the list.
    const auto brains = _brains;
    for (CameraBrain* b : brains) {
        if (std::find(_brains.begin(), _brains.end(), b) == _brains.end()) continue;
        if (!b->IsActiveAndEnabled()) continue;
        // These brains update from their own fixed-step routine.
        if (b->GetUpdateMethod() == CameraBrain::UpdateMethod::FixedUpdate) continue;
        b->FrameUpdate(dt);
    }
}

// Drops the raw pointers before they can dangle.
void CameraSystem::OnObjectDestroyed(GameObject& object) {
    for (auto* c : object.GetComponents<VirtualCamera>()) RemoveCamera(*c);
    for (auto* b : object.GetComponents<CameraBrain>()) RemoveBrain(*b);
}

}  // namespace engine
