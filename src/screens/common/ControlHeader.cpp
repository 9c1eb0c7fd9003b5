/*
 * Starts one endless scale tween on the object and otherwise only switches the object on and off.
 */
#include "screens/common/ControlHeader.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

void ControlHeader::Initialize() {
    // Yoyo plays every second loop backwards, so a full swell and return takes two loops of 1
    // second. Each call adds another tween, so call it once.
    engine::tween::Scale(GetTransform(), engine::vec3(PulseScale), PulseDuration)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void ControlHeader::Show() {
    GetGameObject().SetActive(true);
}

void ControlHeader::Hide() {
    GetGameObject().SetActive(false);
}
