#pragma once
// A font atlas: glyphs of a TrueType font rendered once as signed distance fields into one
// texture, so text stays sharp at every size; and the layout of a label's text in its rectangle
// (line breaks, word wrap, alignment, kerning).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace engine {

struct Glyph {
    float advance = 0;
    /// Top-left corner of the glyph's bitmap from the pen on the baseline, pixels, y down.
    vec2 offset{0, 0};
    vec2 size{0, 0};
    /// Atlas area: bottom-left and top-right texture coordinates.
    vec2 uvMin{0, 0};
    vec2 uvMax{0, 0};
};

/// One glyph of laid-out text: a rectangle in the label's local space (y up) and its atlas area.
struct GlyphQuad {
    vec2 min{0, 0};
    vec2 max{0, 0};
    vec2 uvMin{0, 0};
    vec2 uvMax{0, 0};
};

class Font {
public:
    /// Pixel height the glyphs are rendered at.
    static constexpr float BakeSize = 48;
    /// Pixels of distance field around each glyph in the atlas (at BakeSize).
    static constexpr int Padding = 6;

    /// Reads and renders a .ttf file. Throws std::runtime_error when it cannot.
    static std::unique_ptr<Font> Load(const std::string& path);
    static std::unique_ptr<Font> FromMemory(std::vector<std::uint8_t> ttf);
    /// The default font (DejaVu Sans Bold): the path in the environment variable `variable`
    /// when it is set (and named), else from the usual system font folders; "" when none is found.
    static std::string FindDefault(const std::string& variable = "");

    /// The atlas: one channel, distance to the glyph edge (0.5 on the edge, more inside).
    const TextureRef& Atlas() const { return _atlas; }
    const Glyph* Find(char32_t c) const;
    float Kerning(char32_t a, char32_t b) const;
    /// Metrics at BakeSize, pixels: ascent above the baseline, descent (negative) below it.
    float Ascent() const { return _ascent; }
    float Descent() const { return _descent; }
    float LineHeight() const { return _ascent - _descent + _lineGap; }

    /// Width of one line of text at `fontSize` (no line breaks considered).
    float LineWidth(std::u32string_view line, float fontSize) const;
    /// Lays `utf8` out in `rect` (y up); with `wrap` lines break at spaces to fit the width.
    std::vector<GlyphQuad> Layout(std::string_view utf8, float fontSize, const Rect& rect,
                                  TextAlignment alignment, bool wrap = true) const;
    /// The lines `utf8` breaks into at `fontSize` in a box `width` wide.
    std::vector<std::u32string> BreakLines(std::string_view utf8, float fontSize, float width,
                                           bool wrap) const;

private:
    Font() = default;
    std::unordered_map<char32_t, Glyph> _glyphs;
    std::unordered_map<std::uint64_t, float> _kerning;
    TextureRef _atlas;
    float _ascent = 0;
    float _descent = 0;
    float _lineGap = 0;
};

/// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view s);

}  // namespace engine
