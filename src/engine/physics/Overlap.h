#pragma once
// Exact overlap tests between collider shapes placed in the world: boxes, spheres and capsules.
// Trigger contacts and sphere queries use these rather than a general contact solver.

#include <glm/mat3x3.hpp>

#include "engine/core/Math.h"

namespace engine::physics {

struct ShapeGeom {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Sphere;
    vec3 center{0, 0, 0};
    glm::mat3 axes{1.0f};       // unit axes of the shape, as columns
    vec3 halfExtents{0, 0, 0};  // box
    float radius = 0;           // sphere, capsule
    float halfSegment = 0;      // capsule: half length of the core segment along axes[1]

    /// The smallest extent of the shape (box's thinnest side, sphere's or capsule's diameter).
    float MinDimension() const;
    ShapeGeom Translated(const vec3& d) const {
        ShapeGeom g = *this;
        g.center += d;
        return g;
    }
};

/// True when the shapes share interior points; shapes that only touch do not overlap.
bool Overlaps(const ShapeGeom& a, const ShapeGeom& b);

}  // namespace engine::physics
