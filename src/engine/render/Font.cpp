/*
 * Turns UTF-8 text into positioned, textured quads, using glyph metrics stored at BakeSize. Layout
 * runs the whole path: BreakLines decodes and splits the text, LineWidth measures each line for
 * its alignment, and Find and Kerning move the pen from glyph to glyph. LineWidth and Layout must
 * advance by the same rules, or aligned lines would drift from their box. FindDefault stands apart
 * and only looks for a font file.
 */
#include "engine/render/Font.h"

#include <cstdlib>
#include <filesystem>

namespace engine {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a character.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= s.size())) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For the bytes C3 A9, C3 & 1F is 3, and (3
        // << 6) | 29 gives E9, the letter é.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (n & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only one byte is skipped, so the byte that broke the sequence is read again as a
            // possible start.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

std::string Font::FindDefault(const std::string& variable) {
    // A non-empty environment variable wins and is returned without checking that the file exists.
    if (!variable.empty())
        if (const char* env = std::getenv(variable.c_str()); env && *env) return env;
    const char* dirs[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
                          "/usr/share/fonts/dejavu", "/usr/local/share/fonts"};
    for (const char* d : dirs) {
        std::filesystem::path p = std::filesystem::path(d) / "DejaVuSans-Bold.ttf";
        // The error_code overload makes an unreadable folder count as not found instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::exists(p, ec)) return p.string();
    }
    return "";
}

const Glyph* Font::Find(char32_t c) const {
    auto it = _glyphs.find(c);
    if (it != _glyphs.end()) return &it->second;
    // An unknown character falls back to the replacement glyph; callers must still handle null
    // when the font lacks that too.
    it = _glyphs.find(U'\uFFFD');
    return it != _glyphs.end() ? &it->second : nullptr;
}

float Font::Kerning(char32_t a, char32_t b) const {
    // Both characters are packed into one 64-bit key with the left one on top, so the pair's order
    // matters.
    auto it = _kerning.find((static_cast<std::uint64_t>(a) << 32) | b);
    return it == _kerning.end() ? 0 : it->second;
}

float Font::LineWidth(std::u32string_view line, float fontSize) const {
    float scale = fontSize / BakeSize;
    float w = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (const Glyph* g = Find(line[i])) w += g->advance;
        if (i + 1 < line.size()) w += Kerning(line[i], line[i + 1]);
    }
    return w * scale;
}

std::vector<std::u32string> Font::BreakLines(std::string_view utf8, float fontSize, float width,
                                             bool wrap) const {
    std::vector<std::u32string> lines;
    std::u32string text = DecodeUtf8(utf8);
    std::size_t start = 0;
    // Runs at least once, so empty text gives one empty line, and a trailing newline adds another.
    while (true) {
        std::size_t end = text.find(U'\n', start);
        std::u32string para = text.substr(start, end == std::u32string::npos ? end : end - start);
        if (!wrap || LineWidth(para, fontSize) <= width) {
            lines.push_back(para);
        } else {
            // Greedy word wrap; a word wider than the box keeps a line of its own.
            std::u32string line;
            std::size_t i = 0;
            while (i < para.size()) {
                std::size_t j = para.find(U' ', i);
                if (j == std::u32string::npos) j = para.size();
                std::u32string word = para.substr(i, j - i);
                // The whole candidate line is measured, so the space and the kerning around it
                // count towards the width.
                std::u32string tryLine = line.empty() ? word : line + U" " + word;
                if (!line.empty() && LineWidth(tryLine, fontSize) > width) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = tryLine;
                }
                i = j + 1;
            }
            lines.push_back(line);
        }
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::vector<GlyphQuad> Font::Layout(std::string_view utf8, float fontSize, const Rect& rect,
                                    TextAlignment alignment, bool wrap) const {
    std::vector<GlyphQuad> quads;
    if (fontSize <= 0 || utf8.empty()) return quads;
    float scale = fontSize / BakeSize;
    auto lines = BreakLines(utf8, fontSize, rect.width, wrap);
    float lineHeight = LineHeight() * scale;
    float blockHeight = lineHeight * static_cast<float>(lines.size());
    // The alignment's value is read as a 3 by 3 grid, row by row: 5 gives column 2 and row 1,
    // right and middle.
    int column = static_cast<int>(alignment) % 3;  // left, centre, right
    int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
    // Here y grows upwards and lines hang down from `top`. In a box from 0 to 100, a middle block
    // 40 high starts at 70 and ends at 30.
    float top = rect.y + rect.height;
    if (row == 1) top = rect.y + rect.height * 0.5f + blockHeight * 0.5f;
    if (row == 2) top = rect.y + blockHeight;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const std::u32string& line = lines[li];
        float w = LineWidth(line, fontSize);
        float x = rect.x;
        if (column == 1) x = rect.x + (rect.width - w) * 0.5f;
        if (column == 2) x = rect.x + rect.width - w;
        float baseline = top - _ascent * scale - lineHeight * static_cast<float>(li);
        for (std::size_t i = 0; i < line.size(); ++i) {
            const Glyph* g = Find(line[i]);
            if (!g) continue;
            // A glyph without an area, such as a space, makes no quad but still advances the pen
            // below.
            if (g->size.x > 0 && g->size.y > 0) {
                GlyphQuad q;
                float x0 = x + g->offset.x * scale;
                // offset.y counts downwards from the baseline, so a negative value puts the quad's
                // top edge above it.
                float y1 = baseline - g->offset.y * scale;
                q.min = vec2(x0, y1 - g->size.y * scale);
                q.max = vec2(x0 + g->size.x * scale, y1);
                q.uvMin = g->uvMin;
                q.uvMax = g->uvMax;
                quads.push_back(q);
            }
            x += g->advance * scale;
            if (i + 1 < line.size()) x += Kerning(line[i], line[i + 1]) * scale;
        }
    }
    return quads;
}

}  // namespace engine
