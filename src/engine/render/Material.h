#pragma once
// A material instance: the main colour (the "_Color" property), other named colours, the main
// texture by name (a sprite of the scene's SpriteLibrary), and how the surface is lit and
// blended. Every mesh renderer owns its own instance.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Material {
public:
    static constexpr std::string_view ColorProperty = "_Color";

    Material() = default;
    explicit Material(Color color) : _color(color) {}

    /// The main colour, the same as the "_Color" property.
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    /// A named colour property; unset ones read as white.
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const Color& color);
    bool HasProperty(std::string_view property) const;

    const std::string& MainTexture() const { return _mainTexture; }
    void SetMainTexture(std::string name) { _mainTexture = std::move(name); }

    /// Drawn without lighting (labels, glowing things).
    bool Unlit() const { return _unlit; }
    void SetUnlit(bool on) { _unlit = on; }
    /// Blended over what is behind it, after the opaque surfaces; a main colour with alpha
    /// below 1 blends too.
    bool Transparent() const { return _transparent || _color.a < 0.999f; }
    void SetTransparent(bool on) { _transparent = on; }
    /// Both sides of each triangle are drawn (flat cards, flaps).
    bool DoubleSided() const { return _doubleSided; }
    void SetDoubleSided(bool on) { _doubleSided = on; }

private:
    Color _color{1, 1, 1, 1};
    std::vector<std::pair<std::string, Color>> _colors;  // other than "_Color"
    std::string _mainTexture;
    bool _unlit = false;
    bool _transparent = false;
    bool _doubleSided = false;
};

}  // namespace engine
