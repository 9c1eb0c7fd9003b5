/*
 * Tells whether two placed spheres, capsules or boxes overlap. Overlaps puts the pair in a fixed
 * order and picks the test. Round shapes shrink to a point or core segment, whose squared distance
 * is compared with the squared radii, which saves square roots; two boxes go through a separating
 * axis test. The distance comparisons are strict, so round shapes that merely touch do not
 * overlap.
 */
#include "engine/physics/Overlap.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine::physics {

namespace {

using Kind = ShapeGeom::Kind;

float Sq(float v) {
    return v * v;
}

// Only the part of the offset beyond each face adds to the sum, so a point inside gives 0. With
// half extents of 1, the local offset (3, 0.5, -2) gives 4 + 0 + 1 = 5. The box axes must have
// unit length.
float PointBoxDistance2(const vec3& p, const ShapeGeom& box) {
    const vec3 d = p - box.center;
    float sum = 0;
    for (int i = 0; i < 3; ++i) {
        const float x = glm::dot(d, box.axes[i]);
        const float e = box.halfExtents[i];
        if (x > e)
            sum += Sq(x - e);
        else if (x < -e)
            sum += Sq(x + e);
    }
    return sum;
}

void CoreSegment(const ShapeGeom& g, vec3& p, vec3& q) {
    const vec3 half = g.axes[1] * g.halfSegment;
    p = g.center - half;
    q = g.center + half;
}

// Clamping t keeps the nearest point on the segment. For a segment from (0, 0, 0) to (2, 0, 0) and
// the point (3, 1, 0), t is 6 / 4 = 1.5, clamped to 1, and the result is 2. A segment of no length
// counts as the point a.
float PointSegmentDistance2(const vec3& p, const vec3& a, const vec3& b) {
    const vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? glm::dot(p - a, ab) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const vec3 d = p - (a + ab * t);
    return glm::dot(d, d);
}

// Finds s and t, the places of the nearest points along the two segments. Segments shorter than
// the epsilon are treated as points, which avoids dividing by almost zero.
float SegmentSegmentDistance2(const vec3& p1, const vec3& q1, const vec3& p2, const vec3& q2) {
    constexpr float Eps = 1e-12f;
    const vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= Eps && e <= Eps) return glm::dot(r, r);
    if (a <= Eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= Eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // For parallel segments the denominator vanishes; s starts at 0 and the steps below
            // find the matching t.
            s = denom > Eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t falls off an end it is pinned there, and s is worked out again as the point
            // nearest to that end.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const vec3 d = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(d, d);
}

// Separating axis test of two oriented boxes.
bool BoxBox(const ShapeGeom& a, const ShapeGeom& b) {
    constexpr float Eps = 1e-6f;
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Expresses b's axes in a's frame, so the tests below need only these numbers and the
            // centre offset t.
            R[i][j] = glm::dot(a.axes[i], b.axes[j]);
            AbsR[i][j] = std::fabs(R[i][j]);
        }
    const vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const vec3& ea = a.halfExtents;
    const vec3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        // Two aligned boxes with half extents of 1 and centres 2.5 apart are separated, since 2.5
        // >= 1 + 1. Faces that just touch, at 2, count as separated too.
        if (std::fabs(t[i]) >= ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) >= ra + eb[j]) return false;
    }
    // Edge cross products; the epsilon keeps near-parallel edges from giving a false axis.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) AbsR[i][j] += Eps;
    // Tests the nine axes made by crossing an edge of a with an edge of b. An edge is
    // perpendicular to its own cross product, so only the other two extents of each box
    // contribute.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            const float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            const float dist = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(dist) >= ra + rb) return false;
        }
    }
    return true;
}

// The distance from a box to a point moving along a segment is convex in the segment parameter,
// so a golden-section search finds its minimum.
bool SegmentBox(const vec3& p, const vec3& q, float radius, const ShapeGeom& box) {
    const float r2 = radius * radius;
    const vec3 pq = q - p;
    auto f = [&](float t) { return PointBoxDistance2(p + pq * t, box); };
    // The ends are tried first, as the search below looks only at inner points.
    if (f(0) < r2 || f(1) < r2) return true;
    if (glm::dot(pq, pq) <= 0) return false;
    constexpr float G = 0.61803398875f;
    float lo = 0, hi = 1;
    // The golden ratio lets one inner point serve again in the next round, so each round costs one
    // new distance.
    float x1 = hi - G * (hi - lo), x2 = lo + G * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 48; ++i) {
        // Any point closer than the radius settles the answer; the true minimum is not needed.
        if (f1 < r2 || f2 < r2) return true;
        // By convexity the minimum cannot lie beyond the worse of the two points, so that end is
        // cut off.
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - G * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + G * (hi - lo);
            f2 = f(x2);
        }
    }
    return std::min(f1, f2) < r2;
}

}  // namespace

// For a capsule the diameter is the smallest extent, since the core segment only adds length.
float ShapeGeom::MinDimension() const {
    if (kind == Kind::Box) return 2.0f * std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    return 2.0f * radius;
}

bool Overlaps(const ShapeGeom& a, const ShapeGeom& b) {
    // Order the pair as sphere < capsule < box.
    auto rank = [](Kind k) { return k == Kind::Sphere ? 0 : k == Kind::Capsule ? 1 : 2; };
    // Swapping leaves six cases instead of nine. The swapped call finds the ranks in order, so it
    // recurses once at most.
    if (rank(a.kind) > rank(b.kind)) return Overlaps(b, a);
    switch (a.kind) {
        case Kind::Sphere:
            if (b.kind == Kind::Sphere) {
                const vec3 d = a.center - b.center;
                return glm::dot(d, d) < Sq(a.radius + b.radius);
            }
            if (b.kind == Kind::Capsule) {
                vec3 p, q;
                CoreSegment(b, p, q);
                return PointSegmentDistance2(a.center, p, q) < Sq(a.radius + b.radius);
            }
            return PointBoxDistance2(a.center, b) < Sq(a.radius);
        case Kind::Capsule: {
            vec3 p, q;
            CoreSegment(a, p, q);
            if (b.kind == Kind::Capsule) {
                vec3 p2, q2;
                CoreSegment(b, p2, q2);
                return SegmentSegmentDistance2(p, q, p2, q2) < Sq(a.radius + b.radius);
            }
            return SegmentBox(p, q, a.radius, b);
        }
        case Kind::Box:
            return BoxBox(a, b);
    }
    return false;
}

}  // namespace engine::physics
