#include "screens/common/VibrationButton.h"

#include "engine/audio/Haptics.h"
#include "engine/core/Scene.h"

// The base runs first, so the kept choice reaches the haptics system even when the switch is then
// hidden.
void VibrationButton::Start() {
    SettingSwitch::Start();
    if (!GetScene().GetOrAddSystem<engine::Haptics>().CanVibrate()) Hide();
}

void VibrationButton::Apply(bool on) {
    GetScene().GetOrAddSystem<engine::Haptics>().SetEnabled(on);
}
