#pragma once
// The pop-up shared by the screen elements: from scale zero to one with out-back easing, and
// the hide that puts an element back to scale zero and switches it off.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace screens {

inline engine::TweenHandle PopUp(engine::Transform& t, float duration) {
    t.SetLocalScale(engine::vec3(0));
    return engine::tween::Scale(t, engine::vec3(1), duration).SetEase(engine::Ease::OutBack);
}

inline void HideElement(engine::GameObject& o) {
    o.GetTransform().SetLocalScale(engine::vec3(0));
    o.SetActive(false);
}

}  // namespace screens
