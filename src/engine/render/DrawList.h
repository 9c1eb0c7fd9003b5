#pragma once
// The 3D part of a frame as the GPU will draw it: per-instance data (matrix and colour) in one
// array, cut into batches that share a mesh, a texture and material state. Built on the CPU, so
// it can be checked without a GPU.

#include <algorithm>
#include <array>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

class MeshLibrary;
class MeshRenderer;
class SpriteLibrary;
class ParticleSystem;
class BlobShadow;

struct InstanceData {
    glm::mat4 model{1.0f};
    Color color{1, 1, 1, 1};
};

/// Material state that decides how a batch is drawn.
struct BatchState {
    const Mesh* mesh = nullptr;
    const Texture* texture = nullptr;
    bool transparent = false;
    bool unlit = false;
    bool doubleSided = false;
    bool operator==(const BatchState&) const = default;
};

struct DrawBatch {
    BatchState state;
    MeshRef mesh;
    TextureRef texture;
    std::uint32_t first = 0;  // index of the first instance in DrawList::instances
    std::uint32_t count = 0;
};

/// A view volume for culling: six planes taken from a view-projection matrix.
class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);
    /// False only when the sphere lies wholly outside.
    bool Intersects(const vec3& center, float radius) const;

private:
    std::array<vec4, 6> _planes;
};

/// The sphere a mesh drawn with `model` (its size already folded in) lies in, in world space: what
/// culling tests.
struct BoundingSphere {
    vec3 center{0};
    float radius = 0;
    static BoundingSphere Of(const Mesh& mesh, const glm::mat4& model) {
        const float scale = std::max({glm::length(vec3(model[0])), glm::length(vec3(model[1])),
                                      glm::length(vec3(model[2]))});
        return {vec3(model * vec4(mesh.BoundsCenter(), 1)), mesh.BoundsRadius() * scale};
    }
};

/// Where the fog hides the world in the sky's own colour: a surface wholly beyond `distance`
/// from `eye` is drawn in the fog's colour, and if it is also wholly below the eye's height, the
/// sky behind it is the horizon's colour, the same. Such a surface changes no pixel.
struct FogVeil {
    vec3 eye{0};
    float distance = 0;
    /// True when a sphere lies wholly behind the veil.
    bool Hides(const vec3& center, float radius) const {
        return center.y + radius <= eye.y && glm::length(center - eye) - radius >= distance;
    }
};

class DrawList {
public:
    std::vector<InstanceData> instances;
    /// Opaque batches first, then the transparent ones.
    std::vector<DrawBatch> batches;

    void Clear();
    /// Adds one instance to the batch of its state (creating the batch on first use).
    void Add(const BatchState& state, const MeshRef& mesh, const TextureRef& texture,
             const glm::mat4& model, const Color& color);
    /// Packs the instances batch by batch and orders the batches; call once after the adds.
    /// With the eye's position, each opaque batch runs front to back (so the depth test rejects
    /// hidden pixels early) and each transparent one back to front (so blending layers right).
    void Finish(std::optional<vec3> eye = std::nullopt);

    /// Every active, enabled mesh renderer with a mesh inside the frustum (all when null) and
    /// not behind the veil (when given).
    void AddRenderers(std::span<MeshRenderer* const> renderers, const Frustum* frustum,
                      MeshLibrary& meshes, SpriteLibrary& sprites, const FogVeil* veil = nullptr);
    /// Live pieces of the enabled particle effects, as double-sided quads.
    void AddParticles(std::span<ParticleSystem* const> systems, const MeshRef& quad);
    /// Ground discs under the active blob shadows.
    void AddShadows(std::span<BlobShadow* const> shadows, const MeshRef& plane,
                    const TextureRef& disc);

    std::size_t InstanceCount() const { return instances.size(); }

private:
    struct StateHash {
        std::size_t operator()(const BatchState& s) const;
    };
    struct Pending {
        glm::mat4 model;
        Color color;
        std::uint32_t batch;
    };
    std::unordered_map<BatchState, std::uint32_t, StateHash> _index;
    std::vector<Pending> _pending;
};

}  // namespace engine
