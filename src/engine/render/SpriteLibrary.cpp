/*
 * Serves sprites by name from two maps: finished textures and the painters that can make them. A
 * lookup tries the finished textures first, then runs the painter and keeps its result, so
 * painting waits until a sprite is wanted.
 */
#include "engine/render/SpriteLibrary.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A soft round shadow, darkest in the middle.
TextureRef Shadow() {
    auto t = Texture::Create("shadow", 64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float d =
                std::hypot(static_cast<float>(x) + 0.5f - 32, static_cast<float>(y) + 0.5f - 32) /
                32;
            // Squaring the falloff lets it fade out without a visible rim: halfway out, d = 0.5
            // gives 0.75 * 0.75 = 0.5625.
            float a = d >= 1 ? 0 : (1 - d * d) * (1 - d * d);
            t->SetPixel(x, y, Color(0, 0, 0, a));
        }
    return t;
}

}  // namespace

SpriteLibrary::SpriteLibrary(Scene&) {
    Register("shadow", Shadow);
}

TextureRef SpriteLibrary::Get(const std::string& name) {
    auto it = _sprites.find(name);
    if (it != _sprites.end()) return it->second;
    auto painter = _painters.find(name);
    if (painter == _painters.end()) return nullptr;
    TextureRef t = painter->second();
    // A null result isn't stored, so the next Get runs the painter again.
    if (t) _sprites.emplace(name, t);
    return t;
}

void SpriteLibrary::Add(const std::string& name, TextureRef texture) {
    _sprites[name] = std::move(texture);
}

void SpriteLibrary::Register(const std::string& name, Painter painter) {
    // Get prefers _sprites, so an entry left here would hide the new painter.
    _sprites.erase(name);
    _painters[name] = std::move(painter);
}

bool SpriteLibrary::Has(const std::string& name) const {
    return _sprites.count(name) || _painters.count(name);
}

std::vector<std::string> SpriteLibrary::Names() const {
    std::vector<std::string> names;
    for (auto& [name, texture] : _sprites) names.push_back(name);
    for (auto& [name, painter] : _painters)
        if (!_sprites.count(name)) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
