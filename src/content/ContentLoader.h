#pragma once
// Reads and checks the content folder: game.json, items.json and levels/*.json. Anything
// malformed or inconsistent throws ContentError naming the file, the entry and the field.

#include <cstddef>
#include <filesystem>
#include <string>

#include "content/ContentData.h"
#include "content/ContentError.h"
#include "content/LevelParser.h"

namespace content {

// Limits of what the loader accepts, far above any level worth playing, far below what would
// stall start-up or the level build.
/// Bytes of one content file.
constexpr std::size_t MaxContentFileSize = 4 * 1024 * 1024;
/// Objects of one level: a 200-platform road lined with shops on both sides has a few hundred.
constexpr std::size_t MaxObjectsPerLevel = 2000;
/// Shops of one level: each stocks 28 goods, every one a body in the physics world, and a level
/// at this limit and the others still runs a frame within a phone's budget
/// (bench/frame_levels.sh).
constexpr std::size_t MaxShopsPerLevel = 100;
/// Buyers of one level: each is a character with its own board.
constexpr std::size_t MaxBuyersPerLevel = 400;
/// Holes of one level.
constexpr std::size_t MaxHolesPerLevel = 400;
/// Kinds of goods in items.json.
constexpr std::size_t MaxItems = 256;

/// Loads the whole content folder; levels are taken in file-name order.
ContentSet LoadContent(const std::filesystem::path& dir);

// The pieces, for tools and tests. `file` is the name used in messages.
GameSettings ParseGameSettings(const std::string& text, const std::string& file);
std::vector<ItemDef> ParseItems(const std::string& text, const std::string& file);
// ParseLevel, the third piece, is in LevelParser.h.

}  // namespace content
