/*
 * Looks up its button in Awake, grows from scale zero when shown, and returns a removable token
 * for each click callback.
 */
#include "screens/lose/RestartButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "screens/common/PopUp.h"

void RestartButton::Awake() {
    _button = GetComponent<engine::Button>();
}

void RestartButton::Show() {
    GetGameObject().SetActive(true);
    // PopUp sets the scale to zero at once, so the object just switched on does not appear at full
    // size first.
    ShowAnimations();
}

void RestartButton::Hide() {
    screens::HideElement(GetGameObject());
}

engine::EventToken RestartButton::Subscribe(std::function<void()> callback) {
    engine::Button* button = _button.Get();
    // An empty token means nothing was subscribed because no button was found.
    return button ? button->AddListener(std::move(callback)) : engine::EventToken();
}

void RestartButton::ShowAnimations() {
    screens::PopUp(GetTransform(), _durationShowAnimation);
}
