#pragma once
// A text label: text, colour, font size in canvas units, and its alignment in its rectangle.
// Labels let presses through by default (SetRaycastTarget(true) to make one catch them).
// "\n" breaks a line.

#include <string>
#include <utility>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
public:
    explicit Text(std::string text = "", Color color = Color(1, 1, 1, 1), float fontSize = 40,
                  TextAlignment alignment = TextAlignment::MiddleCenter)
        : Graphic(color, false),
          _text(std::move(text)),
          _fontSize(fontSize),
          _alignment(alignment) {}

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment a) { _alignment = a; }
    /// A rim of `color` around the letters, `width` a fraction of the font size (alpha 0: none).
    const Color& OutlineColor() const { return _outlineColor; }
    float OutlineWidth() const { return _outlineWidth; }
    void SetOutline(Color color, float width = 0.08f) {
        _outlineColor = color;
        _outlineWidth = width;
    }

private:
    std::string _text;
    float _fontSize;
    TextAlignment _alignment;
    Color _outlineColor{0, 0, 0, 0};
    float _outlineWidth = 0;
};

}  // namespace engine
