#pragma once
// A main-menu switch of one on/off choice kept in the settings file (sound, vibration): its
// caption shows the state, a click flips it and keeps the choice at once, and the next launch
// reads it back. A subclass names its field and texts and puts the choice into effect.

#include <filesystem>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "screens/SoundSettingsFile.h"

namespace engine {
class Text;
}  // namespace engine

class SettingSwitch : public engine::Component {
public:
    // Authored setting: the caption that shows the state.
    void SetCaption(engine::Text& caption);
    /// Where the choice is kept; without one it lasts only this run.
    void SetSettingsDirectory(std::filesystem::path directory);

    /// Reads the kept choice (once) and puts it into effect.
    void Start() override;
    /// The button's click: off if it was on, on if it was off; kept at once.
    void Toggle();
    bool On() const { return _on; }

    void Show() { GetGameObject().SetActive(true); }
    void Hide() { GetGameObject().SetActive(false); }

    void Awake() override;
    void OnDestroy() override { _click.Remove(); }

protected:
    /// `field` names the choice in the settings file; the caption reads `onText` or `offText`.
    SettingSwitch(const char* field, const char* onText, const char* offText);
    ~SettingSwitch() override;
    /// Puts the choice into effect on the scene.
    virtual void Apply(bool on) = 0;
    /// The kept choice: on unless the file says off.
    virtual bool Load(SoundSettingsFile& file) { return file.LoadSwitch(_field).value_or(true); }

private:
    void Display(bool on);

    const char* _field;
    const char* _onText;
    const char* _offText;
    engine::ObjectRef<engine::Text> _caption;
    std::optional<SoundSettingsFile> _file;
    bool _on = true;
    bool _loaded = false;
    engine::EventToken _click;
};
