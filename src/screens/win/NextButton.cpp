/*
 * Takes the button from its own object in Awake, scales the object in on Show, and passes
 * callbacks straight to that button's listeners.
 */
#include "screens/win/NextButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "screens/common/PopUp.h"

void NextButton::Awake() {
    _button = GetComponent<engine::Button>();
}

void NextButton::Show() {
    GetGameObject().SetActive(true);
    ShowAnimations();
}

// Leaves the scale at zero as well as switching the object off, ready for the next pop-up.
void NextButton::Hide() {
    screens::HideElement(GetGameObject());
}

engine::EventToken NextButton::Subscribe(std::function<void()> callback) {
    engine::Button* button = _button.Get();
    // Subscribing works only after Awake has found a button; otherwise the token is empty.
    return button ? button->AddListener(std::move(callback)) : engine::EventToken();
}

void NextButton::ShowAnimations() {
    screens::PopUp(GetTransform(), _durationShowAnimation);
}
