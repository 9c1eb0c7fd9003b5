#pragma once
// The cash pop-up above the cart: flashes the running money value of the goods that have just
// come in (green) or gone out (red), pulses on each change and hides 1 s of real time after the
// last one.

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

    void AddCash(int cash);

    int CurrentCash() const { return _currentCash; }

private:
    void AppearanceAnimation(const engine::Color& color, int cash);
    void Show();
    void Hide();

    engine::ObjectRef<engine::Text> _cashHeader;
    int _currentCash = 0;
    engine::TweenHandle _sizeTween;
    engine::TweenHandle _hideTween;
};
