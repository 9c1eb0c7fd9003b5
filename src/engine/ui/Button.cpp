/*
 * Turns pointer events and direct calls into clicks, with one interactable flag gating the press
 * state, the click event and the tint.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::SetInteractable(bool on) {
    _interactable = on;
    // Drops a held press, so turning the button back on before the release doesn't show the
    // pressed tint.
    if (!on) _pressed = false;
}

void Button::Click() {
    if (!_interactable || !IsActiveAndEnabled()) return;
    _onClick.Raise();
}

void Button::SetTints(Color normal, Color pressed, Color disabled) {
    _normalTint = normal;
    _pressedTint = pressed;
    _disabledTint = disabled;
}

Color Button::CurrentTint() const {
    if (!_interactable) return _disabledTint;
    return _pressed ? _pressedTint : _normalTint;
}

void Button::OnPointerDown(const PointerEventData&) {
    if (_interactable && IsActiveAndEnabled()) _pressed = true;
}

void Button::OnPointerUp(const PointerEventData&) {
    _pressed = false;
}

void Button::OnPointerClick(const PointerEventData&) {
    Click();
}

}  // namespace engine
