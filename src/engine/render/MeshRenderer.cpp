/*
 * Picks the shared mesh and the scale for a renderer's shape and size, and keeps the scene's list
 * of renderers. A renderer joins the list in Awake and leaves it in OnDestroy, remembering its own
 * index so that removal needs no search.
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

void MeshRenderer::OnDestroy() {
    if (auto* all = GetScene().GetSystem<MeshRenderers>()) all->Unregister(*this);
}

const MeshRef& MeshRenderer::DrawMesh(MeshLibrary& lib, vec3& scale) const {
    if (_shape == MeshShape::Custom) {
        scale = vec3(1);
        return _mesh;
    }
    if (!_drawMesh || _drawShape != _shape || _drawSize != _size) {
        _drawShape = _shape;
        _drawSize = _size;
        // A zero or negative size still gives a positive scale, and s.x can be divided by below.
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
                // Size (0.5, 1.2, 0.5) gives ratio 2.4: a mesh 2.4 tall and 1 wide, which the
                // scale s.x = 0.5 on y brings to 1.2. Steps of 1/20 let close ratios share a mesh.
                _drawMesh = lib.Capsule(ratio, 12);
                _drawScale = vec3(s.x, s.x, s.z);
                break;
            }
            case MeshShape::RoundedBox: {
                // The chamfer keeps its width whatever the proportions: one mesh per size.
                char key[96];
                vec3 q = glm::round(s * 100.0f) / 100.0f;
                std::snprintf(key, sizeof key, "rounded:%g:%g:%g", q.x, q.y, q.z);
                // Size (1, 0.5, 2) gives the key "rounded:1:0.5:2" and a bevel of 0.09. The size
                // is baked into the mesh, so the scale stays 1.
                float bevel = std::min({q.x, q.y, q.z}) * 0.18f;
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

void MeshRenderers::Register(MeshRenderer& r) {
    if (r._slot < _all.size() && _all[r._slot] == &r) return;
    r._slot = _all.size();
    _all.push_back(&r);
}

// The last entry moves into the freed slot, so the order of All() changes. Resetting _slot comes
// last because r may itself be the last entry; a second call then returns at the range check.
void MeshRenderers::Unregister(MeshRenderer& r) {
    if (r._slot >= _all.size() || _all[r._slot] != &r) return;
    MeshRenderer* last = _all.back();
    _all[r._slot] = last;
    last->_slot = r._slot;
    _all.pop_back();
    r._slot = static_cast<std::size_t>(-1);
}

}  // namespace engine
