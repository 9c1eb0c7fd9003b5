#pragma once
// Draws a mesh on its object with a material instance of its own: one of the low-poly primitive
// shapes at a given size, or a mesh of its own. The renderer draws every active, enabled mesh
// renderer; renderers that share a mesh and material state are drawn together in one instanced
// call, whatever their colours and sizes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RendererGrid.h"

namespace engine {

enum class MeshShape { Box, RoundedBox, Cylinder, Sphere, Capsule, Cone, Plane, Custom };

class MeshRenderers;

class MeshRenderer : public Component, private TransformWatch {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MeshShape shape, const vec3& size = vec3(1, 1, 1),
                          const Color& color = Color(1, 1, 1, 1))
        : _shape(shape), _size(size), _material(color) {}
    /// A mesh of its own (shape Custom); drawn at the transform's scale.
    explicit MeshRenderer(MeshRef mesh, const Color& color = Color(1, 1, 1, 1))
        : _shape(MeshShape::Custom), _mesh(std::move(mesh)), _material(color) {}
    ~MeshRenderer() override;

    MeshShape Shape() const { return _shape; }
    void SetShape(MeshShape shape) {
        _shape = shape;
        BoundsChanged();
    }
    /// Extent of a primitive along the object's local axes, before the transform's scale.
    const vec3& Size() const { return _size; }
    void SetSize(const vec3& size) {
        _size = size;
        BoundsChanged();
    }
    /// The mesh of a Custom renderer (null for primitives).
    const MeshRef& GetMesh() const { return _mesh; }
    void SetMesh(MeshRef mesh) {
        _mesh = std::move(mesh);
        _shape = MeshShape::Custom;
        BoundsChanged();
    }

    /// This renderer's own material instance; changing it changes no other renderer.
    Material& GetMaterial() { return _material; }
    const Material& GetMaterial() const { return _material; }
    void SetMaterial(const Material& material) { _material = material; }

    /// The mesh to draw and the scale to put on it (the primitive's size), from the scene's
    /// shared meshes; cached until the shape or size changes.
    const MeshRef& DrawMesh(class MeshLibrary& library, vec3& scale) const;

    void Awake() override;
    void OnDestroy() override;

private:
    friend class MeshRenderers;
    friend class RendererGrid;
    static constexpr std::uint64_t NoCell = ~0ull - 1;
    void OnTransformChanged() override { BoundsChanged(); }
    void BoundsChanged() {
        if (_grid) _grid->Changed(*this);
    }

    MeshShape _shape = MeshShape::Box;
    vec3 _size{1, 1, 1};
    MeshRef _mesh;
    Material _material;
    mutable MeshRef _drawMesh;
    mutable vec3 _drawScale{1, 1, 1};
    mutable MeshShape _drawShape = MeshShape::Custom;
    mutable vec3 _drawSize{0, 0, 0};
    std::size_t _slot = static_cast<std::size_t>(-1);
    MeshRenderers* _renderers = nullptr;  // where it is registered
    RendererGrid* _grid = nullptr;
    std::uint64_t _gridKey = NoCell;
    RendererGrid::Cell* _gridCell = nullptr;
    std::size_t _gridSlot = 0;
    std::size_t _gridQueueSlot = 0;
    bool _gridQueued = false;
};

/// Every mesh renderer of a scene, for the renderer.
class MeshRenderers : public SceneSystem {
public:
    explicit MeshRenderers(Scene&) {}
    MeshRenderers(const MeshRenderers&) = delete;
    MeshRenderers& operator=(const MeshRenderers&) = delete;
    ~MeshRenderers() override;
    const std::vector<MeshRenderer*>& All() const { return _all; }
    void Register(MeshRenderer& r);
    void Unregister(MeshRenderer& r);
    /// Replaces `out` with the renderers that may be seen through the frustum and the veil (every
    /// one without them), in the order of All(): those in the parts of space in view.
    void MaybeVisible(MeshLibrary& meshes, const Frustum* frustum, const FogVeil* veil,
                      std::vector<MeshRenderer*>& out);

private:
    std::vector<MeshRenderer*> _all;
    RendererGrid _grid;
};

}  // namespace engine
