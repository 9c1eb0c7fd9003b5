/*
 * Fills two labels and pops them up one after the other, the second tween being started by the
 * completion of the first. The labels are scaled separately while the component's own object is
 * only switched on and off.
 */
#include "screens/lose/LevelFailedTitle.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

void LevelFailedTitle::Show(int numberfailedLevel) {
    // The number is printed as given, with no + 1: 3 reads "level 3".
    if (_titleLevel) _titleLevel->SetText("level " + std::to_string(numberfailedLevel));
    if (_titleFailed) _titleFailed->SetText("Failed");
    GetGameObject().SetActive(true);
    ShowAnimations();
}

void LevelFailedTitle::Hide() {
    if (_titleLevel) _titleLevel->GetTransform().SetLocalScale(engine::vec3(0));
    if (_titleFailed) _titleFailed->GetTransform().SetLocalScale(engine::vec3(0));
    GetGameObject().SetActive(false);
}

void LevelFailedTitle::ShowAnimations() {
    engine::Text* level = _titleLevel.Get();
    engine::Text* failed = _titleFailed.Get();
    // Both lines shrink before any tween starts, so the second stays unseen while the first grows.
    if (level) level->GetTransform().SetLocalScale(engine::vec3(0));
    if (failed) failed->GetTransform().SetLocalScale(engine::vec3(0));
    if (!level) return;
    // The callback runs later, so it holds a reference it can test rather than a raw pointer, and
    // a copy of the duration rather than this.
    engine::ObjectRef<engine::Text> second(failed);
    const float duration = _durationShowAnimation;
    engine::tween::Scale(level->GetTransform(), engine::vec3(1), duration)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([second, duration] {
            if (second)
                engine::tween::Scale(second->GetTransform(), engine::vec3(1), duration)
                    .SetEase(engine::Ease::OutBack);
        });
}
