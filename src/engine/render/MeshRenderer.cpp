/*
 * Keeps a scene's mesh renderers in one registry and works out which mesh, at which scale, each of
 * them draws. Awake registers a renderer, which also makes it watch its transform and enter the
 * grid; Unregister undoes all three. Either side may go first: a renderer leaves through its back
 * pointer, and a dying registry clears that pointer.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/render/MeshLibrary.h"

namespace engine {

void MeshRenderer::Awake() {
    GetScene().GetOrAddSystem<MeshRenderers>().Register(*this);
}

// OnDestroy may have unregistered it already; Unregister clears _renderers, so the second call is
// skipped.
MeshRenderer::~MeshRenderer() {
    if (_renderers) _renderers->Unregister(*this);
}

void MeshRenderer::OnDestroy() {
    if (_renderers) _renderers->Unregister(*this);
}

// The returned reference is to a member, so it follows later changes of the renderer. A Custom
// renderer may return a null mesh.
const MeshRef& MeshRenderer::DrawMesh(MeshLibrary& lib, vec3& scale) const {
    if (_shape == MeshShape::Custom) {
        scale = vec3(1);
        return _mesh;
    }
    if (!_drawMesh || _drawShape != _shape || _drawSize != _size) {
        _drawShape = _shape;
        _drawSize = _size;
        // Negative sizes count as positive, and the small floor keeps the scale from being zero
        // and the capsule's ratio from dividing by zero.
        vec3 s = glm::max(glm::abs(_size), vec3(1e-4f));
        _drawScale = s;
        switch (_shape) {
            case MeshShape::Box:
                _drawMesh = lib.Box();
                break;
            case MeshShape::Cylinder:
                _drawMesh = lib.Cylinder(16);
                break;
            case MeshShape::Sphere:
                _drawMesh = lib.Sphere(8, 14);
                break;
            case MeshShape::Cone:
                _drawMesh = lib.Cone(16);
                break;
            case MeshShape::Plane:
                _drawMesh = lib.Plane();
                break;
            case MeshShape::Capsule: {
                // A capsule keeps round ends: the mesh is made for the height-to-width ratio.
                float ratio = std::max(1.0f, std::round(s.y / s.x * 20) / 20);
                // Ratios go in steps of 0.05 so that similar capsules share a mesh: size (1, 1.53,
                // 1) gives 1.55. The mesh has that height at width 1, so y is scaled by s.x as
                // well.
                _drawMesh = lib.Capsule(ratio, 12);
                _drawScale = vec3(s.x, s.x, s.z);
                break;
            }
            case MeshShape::RoundedBox: {
                // The chamfer keeps its width whatever the proportions: one mesh per size.
                char key[96];
                vec3 q = glm::round(s * 100.0f) / 100.0f;
                std::snprintf(key, sizeof key, "rounded:%g:%g:%g", q.x, q.y, q.z);
                float bevel = std::min({q.x, q.y, q.z}) * 0.18f;
                // Sizes are rounded to hundredths to share meshes: (1.234, 0.5, 2) becomes
                // "rounded:1.23:0.5:2" with a bevel of 0.09. The mesh already has its full size,
                // hence the scale of 1.
                _drawMesh = lib.Get(key, [=] { return primitives::BevelBox(q, bevel); });
                _drawScale = vec3(1);
                break;
            }
            case MeshShape::Custom:
                break;
        }
    }
    scale = _drawScale;
    return _drawMesh;
}

MeshRenderers::~MeshRenderers() {
    // Renderers can outlive the registry; without this they would later call into a destroyed grid
    // or registry.
    for (MeshRenderer* r : _all) {
        r->GetTransform().RemoveWatch(*r);
        r->_grid = nullptr;
        r->_renderers = nullptr;
    }
}

void MeshRenderers::Register(MeshRenderer& r) {
    if (r._renderers == this) return;
    r._slot = _all.size();
    r._renderers = this;
    _all.push_back(&r);
    r.GetTransform().AddWatch(r);
    _grid.Add(r);
}

void MeshRenderers::Unregister(MeshRenderer& r) {
    if (r._renderers != this) return;
    r.GetTransform().RemoveWatch(r);
    _grid.Remove(r);
    r._renderers = nullptr;
    MeshRenderer* last = _all.back();
    // The last renderer fills the gap, so removal needs no search or shifting: removing A from A,
    // B, C leaves C, B. If r is itself the last, this writes it onto its own place, which is why
    // its slot is reset only afterwards.
    _all[r._slot] = last;
    last->_slot = r._slot;
    _all.pop_back();
    r._slot = static_cast<std::size_t>(-1);
}

void MeshRenderers::MaybeVisible(MeshLibrary& meshes, const Frustum* frustum, const FogVeil* veil,
                                 std::vector<MeshRenderer*>& out) {
    out.clear();
    _grid.Collect(meshes, frustum, veil, out);
    // Slots are positions in _all, so sorting by them gives the order of All() however the grid
    // delivers its cells.
    std::sort(out.begin(), out.end(),
              [](const MeshRenderer* a, const MeshRenderer* b) { return a->_slot < b->_slot; });
}

}  // namespace engine
