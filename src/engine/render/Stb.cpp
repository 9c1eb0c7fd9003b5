// Everything that uses the stb libraries: rendering the font atlas and writing PNG files.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "engine/core/Files.h"
#include "engine/render/Font.h"
#include "engine/render/Png.h"
#include "engine/render/StbImplementation.h"

namespace engine {

namespace {

// Threads that render the atlas's distance fields, the calling one included: up to 8, and only
// the calling one in a browser build without threads.
unsigned BakeThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1;
#else
    // hardware_concurrency may return 0 when the count is unknown. That still works: FromMemory
    // numbers its helpers from 1 and also renders on the calling thread.
    return std::min(std::thread::hardware_concurrency(), 8u);
#endif
}

// The ranges skip the control codes 0 to 31 and 127 to 159, which have nothing to draw.
std::vector<char32_t> AtlasCodepoints() {
    std::vector<char32_t> cps;
    for (char32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (char32_t c = 160; c < 256; ++c) cps.push_back(c);
    for (char32_t c :
         {U'\u2026', U'\u20AC', U'\u2713', U'\u2715', U'\u2190', U'\u2192', U'\u2022', U'\uFFFD'})
        cps.push_back(c);
    return cps;
}

/// One glyph's distance field, as stb renders it; `data` is stb's and freed with stbtt_FreeSDF.
struct GlyphBitmap {
    char32_t cp;
    int glyph, w, h, xoff, yoff;
    unsigned char* data;
};

/// The distance fields of every atlas character the font has (a space even without a glyph).
std::vector<GlyphBitmap> RenderDistanceFields(const stbtt_fontinfo& info, float scale) {
    constexpr int Padding = Font::Padding;
    constexpr unsigned char OnEdge = 128;
    constexpr float DistScale = 128.0f / Padding;
    std::vector<GlyphBitmap> bitmaps;
    for (char32_t cp : AtlasCodepoints()) {
        int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        if (glyph == 0 && cp != U' ') continue;
        bitmaps.push_back({cp, glyph, 0, 0, 0, 0, nullptr});
    }
    // The distance fields take nearly all of the time and are independent of each other: they
    // are rendered on a few threads, each taking the next glyph not yet taken.
    std::atomic<std::size_t> next{0};
    auto render = [&] {
        for (std::size_t i; (i = next++) < bitmaps.size();) {
            GlyphBitmap& b = bitmaps[i];
            b.data = stbtt_GetGlyphSDF(&info, scale, b.glyph, Padding, OnEdge, DistScale, &b.w,
                                       &b.h, &b.xoff, &b.yoff);
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < BakeThreads(); ++t) {
        try {
            helpers.emplace_back(render);
        } catch (const std::system_error&) {
            break;  // fewer helpers, same atlas
        }
    }
    render();
    for (std::thread& helper : helpers) helper.join();
    return bitmaps;
}

/// Each glyph's advance and bitmap rectangle; the atlas areas come with the atlas.
void AddGlyphMetrics(const stbtt_fontinfo& info, float scale,
                     const std::vector<GlyphBitmap>& bitmaps,
                     std::unordered_map<char32_t, Glyph>& glyphs) {
    for (const GlyphBitmap& b : bitmaps) {
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, b.glyph, &adv, &lsb);
        Glyph g;
        g.advance = static_cast<float>(adv) * scale;
        g.offset = vec2(b.xoff, b.yoff);
        g.size = vec2(b.w, b.h);
        glyphs[b.cp] = g;
    }
}

struct ShelfLayout {
    /// Top-left corner of each bitmap, in the bitmaps' order.
    std::vector<std::pair<int, int>> at;
    int height = 0;
};

/// Shelf packing into `width` columns, tallest first, a pixel of gap around each bitmap.
ShelfLayout PackShelves(const std::vector<GlyphBitmap>& bitmaps, int width) {
    std::vector<std::size_t> order(bitmaps.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return bitmaps[a].h > bitmaps[b].h; });
    int x = 1, y = 1, shelf = 0;
    ShelfLayout layout;
    layout.at.resize(bitmaps.size());
    for (std::size_t i : order) {
        auto& b = bitmaps[i];
        if (x + b.w + 1 > width) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        layout.at[i] = {x, y};
        x += b.w + 1;
        shelf = std::max(shelf, b.h);
    }
    layout.height = y + shelf + 1;
    return layout;
}

/// Copies the bitmaps into one single-channel atlas, gives each glyph its atlas area and frees
/// the bitmaps.
std::shared_ptr<Texture> BakeAtlas(const std::vector<GlyphBitmap>& bitmaps,
                                   std::unordered_map<char32_t, Glyph>& glyphs) {
    const int width = 1024;
    const ShelfLayout layout = PackShelves(bitmaps, width);
    const int height = layout.height;
    auto atlas = std::make_shared<Texture>();
    atlas->name = "font";
    atlas->width = width;
    atlas->height = height;
    atlas->channels = 1;
    atlas->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        auto& b = bitmaps[i];
        auto [px, py] = layout.at[i];
        for (int row = 0; row < b.h; ++row)
            std::copy_n(
                b.data + row * b.w, b.w,
                atlas->pixels.begin() + static_cast<std::ptrdiff_t>((py + row) * width + px));
        Glyph& g = glyphs[b.cp];
        // Texture coordinates have v = 0 at the bottom row of the image.
        float w = static_cast<float>(width), h = static_cast<float>(height);
        g.uvMin = vec2(static_cast<float>(px) / w, 1 - static_cast<float>(py + b.h) / h);
        g.uvMax = vec2(static_cast<float>(px + b.w) / w, 1 - static_cast<float>(py) / h);
        if (b.data) stbtt_FreeSDF(b.data, nullptr);
    }
    return atlas;
}

/// Kerning between the printable ASCII characters (digits and "$" matter most).
void AddKerning(const stbtt_fontinfo& info, float scale,
                std::unordered_map<std::uint64_t, float>& kerning) {
    std::array<int, 127> index{};
    for (char32_t c = 32; c < 127; ++c) index[c] = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
    for (char32_t a = 32; a < 127; ++a)
        for (char32_t b = 32; b < 127; ++b) {
            int k = stbtt_GetGlyphKernAdvance(&info, index[a], index[b]);
            if (k != 0)
                kerning[(static_cast<std::uint64_t>(a) << 32) | b] = static_cast<float>(k) * scale;
        }
}

}  // namespace

std::unique_ptr<Font> Font::FromMemory(std::vector<std::uint8_t> ttf) {
    stbtt_fontinfo info;
    if (ttf.empty() ||
        !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        throw std::runtime_error("not a TrueType font");
    std::unique_ptr<Font> font(new Font());
    float scale = stbtt_ScaleForPixelHeight(&info, BakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    font->_ascent = static_cast<float>(ascent) * scale;
    font->_descent = static_cast<float>(descent) * scale;
    font->_lineGap = static_cast<float>(gap) * scale;

    const std::vector<GlyphBitmap> bitmaps = RenderDistanceFields(info, scale);
    AddGlyphMetrics(info, scale, bitmaps, font->_glyphs);
    font->_atlas = BakeAtlas(bitmaps, font->_glyphs);
    AddKerning(info, scale, font->_kerning);
    return font;
}

std::unique_ptr<Font> Font::Load(const std::string& path) {
    // Fonts are often kept behind links; a pipe or a device in a font's place is refused.
    FileRead file = ReadRegularFile(path, {.maxBytes = 64 << 20, .followLinks = true});
    if (!file.Ok()) throw std::runtime_error("cannot open font " + path + ": it " + file.problem);
    return FromMemory(std::vector<std::uint8_t>(file.bytes.begin(), file.bytes.end()));
}

bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4)
        return false;
    int size = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &size);
    if (!png) return false;
    // Through a temporary file created new: a link or a pipe planted under its name is never
    // written through or waited on.
    const std::string problem = WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(png), static_cast<std::size_t>(size)),
        0644);
    STBIW_FREE(png);
    return problem.empty();
}

}  // namespace engine
