#pragma once
// The cash pop-up above the cart: flashes the running money value of the goods that have just
// come in (green, with a plus in front) or gone out (red), pulses on each change and hides 1 s
// of real time after the last one.

#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class Text;
}

class ShoppingCartDisplay : public engine::Component {
public:
    // Authored setting: the label that shows the running value.
    void SetCashHeader(engine::Text* label);
    // Authored setting, optional: the label in front of the value that reads "+" for a gain, so
    // the running value reads as goods coming in and not as a second cargo value.
    void SetSignHeader(engine::Text* label);

    void AddCash(int cash);

    int CurrentCash() const { return _currentCash; }
    /// Takes the pop-up off at once, its pending hide with it: the run is over.
    void Close();

private:
    void AppearanceAnimation(const engine::Color& color, int cash);
    void Show();
    void Hide();

    engine::ObjectRef<engine::Text> _cashHeader;
    engine::ObjectRef<engine::Text> _signHeader;
    int _currentCash = 0;
    engine::TweenHandle _sizeTween;
    engine::TweenHandle _hideTween;
};
