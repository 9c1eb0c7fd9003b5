/*
 * Stores and finds a material's colours by name, keeping "_Color" in its own member so that the
 * named and unnamed accessors agree, and the others in a linearly searched list.
 */
#include "engine/render/Material.h"

namespace engine {

Color Material::GetColor(std::string_view property) const {
    if (property == ColorProperty) return _color;
    for (const auto& [name, color] : _colors)
        if (name == property) return color;
    return Color(1, 1, 1, 1);
}

void Material::SetColor(std::string_view property, const Color& color) {
    if (property == ColorProperty) {
        _color = color;
        return;
    }
    for (auto& [name, value] : _colors) {
        if (name == property) {
            value = color;
            return;
        }
    }
    // Reached only when the name is not listed yet, so names stay unique.
    _colors.emplace_back(std::string(property), color);
}

bool Material::HasProperty(std::string_view property) const {
    if (property == ColorProperty) return true;
    for (const auto& entry : _colors)
        if (entry.first == property) return true;
    return false;
}

}  // namespace engine
