#pragma once
// The scene's sprites by name. The game registers a painter per name (made on first use) or adds
// a finished texture; UI images name their sprite, materials take the texture itself. The only
// sprite of its own is "shadow", the renderer's blob shadow.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/render/Texture.h"

namespace engine {

class Scene;

class SpriteLibrary : public SceneSystem {
public:
    /// Makes the sprite of a name; called once, on the sprite's first use.
    using Painter = std::function<TextureRef()>;

    explicit SpriteLibrary(Scene&);

    /// The sprite of that name, painted now if it has a painter; nullptr when there is none of
    /// that name.
    TextureRef Get(const std::string& name);
    /// Adds or replaces a sprite.
    void Add(const std::string& name, TextureRef texture);
    /// Adds or replaces the painter of a name; a sprite already painted under it is dropped.
    void Register(const std::string& name, Painter painter);
    bool Has(const std::string& name) const;
    /// The names of every sprite added or registered, sorted.
    std::vector<std::string> Names() const;

private:
    std::unordered_map<std::string, TextureRef> _sprites;
    std::unordered_map<std::string, Painter> _painters;
};

}  // namespace engine
