#pragma once
// The scene's shared meshes. Models take their primitives from here, so that every box of one
// shape is the same mesh and the renderer can draw them all in one instanced call.

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/core/SceneSystem.h"
#include "engine/render/Mesh.h"

namespace engine {

class Scene;

class MeshLibrary : public SceneSystem {
public:
    explicit MeshLibrary(Scene&) {}

    /// The mesh stored under `key`, built by `build` on first use.
    const MeshRef& Get(const std::string& key, const std::function<MeshRef()>& build);

    // Unit primitives (1 unit across), meant to be sized by the object's scale.
    const MeshRef& Box();
    /// A unit box with a chamfer of `bevel` (a fraction of its unit size).
    const MeshRef& BevelBox(float bevel = 0.1f);
    const MeshRef& Cylinder(int segments = 16);
    const MeshRef& Sphere(int rings = 8, int segments = 12);
    /// Radius 0.5, height `height` (>= 1).
    const MeshRef& Capsule(float height = 2, int segments = 12);
    const MeshRef& Cone(int segments = 16);
    const MeshRef& Plane();
    const MeshRef& Quad();

    std::size_t Count() const { return _meshes.size(); }

private:
    std::unordered_map<std::string, MeshRef> _meshes;
};

}  // namespace engine
