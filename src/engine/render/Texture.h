#pragma once
// Images in memory that the renderer uploads on first use: sprites, material textures, the font
// atlas. Pixel rows run from the top of the image down; texture coordinates have (0, 0) at the
// bottom-left corner of the image and (1, 1) at the top-right.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    /// 4 (RGBA) or 1 (a single coverage or distance channel).
    int channels = 4;
    std::vector<std::uint8_t> pixels;
    /// Bilinear filtering (otherwise nearest).
    bool smooth = true;
    /// Wraps when sampled beyond 0..1 (otherwise clamps).
    bool repeat = false;
    /// Nine-slice border in pixels: an image drawn larger keeps corners this big unstretched
    /// (0: the whole image stretches).
    int border = 0;

    /// An RGBA image of `width` × `height` filled with `fill`. Throws std::out_of_range for a
    /// non-positive size.
    static std::shared_ptr<Texture> Create(std::string name, int width, int height,
                                           Color fill = Color(0, 0, 0, 0));
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    /// The next smaller mipmap level: half the size in each direction (at least 1), each texel
    /// the mean of the two by two it covers (a last odd row or column folds into its
    /// neighbour's); the same name, channels, filtering and border.
    Texture Halved() const;
};

using TextureRef = std::shared_ptr<const Texture>;

}  // namespace engine
