#pragma once
// Mesh renderers sorted into cubes of space by their bounding spheres, so a frame's culling looks
// at the cubes in view instead of at every renderer of a long level; a renderer is placed again
// only after its transform, shape or size changed.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Frustum;
class MeshLibrary;
class MeshRenderer;
struct FogVeil;

class RendererGrid {
public:
    /// Edge of a cube; a renderer whose bounding sphere is wider than this is looked at every time.
    static constexpr float CellSize = 16.0f;

    /// Starts placing it (at the next Collect).
    void Add(MeshRenderer& r);
    void Remove(MeshRenderer& r);
    /// Its transform, shape or size changed: placed again at the next Collect.
    void Changed(MeshRenderer& r);
    /// Appends every renderer that may be seen: those in the cubes the frustum reaches (every
    /// cube without one) and the veil does not hide, and those too wide for a cube. The caller
    /// still tests each one: a cube is kept whole.
    void Collect(MeshLibrary& meshes, const Frustum* frustum, const FogVeil* veil,
                 std::vector<MeshRenderer*>& out);

    struct Cell {
        vec3 center{0};
        float reach = 0;  // the widest bounding sphere among its members
        std::vector<MeshRenderer*> members;
    };

private:
    void Place(MeshRenderer& r, MeshLibrary& meshes);
    void Leave(MeshRenderer& r);
    void Enter(MeshRenderer& r, std::uint64_t key, const vec3& cellCenter, float radius);

    std::unordered_map<std::uint64_t, Cell> _cells;
    std::vector<MeshRenderer*> _queued;
};

}  // namespace engine
