#pragma once
// The UI of one pass as triangles: images (plain, or nine-sliced when their sprite has a border)
// and text glyphs, grouped in runs that share a texture. World-space canvases that face the
// camera are turned towards it here. Built on the CPU, so it can be checked without a GPU.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class Font;
class Graphic;
class SpriteLibrary;
struct CameraView;

struct UiVertex {
    vec3 position{0, 0, 0};
    vec2 uv{0, 0};
    Color color{1, 1, 1, 1};
};

class UiBatch {
public:
    struct Run {
        TextureRef texture;  // null: plain white
        bool distanceField = false;
        Color outline{0, 0, 0, 0};  // distance-field text: the rim's colour (alpha 0: none)
        float outlineWidth = 0;     // and its width in distance-field units (0 to 0.5)
        std::uint32_t first = 0;    // first vertex
        std::uint32_t count = 0;    // vertices
    };

    void Clear();
    /// Adds every shown graphic of the canvas tree in drawing order. `view` turns world-space
    /// canvases that face the camera; screen-space ones ignore it.
    /// `screen` (pixels) lets a facing canvas keep its minimum on-screen size; `alpha` fades
    /// the whole canvas.
    void AddCanvas(Canvas& canvas, const Font* font, SpriteLibrary& sprites, const CameraView* view,
                   vec2 screen = vec2(0), float alpha = 1);
    /// One quad; corners bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const TextureRef& texture, bool distanceField, const std::array<vec3, 4>& corners,
                 vec2 uvMin, vec2 uvMax, const Color& color,
                 const Color& outline = Color(0, 0, 0, 0), float outlineWidth = 0);

    const std::vector<UiVertex>& Vertices() const { return _vertices; }
    const std::vector<Run>& Runs() const { return _runs; }
    std::size_t QuadCount() const { return _vertices.size() / 6; }
    /// The last sprite name that was asked for and not found ("" when none).
    const std::string& MissingSprite() const { return _missing; }

private:
    void AddGraphic(Graphic& g, const glm::mat4& fix, const Font* font, SpriteLibrary& sprites,
                    float alpha);

    /// A screen-space canvas inside safe-area insets: a plain image that covers the whole
    /// canvas (a backdrop, a fade) is drawn over the whole screen, margins included.
    struct Bleed {
        Rect canvas;  // pixels, y up
        Rect screen;
    };

    std::vector<UiVertex> _vertices;
    std::vector<Run> _runs;
    std::string _missing;
    std::optional<Bleed> _bleed;
};

/// The tint a button puts on a graphic of its own object or of its children (white when none).
Color ButtonTint(const Graphic& graphic);

}  // namespace engine
