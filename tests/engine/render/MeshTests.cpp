/*
 * Builds a table of primitive meshes with their expected sizes and runs geometric checks over it:
 * winding, normals, size and bounds. Two further tests cover what the table cannot: the limits of
 * bevelling, and arguments that must throw. A shape added to the table gets the geometric checks
 * without further code.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

// `extent` is the expected full size per axis, not a half size. A zero on an axis marks the mesh
// as flat, and the outward check is skipped for it.
struct Case {
    const char* name;
    MeshRef mesh;
    vec3 extent;
};

std::vector<Case> Cases() {
    return {
        // Round shapes use segment counts divisible by 4, so their rims reach the full extent.
        {"box", primitives::Box(vec3(2, 1, 0.5f)), vec3(2, 1, 0.5f)},
        {"bevel", primitives::BevelBox(vec3(1, 2, 3), 0.2f), vec3(1, 2, 3)},
        {"cylinder", primitives::Cylinder(0.5f, 2, 12), vec3(1, 2, 1)},
        {"sphere", primitives::Sphere(1, 6, 12), vec3(2, 2, 2)},
        {"capsule", primitives::Capsule(0.5f, 3, 12, 3), vec3(1, 3, 1)},
        {"cone", primitives::Cone(1, 2, 12), vec3(2, 2, 2)},
        {"plane", primitives::Plane(3, 4), vec3(3, 0, 4)},
        {"quad", primitives::Quad(3, 4), vec3(3, 4, 0)},
    };
}

}  // namespace

// The renderer culls back faces by winding: every triangle must face away from the solid's
// inside, and the normals must agree with the winding.
TEST(Primitives, TrianglesFaceOutwardsAndNormalsAgree) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const auto& v = c.mesh->Vertices();
        const auto& idx = c.mesh->Indices();
        ASSERT_GT(idx.size(), 0u);
        ASSERT_EQ(idx.size() % 3, 0u);
        vec3 centre = c.mesh->BoundsCenter();
        bool flat = c.extent.x == 0 || c.extent.y == 0 || c.extent.z == 0;
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            vec3 a = v[idx[t]].position, b = v[idx[t + 1]].position, d = v[idx[t + 2]].position;
            // The cross product follows the winding a, b, d, and its length is twice the
            // triangle's area, so a zero length means a collapsed triangle.
            vec3 n = glm::cross(b - a, d - a);
            ASSERT_GT(glm::length(n), 0.0f) << "degenerate triangle " << t / 3;
            vec3 mid = (a + b + d) / 3.0f;
            // The bounds centre serves as an inside point, which works because the solids are
            // convex. On a flat mesh mid - centre lies in the plane, so the dot product would be
            // zero whichever way the triangle faces.
            if (!flat) {
                EXPECT_GT(glm::dot(n, mid - centre), 0.0f) << "triangle " << t / 3;
            }
            for (int k = 0; k < 3; ++k) {
                vec3 vn = v[idx[t + k]].normal;
                EXPECT_NEAR(glm::length(vn), 1.0f, 1e-4f);
                EXPECT_GT(glm::dot(vn, n), 0.0f) << "normal against winding, triangle " << t / 3;
            }
        }
    }
}

TEST(Primitives, BoundsAreTheRequestedSize) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        vec3 size = c.mesh->BoundsMax() - c.mesh->BoundsMin();
        EXPECT_NEAR(size.x, c.extent.x, 1e-4f);
        EXPECT_NEAR(size.y, c.extent.y, 1e-4f);
        EXPECT_NEAR(size.z, c.extent.z, 1e-4f);
        EXPECT_NEAR(glm::length(c.mesh->BoundsCenter()), 0.0f, 1e-4f);
        for (auto& vert : c.mesh->Vertices())
            EXPECT_LE(glm::length(vert.position - c.mesh->BoundsCenter()),
                      c.mesh->BoundsRadius() + 1e-4f);
    }
}

TEST(Primitives, BevelCutsTheCornersAndZeroBevelIsABox) {
    // The coordinates of a sharp corner sum to 0.5 * 3 = 1.5, so staying under 1.4 shows that each
    // corner was cut.
    auto bevel = primitives::BevelBox(vec3(1), 0.2f);
    for (auto& v : bevel->Vertices()) {
        // No vertex sits on a sharp corner of the unit box.
        EXPECT_LT(std::abs(v.position.x) + std::abs(v.position.y) + std::abs(v.position.z),
                  1.5f - 0.1f);
    }
    EXPECT_EQ(primitives::BevelBox(vec3(1), 0)->TriangleCount(),
              primitives::Box(vec3(1))->TriangleCount());
    // A bevel larger than the box is clamped, not inverted.
    auto thin = primitives::BevelBox(vec3(1, 0.1f, 1), 5);
    vec3 size = thin->BoundsMax() - thin->BoundsMin();
    EXPECT_NEAR(size.y, 0.1f, 1e-4f);
}

TEST(Primitives, RejectBadSizes) {
    EXPECT_THROW(primitives::Box(vec3(0, 1, 1)), std::out_of_range);
    EXPECT_THROW(primitives::Cylinder(-1, 1), std::out_of_range);
    EXPECT_THROW(primitives::Sphere(1, 1, 8), std::out_of_range);
    // Two segments around the rim enclose no area.
    EXPECT_THROW(primitives::Cone(1, 1, 2), std::out_of_range);
    EXPECT_THROW(primitives::Capsule(1, 1), std::out_of_range);  // shorter than wide
    // One vertex leaves 0 as the sole valid index, so the 1 must be rejected.
    EXPECT_THROW(Mesh("bad", {Vertex{}}, {0, 0, 1}), std::out_of_range);
}
