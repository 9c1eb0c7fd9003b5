#pragma once
// A text label: text, colour, font size in canvas units, and its alignment in its rectangle.
// Labels let presses through by default (SetRaycastTarget(true) to make one catch them).
// "\n" breaks a line.

#include <string>
#include <utility>

#include "engine/ui/Graphic.h"

namespace engine {

/// How a label's letters are cased when drawn (the text itself is kept as set).
enum class TextCase { AsWritten, TitleCase };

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
    /// TitleCase draws every word with a capital first letter ("level 2" as "Level 2"), so
    /// titles written by different screens read in one style.
    TextCase Case() const { return _case; }
    void SetCase(TextCase c) { _case = c; }
    /// The text as it is drawn.
    std::string DisplayText() const {
        if (_case == TextCase::AsWritten) return _text;
        std::string shown = _text;
        bool wordStart = true;
        for (char& c : shown) {
            if (wordStart && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            wordStart = c == ' ' || c == '\n';
        }
        return shown;
    }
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
    TextCase _case = TextCase::AsWritten;
    Color _outlineColor{0, 0, 0, 0};
    float _outlineWidth = 0;
};

}  // namespace engine
