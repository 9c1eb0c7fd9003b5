/*
 * Reads the bound framebuffer into memory, flips it upright and forces it opaque; the PNG writer
 * runs that same read first.
 */
#include "engine/render/Screenshot.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Png.h"

namespace engine {

std::vector<std::uint8_t> ReadWindowPixels(const gl::Api& gl, vec2 window, int& width,
                                           int& height) {
    // The whole window, with whatever is beside the view.
    width = std::max(1, static_cast<int>(window.x));
    height = std::max(1, static_cast<int>(window.y));
    std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(row * height), out(row * height);
    // Rows must be packed exactly `row` bytes apart: an alignment of 8 would pad odd widths and
    // overrun the buffer.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's first row is the bottom one: at height 3, output row 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * row,
                    pixels.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

bool WriteScreenshot(const gl::Api& gl, vec2 window, const std::string& path) {
    int w = 0, h = 0;
    auto pixels = ReadWindowPixels(gl, window, w, h);
    return WritePng(path, w, h, pixels);
}

}  // namespace engine
