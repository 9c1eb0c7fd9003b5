#pragma once
// Reads the frame just drawn back from GL: the whole window's pixels, for tests and screenshots.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/gl/GlApi.h"

namespace engine {

/// The pixels of the bound `window`-sized framebuffer (RGBA, rows from the top,
/// fully opaque); sets `width` and `height` to its size, at least 1 × 1.
std::vector<std::uint8_t> ReadWindowPixels(const gl::Api& gl, vec2 window, int& width, int& height);
/// Writes those pixels to a PNG file; false when it cannot.
bool WriteScreenshot(const gl::Api& gl, vec2 window, const std::string& path);

}  // namespace engine
