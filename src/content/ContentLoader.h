#pragma once
// Reads and checks the content folder: game.json, items.json and levels/*.json. Anything
// malformed or inconsistent throws ContentError naming the file, the entry and the field.

#include <filesystem>
#include <string>

#include "content/ContentData.h"
#include "content/ContentError.h"

namespace content {

/// Loads the whole content folder; levels are taken in file-name order.
ContentSet LoadContent(const std::filesystem::path& dir);

// The pieces, for tools and tests. `file` is the name used in messages.
GameSettings ParseGameSettings(const std::string& text, const std::string& file);
std::vector<ItemDef> ParseItems(const std::string& text, const std::string& file);
/// `items` are the known goods, for checking the names that shops and buyers use.
LevelDef ParseLevel(const std::string& text, const std::string& file,
                    const std::vector<ItemDef>& items);

}  // namespace content
