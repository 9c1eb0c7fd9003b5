#pragma once
// The names items.json may give a good's icon and model: the goods icons the game paints
// (content/art/Sprites.cpp) and the goods models it builds (content/models/Models.cpp).

#include <array>
#include <string_view>

namespace content {

inline constexpr std::array<std::string_view, 7> ItemIcons = {
    "icon_tomatoes", "icon_milk", "icon_bread", "icon_juice", "icon_apples", "icon_cheese", "coin"};

inline constexpr std::array<std::string_view, 7> ItemModels = {
    "tomatoes", "milk", "bread", "juice", "apples", "cheese", "box"};

/// The component a good's template carries: a plain good, or one of the named kinds.
inline constexpr std::array<std::string_view, 2> ItemComponents = {"Item", "Tomatoes"};

}  // namespace content
