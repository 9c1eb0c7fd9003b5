/*
 * Finds the button on its own object in Awake, pops the object up from scale zero on Show and
 * gives click subscriptions to callers as tokens.
 */
#include "screens/common/PopUpButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "screens/common/PopUp.h"

void PopUpButton::Awake() {
    _button = GetComponent<engine::Button>();
}

void PopUpButton::Show() {
    GetGameObject().SetActive(true);
    ShowAnimations();
}

void PopUpButton::Hide() {
    screens::HideElement(GetGameObject());
}

engine::EventToken PopUpButton::Subscribe(std::function<void()> callback) {
    engine::Button* button = _button.Get();
    // Without a button, or before Awake, the caller gets an empty token and the callback is
    // dropped.
    return button ? button->AddListener(std::move(callback)) : engine::EventToken();
}

void PopUpButton::ShowAnimations() {
    screens::PopUp(GetTransform(), _durationShowAnimation);
}
