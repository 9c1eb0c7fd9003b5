#pragma once
// A material instance: the main colour (the "_Color" property), other named colours, and the
// main texture by name. Every mesh renderer owns its own instance.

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

private:
    Color _color{1, 1, 1, 1};
    std::vector<std::pair<std::string, Color>> _colors;  // other than "_Color"
    std::string _mainTexture;
};

}  // namespace engine
