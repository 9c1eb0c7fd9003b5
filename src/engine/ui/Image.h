#pragma once
// An image widget: a sprite, by name, tinted by a colour (its alpha is the image's alpha).
// An empty sprite name draws a plain rectangle of the colour. Images catch presses by default.

#include <string>
#include <utility>

#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    explicit Image(std::string sprite = "", Color color = Color(1, 1, 1, 1))
        : Graphic(color, true), _sprite(std::move(sprite)) {}

    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    /// A backdrop over the 3D scene (an end screen's dimming): while it is shown, no label of
    /// the world is drawn, so none shows through what the screen says.
    bool CoversWorld() const { return _coversWorld; }
    void SetCoversWorld(bool on) { _coversWorld = on; }

private:
    std::string _sprite;
    bool _coversWorld = false;
};

}  // namespace engine
