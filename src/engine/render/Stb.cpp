// Everything that uses the stb libraries: rendering the font atlas and writing PNG files.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>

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

}  // namespace

// Works in stages: metrics, glyph rendering on several threads, packing into one atlas, then
// kerning. `info` only points into `ttf`, so the bytes must stay alive until the last stbtt call;
// the finished font keeps only values derived from them.
std::unique_ptr<Font> Font::FromMemory(std::vector<std::uint8_t> ttf) {
    stbtt_fontinfo info;
    if (ttf.empty() ||
        !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        throw std::runtime_error("not a TrueType font");
    std::unique_ptr<Font> font(new Font());
    float scale = stbtt_ScaleForPixelHeight(&info, BakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    font->_ascent = ascent * scale;
    font->_descent = descent * scale;
    font->_lineGap = gap * scale;

    constexpr int Padding = Font::Padding;
    constexpr unsigned char OnEdge = 128;
    // One pixel of distance changes the value by 128 / Padding, so the field falls from 128 on the
    // outline to 0 at Padding pixels outside it; halfway out it is 64.
    constexpr float DistScale = 128.0f / Padding;
    struct Bitmap {
        char32_t cp;
        int glyph, w, h, xoff, yoff;
        unsigned char* data;
    };
    std::vector<Bitmap> bitmaps;
    for (char32_t cp : AtlasCodepoints()) {
        int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        // Index 0 means the font lacks the character, which is then left out. The space stays even
        // so, to keep an entry with an advance.
        if (glyph == 0 && cp != U' ') continue;
        bitmaps.push_back({cp, glyph, 0, 0, 0, 0, nullptr});
    }
    // The distance fields take nearly all of the time and are independent of each other: they
    // are rendered on a few threads, each taking the next glyph not yet taken.
    std::atomic<std::size_t> next{0};
    // The list is complete before a thread starts and is not resized afterwards, so the references
    // stay valid. The atomic next++ hands each index to one thread, so no two write the same
    // Bitmap. A glyph without an outline, such as the space, yields null and keeps its zero size.
    auto render = [&] {
        for (std::size_t i; (i = next++) < bitmaps.size();) {
            Bitmap& b = bitmaps[i];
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
    // Must come before the sizes are read below, since helpers may still be writing them.
    for (std::thread& helper : helpers) helper.join();
    for (const Bitmap& b : bitmaps) {
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, b.glyph, &adv, &lsb);
        Glyph g;
        g.advance = adv * scale;
        g.offset = vec2(b.xoff, b.yoff);
        g.size = vec2(b.w, b.h);
        font->_glyphs[b.cp] = g;
    }
    // Shelf packing, tallest first.
    std::vector<std::size_t> order(bitmaps.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorting indices leaves `bitmaps` in place, so at[i] keeps matching bitmaps[i]. The first
    // glyph on a shelf is its tallest, so little is wasted above the later ones.
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return bitmaps[a].h > bitmaps[b].h; });
    const int width = 1024;
    int x = 1, y = 1, shelf = 0;
    std::vector<std::pair<int, int>> at(bitmaps.size());
    for (std::size_t i : order) {
        auto& b = bitmaps[i];
        // The spare pixel separates neighbours under bilinear filtering. A glyph 100 wide still
        // fits at x = 923 (923 + 100 + 1 = 1024); at 924 it starts a new shelf.
        if (x + b.w + 1 > width) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        at[i] = {x, y};
        x += b.w + 1;
        shelf = std::max(shelf, b.h);
    }
    int height = y + shelf + 1;
    auto atlas = std::make_shared<Texture>();
    atlas->name = "font";
    atlas->width = width;
    atlas->height = height;
    atlas->channels = 1;
    atlas->pixels.assign(static_cast<std::size_t>(width) * height, 0);
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        auto& b = bitmaps[i];
        auto [px, py] = at[i];
        for (int row = 0; row < b.h; ++row)
            std::copy_n(
                b.data + row * b.w, b.w,
                atlas->pixels.begin() + static_cast<std::ptrdiff_t>((py + row) * width + px));
        Glyph& g = font->_glyphs[b.cp];
        // Texture coordinates have v = 0 at the bottom row of the image.
        float w = static_cast<float>(width), h = static_cast<float>(height);
        // The glyph's lowest row has the smaller v. In an atlas 200 high, a glyph 49 high at py =
        // 1 spans v from 1 - 50/200 = 0.75 to 1 - 1/200 = 0.995.
        g.uvMin = vec2(px / w, 1 - (py + b.h) / h);
        g.uvMax = vec2((px + b.w) / w, 1 - py / h);
        if (b.data) stbtt_FreeSDF(b.data, nullptr);
    }
    font->_atlas = std::move(atlas);
    // Kerning between the printable ASCII characters (digits and "$" matter most).
    std::array<int, 127> index{};
    for (char32_t c = 32; c < 127; ++c) index[c] = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
    for (char32_t a = 32; a < 127; ++a)
        for (char32_t b = 32; b < 127; ++b) {
            int k = stbtt_GetGlyphKernAdvance(&info, index[a], index[b]);
            // The left character fills the key's upper 32 bits and the right one the lower, so
            // "AV" and "VA" differ. Pairs without kerning are not stored.
            if (k != 0) font->_kerning[(static_cast<std::uint64_t>(a) << 32) | b] = k * scale;
        }
    return font;
}

std::unique_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open font " + path);
    // The extra parentheses keep this from parsing as a function declaration. An empty file gives
    // an empty vector, which FromMemory rejects.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return FromMemory(std::move(bytes));
}

// Writes to a temporary file next to the target and renames it only once complete, so a failed
// write leaves an existing image at `path` as it was.
bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4)
        return false;
    std::string tmp = path + ".tmp";
    if (!stbi_write_png(tmp.c_str(), width, height, 4, rgba.data(), width * 4)) {
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
