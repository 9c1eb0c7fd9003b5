/*
 * Paints the game's 2D sprites in code, each on its own small canvas in pixel coordinates with y
 * pointing down. A painter function creates a texture, lays shapes on it from back to front, so
 * that later shapes cover earlier ones, and returns it. The table in Makers() ties sprite names to
 * these painters, and the three public functions read only that table: one lists the names, one
 * registers the painters with a sprite library, one paints a single sprite on request. A painter
 * missing from the table can't be reached from outside.
 */
#include "content/art/Sprites.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpritePainter.h"

namespace content::art {

namespace {

using engine::Color;
using engine::SpritePainter;
using engine::Texture;
using engine::TextureRef;
using engine::vec2;

constexpr float Pi = 3.14159265f;

// Colour channels are given as 0 to 255, but `a` is already a fraction from 0 to 1, so half
// transparent is 0.5f and not 128.
Color Rgb(int r, int g, int b, float a = 1) {
    return Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                 static_cast<float>(b) / 255.0f, a);
}

// Leaving `h` at 0 gives a square canvas: Canvas(name, 64) is 64 by 64, while only the boost
// overlay passes a height of its own.
std::shared_ptr<Texture> Canvas(const std::string& name, int w, int h = 0) {
    return Texture::Create(name, w, h ? h : w);
}

TextureRef White() {
    return Texture::Create("white", 4, 4, Color(1, 1, 1, 1));
}

TextureRef Circle() {
    auto t = Canvas("circle", 64);
    // Radius 31 around the centre of a 64 pixel canvas keeps one pixel free on each side, so the
    // edge isn't cut off.
    SpritePainter(*t).Circle({32, 32}, 31, Color(1));
    return t;
}

TextureRef Rounded() {
    auto t = Canvas("rounded", 64);
    SpritePainter(*t).RoundRect({1, 1}, {63, 63}, 22, Color(1));
    // The border has to contain the whole corner curve: the shape starts 1 pixel in and its radius
    // is 22, so the curve ends at 23, within 24. A larger radius needs a larger border.
    t->border = 24;
    return t;
}

// A white pill-shaped button with a darker lip at the bottom, tinted by the image colour.
TextureRef Button() {
    auto t = Canvas("button", 96);
    SpritePainter p(*t);
    // The lip goes first and the face covers its upper part. Both are equally wide, but the face
    // ends at y 86 and the lip at 94, so only the bottom 8 pixels show as an edge.
    p.RoundRect({2, 8}, {94, 94}, 30, Color(0.62f, 0.62f, 0.66f, 1));
    p.RoundRect({2, 2}, {94, 86}, 30, Color(1));
    p.RoundRect({12, 8}, {84, 30}, 11, Color(1, 1, 1, 0.35f));
    t->border = 36;
    return t;
}

TextureRef Coin() {
    auto t = Canvas("coin", 128);
    SpritePainter p(*t);
    vec2 c(64, 64);
    p.Circle(c, 62, Rgb(196, 120, 18));
    p.Circle(c - vec2(0, 3), 58, Rgb(255, 196, 40));
    p.Circle(c - vec2(0, 3), 46, Rgb(245, 170, 30));
    p.Ring(c - vec2(0, 3), 46, 3, Rgb(210, 130, 20));
    // "$": an S of two arcs and a bar.
    Color ink = Rgb(255, 236, 150);
    // With y down, angles grow clockwise from the right. This arc runs from its bottom over the
    // left and top to the right; the next one from its top over the right and bottom to the left.
    // They join because both pass through y 60: 64 - 17 + 13 and 64 + 9 - 13. Moving one centre or
    // changing one radius breaks the S.
    p.Arc(c + vec2(0, -17), 13, Pi * 0.5f, Pi * 2.0f, 9, ink);
    p.Arc(c + vec2(0, 9), 13, -Pi * 0.5f, Pi * 1.0f, 9, ink);
    p.Line(c + vec2(0, -40), c + vec2(0, 34), 7, ink);
    p.Circle({44, 38}, 8, Color(1, 1, 1, 0.55f));
    return t;
}

// A yellow face; `mouth` picks the smile.
TextureRef Smile(const std::string& name, int mouth) {
    auto t = Canvas(name, 128);
    SpritePainter p(*t);
    vec2 c(64, 64);
    p.Circle(c, 60, Rgb(236, 150, 20));
    p.Circle(c - vec2(0, 2), 56, Rgb(255, 210, 50));
    Color ink = Rgb(90, 50, 20);
    if (mouth == 2) {
        // A wink: one eye shut.
        p.Circle({44, 50}, 8, ink);
        p.Arc({84, 54}, 9, Pi * 1.1f, Pi * 1.9f, 5, ink);
    } else {
        p.Circle({44, 50}, 8, ink);
        p.Circle({84, 50}, 8, ink);
    }
    if (mouth == 1) {
        // A wide open grin.
        p.Fill(
            [&](vec2 q) {
                // Taking the larger of two distances keeps just the area inside both shapes: the
                // circle, and everything below y 70. That leaves a half disc with a flat top.
                return std::max(SpritePainter::CircleDistance(q, {64, 70}, 30), 70 - q.y);
            },
            ink);
        p.Fill(
            [&](vec2 q) {
                // The tongue is clipped by a circle 2 pixels smaller than the mouth's, so a dark
                // rim stays around it: the mouth reaches down to y 100, the tongue to 98.
                return std::max(SpritePainter::CircleDistance(q, {64, 92}, 14),
                                SpritePainter::CircleDistance(q, {64, 70}, 28));
            },
            Rgb(240, 90, 90));
    } else {
        p.Arc({64, 64}, 32, Pi * 0.2f, Pi * 0.8f, 7, ink);
    }
    p.Circle({36, 74}, 9, Color(1, 0.45f, 0.4f, 0.45f));
    p.Circle({92, 74}, 9, Color(1, 0.45f, 0.4f, 0.45f));
    return t;
}

TextureRef IconTomatoes() {
    auto t = Canvas("icon_tomatoes", 128);
    SpritePainter p(*t);
    p.Circle({64, 72}, 46, Rgb(200, 30, 25));
    p.Circle({52, 60}, 12, Color(1, 1, 1, 0.35f));
    p.Polygon({{64, 30},
               {80, 22},
               {74, 36},
               {92, 38},
               {70, 44},
               {64, 52},
               {58, 44},
               {36, 38},
               {54, 36},
               {48, 22}},
              Rgb(60, 150, 40));
    return t;
}

TextureRef IconMilk() {
    auto t = Canvas("icon_milk", 128);
    SpritePainter p(*t);
    // The roof is painted before the carton, whose top at y 40 covers the roof's lower edge at 44
    // and hides the join.
    p.Polygon({{36, 44}, {64, 20}, {92, 44}}, Rgb(40, 110, 210));
    p.RoundRect({36, 40}, {92, 118}, 4, Rgb(245, 248, 252));
    p.RoundRect({36, 62}, {92, 96}, 0, Rgb(50, 130, 230));
    p.RoundRect({56, 10}, {72, 24}, 2, Rgb(40, 110, 210));
    p.Circle({64, 79}, 9, Color(1));
    return t;
}

TextureRef IconBread() {
    auto t = Canvas("icon_bread", 128);
    SpritePainter p(*t);
    p.RoundRect({14, 44}, {114, 96}, 26, Rgb(180, 110, 40));
    p.RoundRect({18, 40}, {110, 88}, 24, Rgb(225, 160, 70));
    for (int i = 0; i < 3; ++i) {
        float x = 40 + static_cast<float>(i) * 24.0f;
        p.Line({x - 6, 54}, {x + 6, 72}, 5, Rgb(250, 215, 150));
    }
    return t;
}

TextureRef IconJuice() {
    auto t = Canvas("icon_juice", 128);
    SpritePainter p(*t);
    // The straw comes first so that the pack, starting at y 34, hides its lower end and it seems
    // to stick out of the top.
    p.Line({78, 8}, {70, 40}, 6, Rgb(240, 60, 80));
    p.RoundRect({34, 34}, {94, 120}, 10, Rgb(255, 150, 20));
    p.RoundRect({34, 58}, {94, 96}, 0, Rgb(255, 230, 90));
    p.Circle({64, 77}, 13, Rgb(255, 150, 20));
    p.RoundRect({40, 40}, {48, 112}, 4, Color(1, 1, 1, 0.35f));
    return t;
}

TextureRef IconApples() {
    auto t = Canvas("icon_apples", 128);
    SpritePainter p(*t);
    p.Circle({50, 74}, 36, Rgb(100, 190, 50));
    p.Circle({78, 74}, 36, Rgb(110, 200, 55));
    p.Line({64, 40}, {70, 18}, 6, Rgb(110, 70, 30));
    p.Polygon({{70, 28}, {92, 16}, {100, 26}, {78, 36}}, Rgb(60, 150, 40));
    p.Circle({46, 62}, 10, Color(1, 1, 1, 0.35f));
    return t;
}

TextureRef IconCheese() {
    auto t = Canvas("icon_cheese", 128);
    SpritePainter p(*t);
    p.Polygon({{12, 96}, {110, 96}, {110, 52}, {12, 80}}, Rgb(235, 175, 30));
    // The top face shares the edge from (12, 80) to (110, 52) with the front face above, so the
    // two must be changed together or a gap opens.
    p.Polygon({{12, 80}, {110, 52}, {86, 30}}, Rgb(255, 215, 70));
    p.Circle({40, 86}, 6, Rgb(200, 140, 20));
    p.Circle({80, 78}, 8, Rgb(200, 140, 20));
    p.Circle({96, 90}, 4, Rgb(200, 140, 20));
    return t;
}

// A pointing hand for the "drag to steer" hint.
TextureRef Hand() {
    auto t = Canvas("hand", 128);
    SpritePainter p(*t);
    Color skin = Color(1);
    Color edge = Rgb(40, 40, 50);
    // Builds palm and fingers as one outline: the smallest distance joins the shapes, and
    // subtracting a radius turns a segment into a rounded finger. `grow` widens the joined result
    // evenly, so no inner outlines appear between fingers.
    auto shape = [&](SpritePainter& q, Color c, float grow) {
        q.Fill(
            [&](vec2 v) {
                float d = SpritePainter::RoundRectDistance(v, {36, 62}, {100, 120}, 18);
                d = std::min(d, SpritePainter::SegmentDistance(v, {52, 14}, {52, 70}) - 10);
                d = std::min(d, SpritePainter::SegmentDistance(v, {70, 52}, {70, 70}) - 9);
                d = std::min(d, SpritePainter::SegmentDistance(v, {86, 56}, {86, 72}) - 9);
                d = std::min(d, SpritePainter::SegmentDistance(v, {30, 78}, {42, 96}) - 9);
                return d - grow;
            },
            c);
    };
    // The grown dark shape must come before the plain one, which leaves a 4 pixel rim. The longest
    // finger then just fits: its tip is at 14 - 10 - 4 = 0, the canvas's top edge.
    shape(p, edge, 4);
    shape(p, skin, 0);
    return t;
}

// A warning sign: a yellow triangle with a dark rim and an exclamation mark.
TextureRef Warning() {
    auto t = Canvas("warning", 128);
    SpritePainter p(*t);
    p.Polygon({{64, 4}, {124, 120}, {4, 120}}, Rgb(40, 30, 20));
    p.Polygon({{64, 20}, {110, 111}, {18, 111}}, Rgb(255, 200, 40));
    p.Line({64, 46}, {64, 82}, 12, Rgb(40, 30, 20));
    p.Circle({64, 98}, 7, Rgb(40, 30, 20));
    return t;
}

// Speed streaks along the screen's sides, for the boost overlay.
TextureRef BoostOverlay() {
    auto t = Canvas("boost_overlay", 128, 256);
    SpritePainter p(*t);
    for (int i = 0; i < 9; ++i) {
        float y = 12.0f + static_cast<float>(i) * 27.0f;
        // The remainder varies the lengths without random numbers, so each painting is the same: i
        // = 0, 1, 2 give 18, 32 and 23. A streak is at most 40 long, which keeps the middle of the
        // 128 pixel width clear.
        float len = 18.0f + static_cast<float>(i * 37 % 23);
        p.Line({2, y}, {2 + len, y + 6}, 3, Color(1, 1, 1, 0.7f));
        p.Line({126, y + 13}, {126 - len, y + 19}, 3, Color(1, 1, 1, 0.7f));
    }
    return t;
}

// Ramp stripes: chevrons shifted by a third for each frame, so cycling them looks like motion.
TextureRef RampStripes(const std::string& name, int frame) {
    auto t = Canvas(name, 64);
    t->repeat = true;
    Color a = Rgb(255, 200, 30), b = Rgb(235, 70, 40);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The pattern's period equals the texture's height, so it repeats without a seam, and
            // a fourth frame would equal the first. At x = 0, y = 0 the frames give 25.2, about
            // 46.5 and about 3.9 (67.9 wrapped), so the pixel is yellow, red, yellow.
            float v =
                std::fmod(static_cast<float>(y) + std::abs(static_cast<float>(x) - 31.5f) * 0.8f +
                              static_cast<float>(frame) * 64.0f / 3.0f,
                          64.0f);
            t->SetPixel(x, y, v < 32 ? a : b);
        }
    return t;
}

// A soft checker for road platforms.
TextureRef RoadTiles() {
    auto t = Canvas("road", 64);
    t->repeat = true;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            bool dark = ((x / 32) + (y / 32)) % 2;
            // Only the first row and column of each 32 pixel tile are darkened, so a repeated
            // texture shows single seams, not double ones, where copies meet.
            float seam = (x % 32 == 0 || y % 32 == 0) ? 0.9f : 1.0f;
            float v = (dark ? 0.93f : 1.0f) * seam;
            t->SetPixel(x, y, Color(v, v, v, 1));
        }
    return t;
}

// Wire mesh: a grid of thin white wires on nothing, for see-through basket sides (tinted by the
// material colour; mipmaps blend it into a soft grey far away).
TextureRef WireMesh() {
    auto t = Canvas("wire_mesh", 128);
    constexpr int Cells = 8, Cell = 128 / Cells;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Distance to the nearer cell edge, 0 for both the first and last pixel of a 16 pixel
            // cell. Neighbouring cells thus make one wire: two solid pixels with a fainter one on
            // either side, and a 12 pixel opening between wires.
            int dx = std::min(x % Cell, Cell - 1 - x % Cell);
            int dy = std::min(y % Cell, Cell - 1 - y % Cell);
            float a = std::min(dx, dy) == 0 ? 1.0f : std::min(dx, dy) == 1 ? 0.55f : 0.0f;
            t->SetPixel(x, y, Color(1, 1, 1, a));
        }
    return t;
}

using Maker = TextureRef (*)();
// The only place to add a sprite. Entries are plain function pointers, so a lambda here can't
// capture anything; painters that take arguments are wrapped with fixed ones, and the name in the
// wrapper should match its key.
const std::unordered_map<std::string, Maker>& Makers() {
    static const std::unordered_map<std::string, Maker> makers = {
        {"white", White},
        {"circle", Circle},
        {"rounded", Rounded},
        {"button", Button},
        {"coin", Coin},
        {"smile_happy", [] { return Smile("smile_happy", 0); }},
        {"smile_grin", [] { return Smile("smile_grin", 1); }},
        {"smile_wink", [] { return Smile("smile_wink", 2); }},
        {"icon_tomatoes", IconTomatoes},
        {"icon_milk", IconMilk},
        {"icon_bread", IconBread},
        {"icon_juice", IconJuice},
        {"icon_apples", IconApples},
        {"icon_cheese", IconCheese},
        {"hand", Hand},
        {"warning", Warning},
        {"boost_overlay", BoostOverlay},
        {"ramp_0", [] { return RampStripes("ramp_0", 0); }},
        {"ramp_1", [] { return RampStripes("ramp_1", 1); }},
        {"ramp_2", [] { return RampStripes("ramp_2", 2); }},
        {"road", RoadTiles},
        {"wire_mesh", WireMesh},
    };
    return makers;
}

}  // namespace

const std::vector<std::string>& SpriteNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& [k, v] : Makers()) n.push_back(k);
        // An unordered map has no dependable order, so sorting gives callers a stable list. It is
        // built once, on the first call.
        std::sort(n.begin(), n.end());
        return n;
    }();
    return names;
}

void AddSprites(engine::SpriteLibrary& sprites) {
    // Passes on the painter itself, not a finished texture.
    for (auto& [name, maker] : Makers()) sprites.Register(name, maker);
}

// Runs the painter anew on each call and keeps no copy, so callers should hold on to the result.
// An unknown name gives null, which the app icon's Sprite() turns into an exception.
engine::TextureRef PaintSprite(const std::string& name) {
    auto it = Makers().find(name);
    return it == Makers().end() ? nullptr : it->second();
}

}  // namespace content::art
