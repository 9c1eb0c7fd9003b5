#pragma once
// The scene's camera rig: knows the active virtual cameras and runs the brains' per-frame
// updates after every LateUpdate.

#include <cstdint>
#include <vector>

#include "engine/core/SceneSystem.h"

namespace engine {

class CameraBrain;
class Scene;
class VirtualCamera;

class CameraSystem : public SceneSystem {
public:
    explicit CameraSystem(Scene& scene) : _scene(scene) {}

    void AddCamera(VirtualCamera& camera);
    void RemoveCamera(VirtualCamera& camera);
    void AddBrain(CameraBrain& brain);
    void RemoveBrain(CameraBrain& brain);
    std::uint64_t NextActivationOrder() { return ++_activations; }

    /// The active camera with the highest priority; of equal ones the latest activated.
    VirtualCamera* LiveCamera() const;
    const std::vector<VirtualCamera*>& Cameras() const { return _cameras; }

    void LateUpdate() override;
    void OnObjectDestroyed(GameObject& object) override;

private:
    Scene& _scene;
    std::vector<VirtualCamera*> _cameras;
    std::vector<CameraBrain*> _brains;
    std::uint64_t _activations = 0;
};

}  // namespace engine
