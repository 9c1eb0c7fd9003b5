#pragma once
// The main menu's vibration switch, under the sound switch: turns the buzz of a hit and of the
// tower landing off or on, kept in the same settings file. It shows only where the device can
// vibrate.

#include "screens/common/SettingSwitch.h"

class VibrationButton : public SettingSwitch {
public:
    static constexpr const char* OnText = "Vibration: on";
    static constexpr const char* OffText = "Vibration: off";

    VibrationButton() : SettingSwitch("vibration", OnText, OffText) {}

    /// Reads the kept choice; hides the switch on a device that cannot vibrate.
    void Start() override;

protected:
    void Apply(bool on) override;
};
