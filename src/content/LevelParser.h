#pragma once
// Reads and checks one level file: its road, holes and objects, and that every hole can be
// jumped.

#include <string>
#include <vector>

#include "content/ContentData.h"

namespace content {

/// `items` are the known goods, for checking the names that shops and buyers use. `file` is the
/// name used in messages.
LevelDef ParseLevel(const std::string& text, const std::string& file,
                    const std::vector<ItemDef>& items);

}  // namespace content
