#pragma once
// The main menu's sound switch: turns all of the game's sound off or on, shows which, and keeps
// the choice in the settings file so the next launch starts the same way.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "screens/SoundSettingsFile.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class SoundButton : public engine::Component {
public:
    static constexpr const char* OnText = "Sound: on";
    static constexpr const char* OffText = "Sound: off";

    // Authored setting: the caption that shows the state.
    void SetCaption(engine::Text& caption) { _caption.Reset(&caption); }
    /// Where the choice is kept; without one it lasts only this run.
    void SetSettingsDirectory(std::filesystem::path directory);

    /// Reads the kept choice (once) and applies it to the scene's sound.
    void Start() override;
    /// The button's click: sound off if it was on, on if it was off; kept at once.
    void Toggle();
    bool SoundOn() const { return _soundOn; }

    void Show() { GetGameObject().SetActive(true); }
    void Hide() { GetGameObject().SetActive(false); }

    void Awake() override;
    void OnDestroy() override { _click.Remove(); }

private:
    void Apply();

    engine::ObjectRef<engine::Text> _caption;
    std::optional<SoundSettingsFile> _file;
    bool _soundOn = true;
    bool _loaded = false;
    engine::EventToken _click;
};
