/*
 * Checks and measures triangle meshes, and generates the primitive shapes. A generator validates
 * its sizes, feeds vertices with normals into a Builder and ends with Build, which moves the lists
 * into a shared, immutable Mesh; the Mesh constructor then checks the indices and computes the
 * bounds. Generators need not care which way round they name corners, because Tri turns each
 * triangle to agree with its vertex normals: the normals decide which side is the front. Flat
 * faces do not share vertices with their neighbours, while curved surfaces do, so that shading
 * runs smoothly across them.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <stdexcept>

namespace engine {

Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices)
    : _name(std::move(name)), _vertices(std::move(vertices)), _indices(std::move(indices)) {
    if (_indices.size() % 3 != 0) throw std::out_of_range("mesh indices must form triangles");
    // With no vertices, any index fails this test, so an empty mesh can only be one without
    // indices; its bounds and radius then stay zero.
    for (auto i : _indices)
        if (i >= _vertices.size()) throw std::out_of_range("mesh index beyond its vertices");
    if (_vertices.empty()) return;
    // Starting from a real vertex rather than the zero defaults keeps the origin out of the bounds
    // of a mesh that lies away from it.
    _min = _max = _vertices[0].position;
    for (auto& v : _vertices) {
        _min = glm::min(_min, v.position);
        _max = glm::max(_max, v.position);
    }
    // The centre is derived from _min and _max, so the radius needs a second pass once both are
    // final. It is the sphere around the centre of the box, not the smallest possible one.
    vec3 c = BoundsCenter();
    for (auto& v : _vertices) _radius = std::max(_radius, glm::length(v.position - c));
}

namespace primitives {
namespace {

constexpr float Pi = 3.14159265358979f;

// Collects triangles and winds each one so that it faces along its vertices' normals.
class Builder {
public:
    std::uint32_t Add(const Vertex& v) {
        _vertices.push_back(v);
        return static_cast<std::uint32_t>(_vertices.size() - 1);
    }
    // The three indices must come from earlier Add calls. A triangle without area is left out
    // silently, so callers may pass collapsed ones.
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const vec3& pa = _vertices[a].position;
        const vec3& pb = _vertices[b].position;
        const vec3& pc = _vertices[c].position;
        vec3 n = glm::cross(pb - pa, pc - pa);
        // The cross product's length is twice the area, so this compares a squared length with a
        // fixed limit that does not grow or shrink with the shape's size.
        if (glm::dot(n, n) < 1e-14f) return;  // degenerate (a pole of a sphere)
        vec3 want = _vertices[a].normal + _vertices[b].normal + _vertices[c].normal;
        // Swapping two corners reverses the winding. For corners (0,0,0), (1,0,0), (1,1,0) the
        // cross product is (0,0,1); with normals of (0,0,-1) the dot product is negative and b and
        // c change places.
        if (glm::dot(n, want) < 0) std::swap(b, c);
        _indices.insert(_indices.end(), {a, b, c});
    }
    /// A flat quad; corners in order around its edge.
    void Quad(vec3 a, vec3 b, vec3 c, vec3 d, vec3 n) {
        // Four new vertices per quad, all with the same normal, keep the face flat-shaded. The two
        // triangles share the diagonal from a to c, which is why the corners must go round the
        // edge and not across it.
        auto ia = Add({a, n, {0, 0}});
        auto ib = Add({b, n, {1, 0}});
        auto ic = Add({c, n, {1, 1}});
        auto id = Add({d, n, {0, 1}});
        Tri(ia, ib, ic);
        Tri(ia, ic, id);
    }
    void FlatTri(vec3 a, vec3 b, vec3 c, vec3 n) {
        // The order in which the three Add calls run is unspecified, so the vertices may be stored
        // in any order; each index still reaches the right parameter of Tri.
        Tri(Add({a, n, {0, 0}}), Add({b, n, {1, 0}}), Add({c, n, {0.5f, 1}}));
    }
    MeshRef Build(std::string name) {
        // Moves both lists out, so a Builder serves for one mesh only.
        return std::make_shared<const Mesh>(std::move(name), std::move(_vertices),
                                            std::move(_indices));
    }

private:
    std::vector<Vertex> _vertices;
    std::vector<std::uint32_t> _indices;
};

void RequirePositive(float v, const char* what) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too.
    if (!(v > 0)) throw std::out_of_range(std::string("primitive ") + what + " must be positive");
}
void RequireSegments(int n, int least) {
    if (n < least) throw std::out_of_range("primitive has too few segments");
}

vec3 Axis(int i, float s) {
    vec3 v(0);
    v[i] = s;
    return v;
}

/// The six faces of a box of half size `h`, each shrunk to half extents `in` within its plane.
void BoxFaces(Builder& b, vec3 h, vec3 in) {
    for (int i = 0; i < 3; ++i) {
        // j and k are the other two axes in cyclic order: for i = 1 (y) they are 2 (z) and 0 (x).
        int j = (i + 1) % 3, k = (i + 2) % 3;
        for (float s : {-1.0f, 1.0f}) {
            vec3 n = Axis(i, s);
            vec3 c = n * h[i];
            vec3 u = Axis(j, in[j]), v = Axis(k, in[k]);
            b.Quad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
}

}  // namespace

MeshRef Box(vec3 size) {
    RequirePositive(size.x, "width");
    RequirePositive(size.y, "height");
    RequirePositive(size.z, "depth");
    vec3 h = size * 0.5f;
    Builder b;
    // With the inset equal to the half size, neighbouring faces meet exactly at the edges.
    BoxFaces(b, h, h);
    return b.Build("Box");
}

MeshRef BevelBox(vec3 size, float bevel) {
    RequirePositive(size.x, "width");
    RequirePositive(size.y, "height");
    RequirePositive(size.z, "depth");
    vec3 h = size * 0.5f;
    // Staying just under the smallest half extent keeps `in` positive on every axis, so that no
    // face collapses. A unit box with a bevel of 0.8 gets 0.4995.
    float bv = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.999f);
    // Without a bevel the chamfers would have no width; the result is then a plain box, also named
    // "Box".
    if (bv <= 0) return Box(size);
    vec3 in = h - vec3(bv);
    Builder b;
    BoxFaces(b, h, in);  // the six faces, inset by the bevel
    // Twelve chamfers along the edges.
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3, k = (i + 2) % 3;
        for (float si : {-1.0f, 1.0f})
            for (float sj : {-1.0f, 1.0f}) {
                // The edge runs along axis k; a lies on the rim of face i and c on the rim of face
                // j. For a unit box with bevel 0.1 and i = 0, both signs positive, a is (0.5, 0.4)
                // and c is (0.4, 0.5) in xy, and z runs from -0.4 to 0.4.
                vec3 a = Axis(i, si * h[i]) + Axis(j, sj * in[j]);
                vec3 c = Axis(i, si * in[i]) + Axis(j, sj * h[j]);
                vec3 lo = Axis(k, -in[k]), hi = Axis(k, in[k]);
                vec3 n = glm::normalize(Axis(i, si) + Axis(j, sj));
                b.Quad(a + lo, a + hi, c + hi, c + lo, n);
            }
    }
    // Eight corner triangles.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                vec3 s(sx, sy, sz);
                vec3 n = glm::normalize(s);
                // Each corner of the triangle belongs to one of the three faces meeting there,
                // which closes the gap between three chamfers. Multiplying by s mirrors the
                // positive corner into the other seven.
                b.FlatTri(s * vec3(h.x, in.y, in.z), s * vec3(in.x, h.y, in.z),
                          s * vec3(in.x, in.y, h.z), n);
            }
    return b.Build("BevelBox");
}

MeshRef Cylinder(float radius, float height, int segments) {
    RequirePositive(radius, "radius");
    RequirePositive(height, "height");
    RequireSegments(segments, 3);
    float hy = height * 0.5f;
    Builder b;
    std::vector<std::uint32_t> top, bottom;
    // One column more than there are segments: the first and last share a position but carry u = 0
    // and u = 1, so the texture does not run backwards across the last segment.
    for (int i = 0; i <= segments; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(segments);
        float a = t * 2 * Pi;
        vec3 n(std::cos(a), 0, std::sin(a));
        bottom.push_back(b.Add({n * radius + vec3(0, -hy, 0), n, {t, 0}}));
        top.push_back(b.Add({n * radius + vec3(0, hy, 0), n, {t, 1}}));
    }
    for (int i = 0; i < segments; ++i) {
        b.Tri(bottom[i], bottom[i + 1], top[i + 1]);
        b.Tri(bottom[i], top[i + 1], top[i]);
    }
    for (float s : {-1.0f, 1.0f}) {
        vec3 n(0, s, 0);
        // The caps get vertices of their own, since the side's vertices at the same positions have
        // horizontal normals and would round off the rim.
        auto centre = b.Add({vec3(0, s * hy, 0), n, {0.5f, 0.5f}});
        std::vector<std::uint32_t> ring;
        for (int i = 0; i <= segments; ++i) {
            float a = static_cast<float>(i) / static_cast<float>(segments) * 2 * Pi;
            vec2 c(std::cos(a), std::sin(a));
            ring.push_back(b.Add({vec3(c.x * radius, s * hy, c.y * radius), n, c * 0.5f + 0.5f}));
        }
        // Both caps use the same corner order; Tri flips the one that would face inwards.
        for (int i = 0; i < segments; ++i) b.Tri(centre, ring[i], ring[i + 1]);
    }
    return b.Build("Cylinder");
}

namespace {
// A latitude-longitude grid: rows of (segments + 1) vertices; row r at polar angle phi[r], shifted
// vertically by lift[r].
MeshRef Grid(const char* name, float radius, int segments, const std::vector<float>& phi,
             const std::vector<float>& lift) {
    Builder b;
    std::vector<std::vector<std::uint32_t>> rows;
    // Height from the lowest to the highest point, used to run v from 0 at the bottom to 1 at the
    // top. Rows must therefore go from top to bottom, and phi and lift must be equally long and
    // not empty.
    float total = lift.front() + radius - (lift.back() - radius);
    for (std::size_t r = 0; r < phi.size(); ++r) {
        std::vector<std::uint32_t> row;
        float sp = std::sin(phi[r]), cp = std::cos(phi[r]);
        for (int i = 0; i <= segments; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(segments);
            float a = t * 2 * Pi;
            vec3 n(sp * std::cos(a), cp, sp * std::sin(a));
            vec3 p = n * radius + vec3(0, lift[r], 0);
            float v = (p.y - (lift.back() - radius)) / total;
            row.push_back(b.Add({p, n, {t, v}}));
        }
        rows.push_back(std::move(row));
    }
    for (std::size_t r = 0; r + 1 < rows.size(); ++r)
        for (int i = 0; i < segments; ++i) {
            // In a row at a pole all vertices coincide, so one of the two triangles of each cell
            // there has no area and is dropped by Tri.
            b.Tri(rows[r][i], rows[r][i + 1], rows[r + 1][i + 1]);
            b.Tri(rows[r][i], rows[r + 1][i + 1], rows[r + 1][i]);
        }
    return b.Build(name);
}
}  // namespace

MeshRef Sphere(float radius, int rings, int segments) {
    RequirePositive(radius, "radius");
    // With a single ring both rows would be poles and no surface would be left.
    RequireSegments(rings, 2);
    RequireSegments(segments, 3);
    std::vector<float> phi, lift;
    for (int r = 0; r <= rings; ++r) {
        phi.push_back(Pi * static_cast<float>(r) / static_cast<float>(rings));
        lift.push_back(0);
    }
    return Grid("Sphere", radius, segments, phi, lift);
}

MeshRef Capsule(float radius, float height, int segments, int rings) {
    RequirePositive(radius, "radius");
    RequireSegments(segments, 3);
    RequireSegments(rings, 1);
    if (height < 2 * radius) throw std::out_of_range("a capsule is at least as tall as wide");
    // Distance of each hemisphere's centre from the middle: radius 0.5 and height 2 give 0.5. At
    // height = 2 * radius it is 0 and the shape is a sphere.
    float half = height * 0.5f - radius;
    std::vector<float> phi, lift;
    for (int r = 0; r <= rings; ++r) {
        phi.push_back(Pi * 0.5f * static_cast<float>(r) / static_cast<float>(rings));
        lift.push_back(half);
    }
    // The equator is added a second time, now shifted down; the cells between the two equator rows
    // form the straight side. When `half` is 0 those rows coincide and Tri drops the cells.
    for (int r = 0; r <= rings; ++r) {
        phi.push_back(Pi * 0.5f + Pi * 0.5f * static_cast<float>(r) / static_cast<float>(rings));
        lift.push_back(-half);
    }
    return Grid("Capsule", radius, segments, phi, lift);
}

MeshRef Cone(float radius, float height, int segments) {
    RequirePositive(radius, "radius");
    RequirePositive(height, "height");
    RequireSegments(segments, 3);
    float hy = height * 0.5f;
    Builder b;
    vec3 apex(0, hy, 0);
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * Pi * static_cast<float>(i) / static_cast<float>(segments),
              a1 = 2 * Pi * static_cast<float>(i + 1) / static_cast<float>(segments);
        vec3 p0(std::cos(a0) * radius, -hy, std::sin(a0) * radius);
        vec3 p1(std::cos(a1) * radius, -hy, std::sin(a1) * radius);
        vec3 mid = (p0 + p1) * 0.5f;
        // Outward slope normal of this facet.
        vec3 out = glm::normalize(vec3(mid.x, 0, mid.z));
        // The slope goes inwards by the facet's mid radius m while it rises by height; (height, m)
        // is perpendicular to (-m, height), as their dot product is 0.
        vec3 n = glm::normalize(out * height + vec3(0, glm::length(vec2(mid.x, mid.z)), 0));
        b.FlatTri(p0, p1, apex, n);
        // Each segment adds its own slice of the base, again with separate vertices so that the
        // rim stays sharp.
        b.FlatTri(vec3(0, -hy, 0), p0, p1, vec3(0, -1, 0));
    }
    return b.Build("Cone");
}

MeshRef Plane(float width, float depth) {
    RequirePositive(width, "width");
    RequirePositive(depth, "depth");
    float hx = width * 0.5f, hz = depth * 0.5f;
    Builder b;
    // The corner order fixes the texture coordinates, while the normal fixes the facing, so
    // changing the order turns the texture and not the visible side.
    b.Quad({-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}, {0, 1, 0});
    return b.Build("Plane");
}

MeshRef Quad(float width, float height) {
    RequirePositive(width, "width");
    RequirePositive(height, "height");
    float hx = width * 0.5f, hy = height * 0.5f;
    Builder b;
    b.Quad({-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}, {0, 0, -1});
    return b.Build("Quad");
}

}  // namespace primitives
}  // namespace engine
