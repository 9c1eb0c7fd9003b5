#pragma once
// The main menu's analytics switch, beside the sound switch: the player's say over whether the
// game's level reports leave the device. Kept in the settings file beside the sound choice;
// on unless the player turned it off.

#include <filesystem>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "screens/SoundSettingsFile.h"

namespace engine {
class Text;
}  // namespace engine

class AnalyticsButton : public engine::Component {
public:
    static constexpr const char* OnText = "Analytics: on";
    static constexpr const char* OffText = "Analytics: off";
    static constexpr const char* Key = "analytics";

    /// Raised with the new choice when the player turns the switch.
    engine::Event<bool> Switched;

    // Authored setting: the caption that shows the state.
    void SetCaption(engine::Text& caption) { _caption.Reset(&caption); }
    /// Where the choice is kept; without one it lasts only this run.
    void SetSettingsDirectory(std::filesystem::path directory);

    /// The kept choice (on when none is kept or the file cannot be read).
    static bool KeptChoice(const std::filesystem::path& directory);

    void Start() override;
    /// The button's click: off if it was on, on if it was off; kept at once.
    void Toggle();
    bool On() const { return _on; }

    void Awake() override;
    void OnDestroy() override { _click.Remove(); }

private:
    void ShowState();

    engine::ObjectRef<engine::Text> _caption;
    std::optional<SoundSettingsFile> _file;
    bool _on = true;
    bool _loaded = false;
    engine::EventToken _click;
};
