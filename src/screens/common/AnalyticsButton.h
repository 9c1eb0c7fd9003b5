#pragma once
// The main menu's analytics switch, beside the sound switch: the player's say over whether the
// game's level reports leave the device. Kept in the settings file beside the sound choice; on
// unless the player turned it off. The game shows it only where it uploads its analytics.

#include <filesystem>

#include "engine/core/Event.h"
#include "screens/common/SettingSwitch.h"

class AnalyticsButton : public SettingSwitch {
public:
    static constexpr const char* OnText = "Analytics: on";
    static constexpr const char* OffText = "Analytics: off";
    static constexpr const char* Key = "analytics";

    /// Raised with the choice when it takes effect: the kept one at the start, then each turn.
    engine::Event<bool> Switched;

    AnalyticsButton() : SettingSwitch(Key, OnText, OffText) {}

    /// The kept choice (on when none is kept or the file cannot be read).
    static bool KeptChoice(const std::filesystem::path& directory);

protected:
    void Apply(bool on) override { Switched.Raise(on); }
};
