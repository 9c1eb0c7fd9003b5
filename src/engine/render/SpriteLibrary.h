#pragma once
// The scene's sprites by name: the ones the game draws in code (coin, smiles, goods icons, the
// hand of the controls hint, panels, the blob shadow, ramp stripes) are made on first use; others
// can be added. UI images name their sprite; materials take the texture itself.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/render/Texture.h"

namespace engine {

class Scene;

class SpriteLibrary : public SceneSystem {
public:
    explicit SpriteLibrary(Scene&) {}

    /// The sprite of that name, made now if it is one of the built-in ones; nullptr when there
    /// is none of that name.
    TextureRef Get(const std::string& name);
    /// Adds or replaces a sprite.
    void Add(const std::string& name, TextureRef texture);
    bool Has(const std::string& name) const;

    /// Names of the sprites made in code.
    static const std::vector<std::string>& BuiltInNames();
    /// Makes a built-in sprite; nullptr for an unknown name.
    static TextureRef Generate(const std::string& name);

private:
    std::unordered_map<std::string, TextureRef> _sprites;
};

}  // namespace engine
