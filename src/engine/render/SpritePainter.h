#pragma once
// Draws anti-aliased shapes into an RGBA texture, for the sprites made in code. Coordinates are
// pixels with the origin at the top-left, y down; every shape is blended over what is there.

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class SpritePainter {
public:
    explicit SpritePainter(Texture& target) : _t(target) {}

    /// Fills where `distance` (signed, pixels, negative inside) is below zero, with a one-pixel
    /// soft edge; `color` may vary over the picture.
    void Fill(const std::function<float(vec2)>& distance, const std::function<Color(vec2)>& color);
    void Fill(const std::function<float(vec2)>& distance, Color color) {
        Fill(distance, [color](vec2) { return color; });
    }

    void Circle(vec2 c, float r, Color color);
    void Ring(vec2 c, float r, float width, Color color);
    void RoundRect(vec2 min, vec2 max, float radius, Color color);
    /// A thick line with round ends.
    void Line(vec2 a, vec2 b, float width, Color color);
    /// An arc of a circle from angle a0 to a1 (radians; 0 is +x, growing clockwise on screen).
    void Arc(vec2 c, float r, float a0, float a1, float width, Color color);
    void Polygon(const std::vector<vec2>& points, Color color);

    // Signed distances.
    static float CircleDistance(vec2 p, vec2 c, float r);
    static float RoundRectDistance(vec2 p, vec2 min, vec2 max, float radius);
    static float SegmentDistance(vec2 p, vec2 a, vec2 b);
    static float PolygonDistance(vec2 p, const std::vector<vec2>& points);

private:
    Texture& _t;
};

}  // namespace engine
