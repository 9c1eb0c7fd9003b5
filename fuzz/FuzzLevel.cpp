// Fuzz target: one level file through the content loader, against the bundled goods.

#include <fstream>
#include <sstream>
#include <vector>

#include "FuzzContent.h"
#include "content/ContentLoader.h"

namespace {

const std::vector<content::ItemDef>& Items() {
    static const std::vector<content::ItemDef> items = [] {
        const std::string file = std::string(TD_CONTENT_DIR) + "/items.json";
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return content::ParseItems(text.str(), file);
    }();
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& items = Items();
    return fuzz::ParseContent(data, size, [&](const std::string& text) {
        content::LevelDef level = content::ParseLevel(text, "levels/fuzz.json", items);
        // What the loader accepts is what the level builder may rely on.
        if (level.platforms < 1 || level.objects.size() > content::MaxObjectsPerLevel ||
            level.holes.size() > content::MaxHolesPerLevel)
            __builtin_trap();
        const float road = level.RoadLength();
        for (const auto& o : level.objects)
            if (!(o.z >= 0 && o.z <= road && o.x >= content::RoadLeftEdge &&
                  o.x <= content::RoadRightEdge))
                __builtin_trap();
    });
}
