/*
 * Adds each cash change to a running total, shows that total through whichever labels are set, and
 * starts the pulse and the hide countdown. Further changes restart the countdown, so a burst
 * builds one sum. Hiding, by timer or by Close, ends that sum.
 */
#include "cargo/ShoppingCartDisplay.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "format/ShortScale.h"

namespace {
const engine::Color Gain(0, 1, 0, 1);
const engine::Color Loss(1, 0, 0, 1);
constexpr float PulseGrowth = 0.25f;
constexpr float PulseDuration = 0.07f;
constexpr float HideDelay = 1.0f;
}  // namespace

void ShoppingCartDisplay::SetCashHeader(engine::Text* label) {
    _cashHeader.Reset(label);
}

void ShoppingCartDisplay::SetSignHeader(engine::Text* label) {
    _signHeader.Reset(label);
}

void ShoppingCartDisplay::AddCash(int cash) {
    Show();
    // A change of direction starts a new sum instead of netting: at 30, a change of -10 shows -10,
    // not 20.
    if ((cash > 0 && _currentCash < 0) || (cash < 0 && _currentCash > 0)) _currentCash = 0;
    _currentCash += cash;
    AppearanceAnimation(_currentCash > 0 ? Gain : Loss, _currentCash);
}

void ShoppingCartDisplay::AppearanceAnimation(const engine::Color& color, int cash) {
    if (engine::Text* label = _cashHeader.Get()) {
        std::string text = ShortScale::ParseInt(cash, 3, 1000, true);
        text.insert(text.begin(), '$');
        label->SetText(std::move(text));
        label->SetColor(color);
    }
    if (engine::Text* sign = _signHeader.Get()) {
        sign->SetText(cash > 0 ? "+" : "");
        sign->SetColor(color);
    }
    // A pulse under way is left to finish; starting another from the enlarged scale would take
    // that as its base, and the growth would add up.
    if (!_sizeTween.IsActive()) {
        engine::Transform& t = GetTransform();
        _sizeTween = engine::tween::Scale(t, t.LocalScale().x + PulseGrowth, PulseDuration)
                         .SetLoops(2, engine::LoopType::Yoyo);
    }
    if (_hideTween.IsActive()) {
        _hideTween.Restart();
    } else {
        _hideTween = engine::tween::DelayedCall(
            GetScene(), HideDelay, [this] { Hide(); }, GetLife());
    }
}

void ShoppingCartDisplay::Close() {
    // Killed first, so the old countdown can't hide a pop-up shown again later.
    _hideTween.Kill();
    Hide();
}

void ShoppingCartDisplay::Show() {
    GetGameObject().SetActive(true);
}

void ShoppingCartDisplay::Hide() {
    GetGameObject().SetActive(false);
    // The next AddCash then counts from zero.
    _currentCash = 0;
}
