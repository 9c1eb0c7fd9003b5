/*
 * Collects a frame's meshes, particles and blob shadows as pending instances, then packs them into
 * one array cut into batches. Clear starts a frame, the Add functions filter their sources and
 * file each instance under the batch of its state, and Finish orders the batches and writes the
 * instances. Until Finish runs, `instances` is not filled and a batch's `first` means nothing,
 * because the counts are still growing.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteLibrary.h"

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
    // Rows of the matrix (glm is column-major: m[col][row]).
    auto row = [&](int r) { return vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A point is inside the clip volume when x, y and z each lie between -w and w. The condition x
    // + w >= 0 becomes the plane r3 + r0, w - x >= 0 becomes r3 - r0, and y and z follow the same
    // way.
    _planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (auto& p : _planes) {
        // Dividing by the normal's length turns a plane's value into a world-space distance, which
        // Intersects needs to compare it with a radius.
        float len = glm::length(vec3(p));
        if (len > 0) p /= len;
    }
}

bool Frustum::Intersects(const vec3& c, float radius) const {
    // A sphere near a corner can be outside and still pass, since no single plane rejects it; that
    // costs a draw but never drops a visible object.
    for (auto& p : _planes)
        if (glm::dot(vec3(p), c) + p.w < -radius) return false;
    return true;
}

std::size_t DrawList::StateHash::operator()(const BatchState& s) const {
    std::size_t h = std::hash<const void*>()(s.mesh);
    h ^= std::hash<const void*>()(s.texture) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= (s.transparent ? 1u : 0u) | (s.unlit ? 2u : 0u) | (s.doubleSided ? 4u : 0u);
    return h;
}

void DrawList::Clear() {
    instances.clear();
    batches.clear();
    _index.clear();
    _pending.clear();
}

void DrawList::Add(const BatchState& state, const MeshRef& mesh, const TextureRef& texture,
                   const glm::mat4& model, const Color& color) {
    // The stored number is the index the push_back below gives the new batch, so `_index` and
    // `batches` must grow together.
    auto [it, added] = _index.try_emplace(state, static_cast<std::uint32_t>(batches.size()));
    if (added) {
        DrawBatch b;
        b.state = state;
        b.mesh = mesh;
        b.texture = texture;
        batches.push_back(std::move(b));
    }
    batches[it->second].count++;
    _pending.push_back({model, color, it->second});
}

void DrawList::Finish(std::optional<vec3> eye) {
    // Opaque before transparent, keeping the order of first appearance otherwise.
    std::vector<std::uint32_t> order(batches.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return !batches[a].state.transparent && batches[b].state.transparent;
    });
    std::vector<DrawBatch> sorted;
    sorted.reserve(batches.size());
    std::vector<std::uint32_t> remap(batches.size());
    std::uint32_t first = 0;
    // For example, opaque A with 2 instances, transparent B with 1 and opaque C with 3 come out as
    // A, C, B, with `first` values 0, 2, 5 and `remap` {0, 2, 1}.
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        remap[order[i]] = i;
        sorted.push_back(std::move(batches[order[i]]));
        sorted.back().first = first;
        first += sorted.back().count;
    }
    batches = std::move(sorted);
    instances.resize(first);
    std::vector<std::uint32_t> next(batches.size());
    // Each entry is its batch's next free slot; walking the pending list in order then keeps the
    // order of adding within a batch.
    for (std::size_t i = 0; i < batches.size(); ++i) next[i] = batches[i].first;
    if (!eye) {
        for (auto& p : _pending) {
            std::uint32_t b = remap[p.batch];
            instances[next[b]++] = {p.model, p.color};
        }
    } else {
        // Sort keys: batch, then squared distance (negated for transparent batches).
        struct Key {
            std::uint32_t batch;
            float depth;
            std::uint32_t pending;
        };
        std::vector<Key> keys(_pending.size());
        for (std::uint32_t i = 0; i < keys.size(); ++i) {
            const Pending& p = _pending[i];
            std::uint32_t b = remap[p.batch];
            // The distance is measured to the instance's origin (the matrix's translation), not to
            // the centre of its bounds.
            vec3 d = vec3(p.model[3]) - *eye;
            float d2 = glm::dot(d, d);
            keys[i] = {b, batches[b].state.transparent ? -d2 : d2, i};
        }
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            if (a.batch != b.batch) return a.batch < b.batch;
            if (a.depth != b.depth) return a.depth < b.depth;
            // std::sort is not stable, so the order of adding settles equal depths and keeps the
            // result repeatable.
            return a.pending < b.pending;
        });
        for (std::uint32_t i = 0; i < keys.size(); ++i) {
            const Pending& p = _pending[keys[i].pending];
            // The keys are grouped by batch in the order `first` was counted, so a key's index is
            // already its instance's final slot.
            instances[i] = {p.model, p.color};
        }
    }
    // The batch numbers held here date from before the sort and no longer match `batches`.
    _pending.clear();
    _index.clear();
}

void DrawList::AddRenderers(std::span<MeshRenderer* const> renderers, const Frustum* frustum,
                            MeshLibrary& meshes, SpriteLibrary& sprites, const FogVeil* veil) {
    for (MeshRenderer* r : renderers) {
        if (!r->IsActiveAndEnabled()) continue;
        const Material& m = r->GetMaterial();
        if (m.GetColor().a <= 0) continue;
        vec3 size;
        const MeshRef& mesh = r->DrawMesh(meshes, size);
        if (!mesh || mesh->Indices().empty()) continue;
        glm::mat4 model = r->GetTransform().LocalToWorldMatrix();
        // The size must be in the matrix before culling, because BoundingSphere::Of takes the
        // scale from the matrix columns.
        if (size != vec3(1)) model = glm::scale(model, size);
        if (frustum || veil) {
            const BoundingSphere b = BoundingSphere::Of(*mesh, model);
            if (frustum && !frustum->Intersects(b.center, b.radius)) continue;
            if (veil && veil->Hides(b.center, b.radius)) continue;
        }
        TextureRef texture = m.MainTexture().empty() ? nullptr : sprites.Get(m.MainTexture());
        BatchState s{mesh.get(), texture.get(), m.Transparent(), m.Unlit(), m.DoubleSided()};
        Add(s, mesh, texture, model, m.GetColor());
    }
}

void DrawList::AddParticles(std::span<ParticleSystem* const> systems, const MeshRef& quad) {
    BatchState s{quad.get(), nullptr, false, false, true};
    for (ParticleSystem* ps : systems) {
        if (!ps->IsActiveAndEnabled()) continue;
        for (const Particle& p : ps->LiveParticles()) {
            if (p.color.a <= 0) continue;
            BatchState st = s;
            // Decided per particle, so one effect can feed both an opaque and a transparent batch
            // while its pieces fade.
            st.transparent = p.color.a < 0.999f;
            glm::mat4 m = glm::translate(glm::mat4(1.0f), p.position) * glm::mat4_cast(p.rotation);
            m = glm::scale(m, vec3(p.size));
            Add(st, quad, nullptr, m, p.color);
        }
    }
}

void DrawList::AddShadows(std::span<BlobShadow* const> shadows, const MeshRef& plane,
                          const TextureRef& disc) {
    BatchState s{plane.get(), disc.get(), true, true, false};
    for (BlobShadow* b : shadows) {
        if (!b->IsActiveAndEnabled()) continue;
        vec3 p = b->GetTransform().Position();
        float height = p.y - b->groundHeight;
        if (height < -0.5f) continue;  // fell below the ground it stands on
        // With a fadeHeight of 2 and the object 1 above the ground, fade is 0.5: the disc has 0.8
        // of its full width and half its opacity. Heights from -0.5 to 0 clamp to a fade of 1, and
        // the lower bound on fadeHeight avoids dividing by zero.
        float fade = 1 - std::clamp(height / std::max(b->fadeHeight, 1e-3f), 0.0f, 1.0f);
        if (fade <= 0) continue;
        float size = b->radius * 2 * (0.6f + 0.4f * fade);
        // The small lift keeps the disc out of the ground's own plane, where the two would flicker
        // in the depth test.
        glm::mat4 m = glm::translate(glm::mat4(1.0f), vec3(p.x, b->groundHeight + 0.015f, p.z));
        m = glm::scale(m, vec3(size, 1, size));
        Add(s, plane, disc, m, Color(0, 0, 0, b->opacity * fade));
    }
}

}  // namespace engine
