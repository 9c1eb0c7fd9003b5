#pragma once
// The app's icon for the home screen: the cart full of goods under a coin on the game's sky,
// painted in code from the game's own sprites at any size.

#include "engine/render/Texture.h"

namespace content::art {

enum class IconShape {
    /// A rounded square on transparent corners, the art filling most of it ("any" icons).
    Rounded,
    /// Sky to every edge and the art inside the middle circle of 80% of the size, which every
    /// launcher's mask keeps (circle, squircle, teardrop).
    Maskable,
    /// Sky to every edge and no transparent pixel: the system rounds it itself (the
    /// apple-touch-icon, which shows transparency as black).
    Square,
};

/// The icon at `size` × `size` pixels. Throws std::out_of_range for a size below 16.
engine::TextureRef PaintAppIcon(int size, IconShape shape);

/// The radius, as a fraction of the size, of the circle a maskable icon keeps its art inside.
inline constexpr float MaskableSafeRadius = 0.4f;

}  // namespace content::art
