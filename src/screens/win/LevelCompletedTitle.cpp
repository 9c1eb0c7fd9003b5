/*
 * Pops up a fixed text on its own object, using the label found in Awake.
 */
#include "screens/win/LevelCompletedTitle.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "screens/common/PopUp.h"

void LevelCompletedTitle::Awake() {
    _title = GetComponent<engine::Text>();
}

// The level number is ignored; the text is the same for all levels.
void LevelCompletedTitle::Show(int /*numberCompletedLevel*/) {
    GetGameObject().SetActive(true);
    ShowAnimations();
    // The scale is already zero here, so the text changes unseen.
    if (engine::Text* title = _title.Get()) title->SetText(TitleText);
}

void LevelCompletedTitle::Hide() {
    screens::HideElement(GetGameObject());
}

void LevelCompletedTitle::ShowAnimations() {
    screens::PopUp(GetTransform(), _durationShowAnimation);
}
