/*
 * Connects a click on its own button to switching on a notice object. Awake must find the button
 * before Initialize can listen to it.
 */
#include "screens/common/ShopButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void ShopButton::Awake() {
    _button = GetComponent<engine::Button>();
}

void ShopButton::Initialize() {
    // Dropping the old listener first keeps a repeated Initialize from handling one click twice.
    _listener.Remove();
    if (engine::Button* button = _button.Get())
        _listener = button->AddListener([this] { OnButtonClicked(); });
}

void ShopButton::Show() {
    GetGameObject().SetActive(true);
}

void ShopButton::Hide() {
    GetGameObject().SetActive(false);
}

void ShopButton::OnButtonClicked() {
    if (engine::Text* notice = _textSoon.Get()) notice->GetGameObject().SetActive(true);
}

void ShopButton::OnDestroy() {
    _listener.Remove();
}
