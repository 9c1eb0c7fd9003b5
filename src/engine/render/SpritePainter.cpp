/*
 * Rasterizes shapes from signed distance functions. A shape method wraps its distance in a lambda
 * and hands it to Fill, which visits the whole texture, turns distance into coverage and blends
 * the colour over the existing pixel. Calls therefore layer in the order they are made.
 */
#include "engine/render/SpritePainter.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

void SpritePainter::Fill(const std::function<float(vec2)>& distance,
                         const std::function<Color(vec2)>& color) {
    for (int y = 0; y < _t.height; ++y)
        for (int x = 0; x < _t.width; ++x) {
            // Sampling at pixel centres keeps shapes symmetric about whole-number coordinates.
            vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Coverage is 1 from half a pixel inside, 0.5 on the edge and 0 from half a pixel
            // outside.
            float cover = std::clamp(0.5f - distance(p), 0.0f, 1.0f);
            if (cover <= 0) continue;
            Color src = color(p);
            src.a *= cover;
            Color dst = _t.GetPixel(x, y);
            float a = src.a + dst.a * (1 - src.a);
            Color out(0, 0, 0, a);
            // Stored colours are not premultiplied, so the weighted sum is divided by the new
            // alpha: 0.5 over 0.5 gives a = 0.75. The check avoids dividing by zero.
            if (a > 0) out = Color((vec3(src) * src.a + vec3(dst) * dst.a * (1 - src.a)) / a, a);
            _t.SetPixel(x, y, out);
        }
}

float SpritePainter::CircleDistance(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}

// Measures to a box shrunk by the radius, then subtracts the radius. For a box from (0, 0) to (20,
// 10) with radius 2, h is (8, 3); the point (10, 12) gives q = (-8, 4) and a distance of 4 - 2 =
// 2.
float SpritePainter::RoundRectDistance(vec2 p, vec2 min, vec2 max, float radius) {
    vec2 c = (min + max) * 0.5f, h = (max - min) * 0.5f - vec2(radius);
    vec2 q = glm::abs(p - c) - h;
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float SpritePainter::SegmentDistance(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a;
    // The floor on the divisor turns a zero-length segment into its point a, so Line draws a dot
    // there.
    float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// Keeps the smallest squared distance to an edge and takes one root at the end. The sign flips at
// each edge crossed by a horizontal ray from p, so an odd count means inside, whichever way the
// points wind. Needs at least one point, as v[0] is read at once.
float SpritePainter::PolygonDistance(vec2 p, const std::vector<vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        vec2 e = v[j] - v[i], w = p - v[i];
        vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

void SpritePainter::Circle(vec2 c, float r, Color color) {
    Fill([=](vec2 p) { return CircleDistance(p, c, r); }, color);
}

void SpritePainter::Ring(vec2 c, float r, float width, Color color) {
    Fill([=](vec2 p) { return std::abs(glm::length(p - c) - r) - width * 0.5f; }, color);
}

void SpritePainter::RoundRect(vec2 min, vec2 max, float radius, Color color) {
    Fill([=](vec2 p) { return RoundRectDistance(p, min, max, radius); }, color);
}

void SpritePainter::Line(vec2 a, vec2 b, float width, Color color) {
    Fill([=](vec2 p) { return SegmentDistance(p, a, b) - width * 0.5f; }, color);
}

void SpritePainter::Arc(vec2 c, float r, float a0, float a1, float width, Color color) {
    vec2 e0 = c + r * vec2(std::cos(a0), std::sin(a0));
    vec2 e1 = c + r * vec2(std::cos(a1), std::sin(a1));
    Fill(
        [=](vec2 p) {
            vec2 d = p - c;
            // atan2 gives -pi to pi, so an arc across that seam needs the shift below: with a0 = 3
            // and a1 = 4, an angle of -2.5 becomes 3.78 and lies on the arc.
            float a = std::atan2(d.y, d.x);
            // Bring the angle into [a0, a0 + 2pi).
            const float Tau = 6.2831853f;
            while (a < a0) a += Tau;
            while (a >= a0 + Tau) a -= Tau;
            if (a <= a1) return std::abs(glm::length(d) - r) - width * 0.5f;
            // Beyond the sweep the nearest part is an end point, which gives round caps.
            return std::min(glm::length(p - e0), glm::length(p - e1)) - width * 0.5f;
        },
        color);
}

void SpritePainter::Polygon(const std::vector<vec2>& points, Color color) {
    if (points.size() < 3) return;
    Fill([&](vec2 p) { return PolygonDistance(p, points); }, color);
}

}  // namespace engine
