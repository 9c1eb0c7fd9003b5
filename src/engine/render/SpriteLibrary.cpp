/*
 * Looks a sprite up in a map by name and, on a miss, generates the built-in one and keeps it for
 * later calls.
 */
#include "engine/render/SpriteLibrary.h"

#include <algorithm>

namespace engine {

TextureRef SpriteLibrary::Get(const std::string& name) {
    auto it = _sprites.find(name);
    if (it != _sprites.end()) return it->second;
    TextureRef t = Generate(name);
    // An unknown name is not stored: a null entry would make Has report it as present.
    if (t) _sprites.emplace(name, t);
    return t;
}

void SpriteLibrary::Add(const std::string& name, TextureRef texture) {
    _sprites[name] = std::move(texture);
}

bool SpriteLibrary::Has(const std::string& name) const {
    if (_sprites.count(name)) return true;
    auto& names = BuiltInNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace engine
