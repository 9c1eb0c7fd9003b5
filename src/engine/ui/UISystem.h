#pragma once
// The scene's UI service: keeps the canvases, fits the screen-space ones to the screen every
// frame, and routes pointer input to the UI element under the pointer.

#include <vector>

#include "engine/core/Life.h"
#include "engine/core/SceneSystem.h"

namespace engine {

class Scene;
class Canvas;

class UISystem : public SceneSystem {
public:
    explicit UISystem(Scene& scene) : _scene(scene) {}

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    /// Root canvases in drawing order: ascending sorting order, then order of creation.
    std::vector<Canvas*> Canvases() const;

    /// Fits every screen-space canvas to the scene's current screen size.
    void ApplyScreenSize();

    void LateUpdate() override;

private:
    Scene& _scene;
    std::vector<ObjectRef<Canvas>> _canvases;
};

}  // namespace engine
