/*
 * Stores images as rows of bytes and converts to and from float colours at the pixel accessors.
 * Create makes four-channel images, while the accessors and Halved also handle a single channel.
 * SetPixel and GetPixel share one index formula and throw outside the image.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
std::uint8_t ToByte(float v) {
    // Adding 0.5 rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128. Clamping first keeps
    // the cast in range.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

std::shared_ptr<Texture> Texture::Create(std::string name, int width, int height, Color fill) {
    if (width <= 0 || height <= 0) throw std::out_of_range("texture size must be positive");
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->width = width;
    t->height = height;
    t->channels = 4;
    // The cast comes first so that the product is computed in size_t, not int.
    t->pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < t->pixels.size(); i += 4) {
        t->pixels[i] = ToByte(fill.r);
        t->pixels[i + 1] = ToByte(fill.g);
        t->pixels[i + 2] = ToByte(fill.b);
        t->pixels[i + 3] = ToByte(fill.a);
    }
    return t;
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) throw std::out_of_range("pixel outside");
    std::size_t i = (static_cast<std::size_t>(y) * width + x) * channels;
    if (channels == 1) {
        // A single-channel image keeps just the alpha; GetPixel returns it as white with that
        // alpha.
        pixels[i] = ToByte(c.a);
        return;
    }
    pixels[i] = ToByte(c.r);
    pixels[i + 1] = ToByte(c.g);
    pixels[i + 2] = ToByte(c.b);
    pixels[i + 3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) throw std::out_of_range("pixel outside");
    std::size_t i = (static_cast<std::size_t>(y) * width + x) * channels;
    if (channels == 1) return Color(1, 1, 1, pixels[i] / 255.0f);
    return Color(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]) / 255.0f;
}

Texture Texture::Halved() const {
    // The copy carries over the name, channel count and sampling settings; size and pixels are
    // replaced below.
    Texture out = *this;
    out.width = std::max(1, width / 2);
    out.height = std::max(1, height / 2);
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height * channels, 0);
    // Each source texel counts once: an odd size's last row or column joins the level's last
    // row or column.
    std::vector<std::uint32_t> sum(out.pixels.size(), 0), count(out.pixels.size(), 0);
    for (int y = 0; y < height; ++y) {
        // With a height of 5 the level has 2 rows: source rows 0 and 1 go to row 0, and rows 2, 3
        // and 4 to row 1, where the min catches 4 / 2 = 2.
        const int oy = std::min(y / 2, out.height - 1);
        for (int x = 0; x < width; ++x) {
            const int ox = std::min(x / 2, out.width - 1);
            const std::size_t from = (static_cast<std::size_t>(y) * width + x) * channels;
            const std::size_t to = (static_cast<std::size_t>(oy) * out.width + ox) * channels;
            for (int c = 0; c < channels; ++c) {
                sum[to + c] += pixels[from + c];
                ++count[to + c];
            }
        }
    }
    // Adding half the count rounds to nearest: a sum of 10 over 4 texels gives 12 / 4 = 3. Given a
    // source of at least 1 by 1, each output texel has received a texel, so count isn't zero.
    for (std::size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = static_cast<std::uint8_t>((sum[i] + count[i] / 2) / count[i]);
    return out;
}

}  // namespace engine
