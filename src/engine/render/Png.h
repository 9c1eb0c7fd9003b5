#pragma once
// PNG files of RGBA images (rows from the top), for screenshots.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Writes the image; returns false (and leaves no partial file) when it cannot.
bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba);

}  // namespace engine
