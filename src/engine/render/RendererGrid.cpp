#include "engine/render/RendererGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// The cube of renderers too wide for one (or with nothing to draw, or far out of range): it is
// always looked at.
constexpr std::uint64_t Wide = ~0ull;
// Cube coordinates are kept within +-2^20 cubes of the origin (16,000 km).
constexpr int Range = 1 << 20;

bool CubeOf(const vec3& c, std::uint64_t& key, vec3& center) {
    std::uint64_t k = 0;
    for (int i = 0; i < 3; ++i) {
        const float cube = std::floor(c[i] / RendererGrid::CellSize);
        if (!(std::fabs(cube) < static_cast<float>(Range))) return false;  // NaN too
        center[i] = (cube + 0.5f) * RendererGrid::CellSize;
        k = (k << 21) | static_cast<std::uint64_t>(static_cast<int>(cube) + Range);
    }
    key = k;
    return true;
}

}  // namespace

void RendererGrid::Add(MeshRenderer& r) {
    r._grid = this;
    r._gridKey = MeshRenderer::NoCell;
    r._gridQueued = false;
    Changed(r);
}

void RendererGrid::Remove(MeshRenderer& r) {
    Leave(r);
    if (r._gridQueued) {
        // Out of the queue at once: a headless run never collects, so the queue holds them all.
        MeshRenderer* last = _queued.back();
        _queued[r._gridQueueSlot] = last;
        last->_gridQueueSlot = r._gridQueueSlot;
        _queued.pop_back();
    }
    r._gridQueued = false;
    r._grid = nullptr;
}

void RendererGrid::Changed(MeshRenderer& r) {
    if (r._gridQueued) return;
    r._gridQueued = true;
    r._gridQueueSlot = _queued.size();
    _queued.push_back(&r);
}

void RendererGrid::Place(MeshRenderer& r, MeshLibrary& meshes) {
    // Read first: the transform tells its next change only after its matrix was read.
    glm::mat4 model = r.GetTransform().LocalToWorldMatrix();
    vec3 size;
    const MeshRef& mesh = r.DrawMesh(meshes, size);
    std::uint64_t key = Wide;
    vec3 center(0);
    float radius = 0;
    if (mesh && !mesh->Indices().empty()) {
        // The sphere the draw list tests.
        if (size != vec3(1)) model = glm::scale(model, size);
        const BoundingSphere b = BoundingSphere::Of(*mesh, model);
        radius = b.radius;
        if (!(radius <= CellSize) || !CubeOf(b.center, key, center)) key = Wide;
    }
    if (key != r._gridKey) {
        Leave(r);
        Enter(r, key, center, radius);
    } else {
        r._gridCell->reach = std::max(r._gridCell->reach, radius);
    }
}

void RendererGrid::Leave(MeshRenderer& r) {
    if (r._gridKey == MeshRenderer::NoCell) return;
    auto& members = r._gridCell->members;
    MeshRenderer* last = members.back();
    members[r._gridSlot] = last;
    last->_gridSlot = r._gridSlot;
    members.pop_back();
    if (members.empty()) _cells.erase(r._gridKey);
    r._gridKey = MeshRenderer::NoCell;
    r._gridCell = nullptr;
}

void RendererGrid::Enter(MeshRenderer& r, std::uint64_t key, const vec3& cellCenter, float radius) {
    Cell& cell = _cells[key];
    if (cell.members.empty()) {
        cell.center = cellCenter;
        cell.reach = 0;
    }
    cell.reach = std::max(cell.reach, radius);
    r._gridKey = key;
    r._gridCell = &cell;  // the map's nodes stay where they are
    r._gridSlot = cell.members.size();
    cell.members.push_back(&r);
}

void RendererGrid::Collect(MeshLibrary& meshes, const Frustum* frustum, const FogVeil* veil,
                           std::vector<MeshRenderer*>& out) {
    for (MeshRenderer* r : _queued) {
        r->_gridQueued = false;
        Place(*r, meshes);
    }
    _queued.clear();
    // A member's sphere has its centre in the cube: the cube's own sphere grown by the widest.
    const float half = CellSize * 0.5f * std::sqrt(3.0f);
    for (const auto& [key, cell] : _cells) {
        if (key != Wide) {
            const float radius = half + cell.reach;
            if (frustum && !frustum->Intersects(cell.center, radius)) continue;
            if (veil && veil->Hides(cell.center, radius)) continue;
        }
        out.insert(out.end(), cell.members.begin(), cell.members.end());
    }
}

}  // namespace engine
