#pragma once
// Triangle meshes: vertices with normals and texture coordinates, and the low-poly primitives the
// game's models are built from. Primitives follow the world axes (+x right, +y up, +z forward);
// each triangle winds so that cross(b - a, c - a) points out of the surface.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Vertex {
    vec3 position{0, 0, 0};
    vec3 normal{0, 1, 0};
    vec2 uv{0, 0};
};

class Mesh {
public:
    Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);

    const std::string& Name() const { return _name; }
    const std::vector<Vertex>& Vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    std::size_t TriangleCount() const { return _indices.size() / 3; }
    /// Axis-aligned bounds in the mesh's own space.
    vec3 BoundsMin() const { return _min; }
    vec3 BoundsMax() const { return _max; }
    vec3 BoundsCenter() const { return (_min + _max) * 0.5f; }
    /// Radius of the sphere around BoundsCenter() that holds every vertex.
    float BoundsRadius() const { return _radius; }

private:
    std::string _name;
    std::vector<Vertex> _vertices;
    std::vector<std::uint32_t> _indices;
    vec3 _min{0, 0, 0};
    vec3 _max{0, 0, 0};
    float _radius = 0;
};

using MeshRef = std::shared_ptr<const Mesh>;

/// Builders of the primitives. Sizes are full extents; every primitive is centred on the origin
/// except the cone, whose base sits at y = -height / 2 and apex at +height / 2. Throws
/// std::out_of_range for non-positive sizes or too few segments.
namespace primitives {

/// A box with flat faces.
MeshRef Box(vec3 size = vec3(1));
/// A box whose edges are cut by a chamfer of `bevel` (clamped to half the smallest extent).
MeshRef BevelBox(vec3 size = vec3(1), float bevel = 0.1f);
/// An upright cylinder (axis +y) with flat caps; smooth sides.
MeshRef Cylinder(float radius = 0.5f, float height = 1, int segments = 16);
/// A UV sphere with smooth normals.
MeshRef Sphere(float radius = 0.5f, int rings = 8, int segments = 12);
/// An upright capsule: total height `height` (at least 2 × radius), smooth normals.
MeshRef Capsule(float radius = 0.5f, float height = 2, int segments = 12, int rings = 4);
/// An upright cone with a flat base.
MeshRef Cone(float radius = 0.5f, float height = 1, int segments = 16);
/// A flat rectangle in the xz plane facing +y; uv (0,0) at -x,-z, (1,1) at +x,+z.
MeshRef Plane(float width = 1, float depth = 1);
/// A flat rectangle in the xy plane facing -z (towards a camera looking along +z); uv (0,0)
/// bottom-left.
MeshRef Quad(float width = 1, float height = 1);

}  // namespace primitives

}  // namespace engine
