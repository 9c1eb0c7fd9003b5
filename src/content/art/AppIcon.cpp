#include "content/art/AppIcon.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "content/art/Sprites.h"
#include "engine/render/SpritePainter.h"

namespace content::art {

namespace {

using engine::Color;
using engine::SpritePainter;
using engine::Texture;
using engine::TextureRef;
using engine::vec2;

// The street's colours: its sky (as the scene's sky draws it), the road and the cart's parts.
const Color SkyTop{0.30f, 0.58f, 0.96f, 1};
const Color SkyLow{0.80f, 0.92f, 1.0f, 1};
const Color Road{0.42f, 0.44f, 0.50f, 1};
const Color Chrome{0.84f, 0.87f, 0.92f, 1};
const Color Plastic{0.92f, 0.22f, 0.22f, 1};
const Color Rubber{0.14f, 0.14f, 0.16f, 1};
const Color Hub{0.60f, 0.62f, 0.66f, 1};
const Color Bed{0.40f, 0.44f, 0.52f, 1};

/// A sprite's colour at texture point `p` (pixels), filtered bilinearly on premultiplied colour
/// so that transparent pixels leave no dark fringe.
Color Sample(const Texture& t, vec2 p) {
    const float x = std::clamp(p.x - 0.5f, 0.0f, static_cast<float>(t.width - 1));
    const float y = std::clamp(p.y - 0.5f, 0.0f, static_cast<float>(t.height - 1));
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, t.width - 1), y1 = std::min(y0 + 1, t.height - 1);
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto pre = [&](int px, int py) {
        Color c = t.GetPixel(px, py);
        return Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
    };
    Color c = (pre(x0, y0) * (1 - fx) + pre(x1, y0) * fx) * (1 - fy) +
              (pre(x0, y1) * (1 - fx) + pre(x1, y1) * fx) * fy;
    if (c.a <= 0) return Color(0, 0, 0, 0);
    return Color(c.r / c.a, c.g / c.a, c.b / c.a, c.a);
}

/// Paints the icon's art (a picture 100 units square, y down) into the box at `origin` of
/// `side` pixels.
class Art {
public:
    Art(SpritePainter& painter, vec2 origin, float side)
        : _p(painter), _origin(origin), _unit(side / 100.0f) {}

    vec2 At(vec2 v) const { return _origin + v * _unit; }
    float Len(float v) const { return v * _unit; }

    /// One of the game's sprites stretched over the box from `min` to `max`, tinted.
    void Sprite(const char* name, vec2 min, vec2 max, Color tint = Color(1)) {
        TextureRef t = PaintSprite(name);
        if (!t) throw std::logic_error(std::string("the icon names no sprite ") + name);
        const vec2 a = At(min), b = At(max);
        const vec2 scale =
            vec2(static_cast<float>(t->width), static_cast<float>(t->height)) / (b - a);
        _p.Fill([=](vec2 q) { return SpritePainter::RoundRectDistance(q, a, b, 0); },
                [&, a, scale](vec2 q) { return Sample(*t, (q - a) * scale) * tint; });
    }

    void Cart() {
        // The basket: a bed seen from the side, wider at the rim, with the wire mesh over it.
        const std::vector<vec2> basket = {At({8, 42}), At({92, 42}), At({82, 76}), At({20, 76})};
        _p.Polygon(basket, Color(Bed.r, Bed.g, Bed.b, 0.55f));
        TextureRef mesh = PaintSprite("wire_mesh");
        const vec2 a = At({8, 42});
        const float scale = static_cast<float>(mesh->width) / Len(28);
        _p.Fill([&](vec2 q) { return SpritePainter::PolygonDistance(q, basket); },
                [&, a, scale](vec2 q) {
                    vec2 tq = (q - a) * scale;
                    tq = vec2(std::fmod(tq.x, static_cast<float>(mesh->width)),
                              std::fmod(tq.y, static_cast<float>(mesh->height)));
                    return Sample(*mesh, tq) * Chrome;
                });
        // The frame: rim and floor rails, corner posts, red bumpers; the handle at the back.
        _p.Line(At({6, 42}), At({94, 42}), Len(5), Chrome);
        _p.Line(At({20, 76}), At({82, 76}), Len(4), Chrome);
        _p.Line(At({8, 42}), At({20, 76}), Len(3.5f), Chrome);
        _p.Line(At({92, 42}), At({82, 76}), Len(3.5f), Chrome);
        _p.Line(At({94, 42}), At({99, 30}), Len(3.5f), Chrome);
        _p.Line(At({96, 28}), At({100, 30}), Len(6), Plastic);
        _p.Circle(At({7, 42}), Len(4), Plastic);
        _p.Circle(At({93, 42}), Len(4), Plastic);
        // The chassis and its casters.
        _p.Line(At({22, 83}), At({80, 83}), Len(3), Chrome);
        for (float x : {28.0f, 74.0f}) {
            _p.Line(At({x, 76}), At({x, 84}), Len(3), Chrome);
            _p.Circle(At({x, 88}), Len(7), Rubber);
            _p.Circle(At({x, 88}), Len(3), Hub);
        }
    }

private:
    SpritePainter& _p;
    vec2 _origin;
    float _unit;
};

}  // namespace

TextureRef PaintAppIcon(int size, IconShape shape) {
    if (size < 16) throw std::out_of_range("an app icon is at least 16 pixels");
    auto t = Texture::Create("app_icon", size, size);
    SpritePainter p(*t);
    const float s = static_cast<float>(size);
    // The art's box: as big as the shape lets it be; a maskable icon's stays inside the circle
    // a launcher keeps (the box's corners hold no art, its sides do).
    const float side = shape == IconShape::Maskable  ? s * MaskableSafeRadius * 1.62f
                       : shape == IconShape::Rounded ? s * 0.80f
                                                     : s * 0.76f;
    const vec2 origin = vec2((s - side) * 0.5f);
    const float roadTop = origin.y + side * 0.93f;

    // The street behind: sky fading towards the horizon, the road under the wheels.
    auto sky = [&](vec2 q) {
        const float f = std::clamp(q.y / roadTop, 0.0f, 1.0f);
        return SkyTop * (1 - f) + SkyLow * f;
    };
    if (shape == IconShape::Rounded) {
        const float radius = s * 0.2f;
        auto back = [=](vec2 q) {
            return SpritePainter::RoundRectDistance(q, vec2(0), vec2(s), radius);
        };
        p.Fill(back, sky);
        p.Fill([=](vec2 q) { return std::max(back(q), roadTop - q.y); }, Road);
    } else {
        p.Fill([](vec2) { return -1.0f; }, sky);
        p.Fill([=](vec2 q) { return roadTop - q.y; }, Road);
    }

    Art art(p, origin, side);
    // The goods heaped in the basket, the cart in front of them, the coin they earn above.
    art.Sprite("icon_tomatoes", {12, 16}, {44, 48});
    art.Sprite("icon_bread", {52, 18}, {88, 54});
    art.Sprite("icon_milk", {30, 4}, {64, 46});
    art.Cart();
    art.Sprite("coin", {62, -2}, {90, 26});
    return t;
}

}  // namespace content::art
