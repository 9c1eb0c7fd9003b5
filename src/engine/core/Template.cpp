/*
 * Brackets a template's builder with BeginBuild and EndBuild.
 */
#include "engine/core/Template.h"

#include <stdexcept>

#include "engine/core/Scene.h"

namespace engine {

GameObject& Template::Instantiate(Scene& scene, Transform* parent) const {
    if (!_build) throw std::logic_error("template '" + _name + "' has no builder");
    scene.BeginBuild();
    GameObject* root = nullptr;
    try {
        root = &_build(scene, parent);
    } catch (...) {
        // Without this, a throwing builder would leave the build depth raised and hold back later
        // Awake calls.
        scene.EndBuild();
        throw;
    }
    scene.EndBuild();
    return *root;
}

}  // namespace engine
