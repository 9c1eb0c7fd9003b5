/*
 * Holds one on/off flag, loads it once from an optional settings file and pushes it to the scene's
 * audio system and the caption. Both Start and Toggle go through Apply, so sound and caption
 * change together.
 */
#include "screens/common/SoundButton.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void SoundButton::SetSettingsDirectory(std::filesystem::path directory) {
    // Must come before Start, which reads the file only once.
    _file.emplace(std::move(directory));
}

void SoundButton::Awake() {
    if (engine::Button* button = GetComponent<engine::Button>())
        _click = button->AddListener([this] { Toggle(); });
}

void SoundButton::Start() {
    if (_loaded) return;
    // Set before loading, so a failed read is reported once and not tried again.
    _loaded = true;
    if (_file) {
        _soundOn = _file->LoadSoundOn();
        if (!_file->Problem().empty()) GetScene().Errors().Report("SoundButton", _file->Problem());
    }
    Apply();
}

void SoundButton::Toggle() {
    Start();  // a click before the first frame still starts from the kept choice
    _soundOn = !_soundOn;
    Apply();
    // A failed save is only reported; the new state stays in effect for this run.
    if (_file && !_file->SaveSoundOn(_soundOn))
        GetScene().Errors().Report("SoundButton", _file->Problem());
}

void SoundButton::Apply() {
    GetScene().GetOrAddSystem<engine::AudioSystem>().SetMuted(!_soundOn);
    if (engine::Text* caption = _caption.Get()) caption->SetText(_soundOn ? OnText : OffText);
}
