#pragma once
// The main menu's sound switch: turns all of the game's sound off or on, shows which, and keeps
// the choice in the settings file so the next launch starts the same way.

#include "screens/common/SettingSwitch.h"

class SoundButton : public SettingSwitch {
public:
    static constexpr const char* OnText = "Sound: on";
    static constexpr const char* OffText = "Sound: off";

    SoundButton() : SettingSwitch("sound", OnText, OffText) {}
    bool SoundOn() const { return On(); }

protected:
    void Apply(bool on) override;
    bool Load(SoundSettingsFile& file) override { return file.LoadSoundOn(); }
};
