#pragma once
// Templates made from content data: one per kind of goods (with its ItemData) and one per level
// (road platforms with their holes, shops, buyers and track objects).

#include <map>
#include <memory>
#include <string>

#include "cargo/ItemData.h"
#include "content/ContentData.h"
#include "engine/core/Template.h"

namespace content {

using ItemCatalog = std::map<std::string, std::shared_ptr<const ItemData>>;

/// One ItemData per kind of goods; each one's template builds a good of that look.
ItemCatalog MakeItemCatalog(const std::vector<ItemDef>& items);

/// The level template: a root object with the road (one child per platform, ground with the
/// holes cut out) and everything the level file places on and beside it.
engine::Template MakeLevelTemplate(const LevelDef& level, const ItemCatalog& catalog);

}  // namespace content
