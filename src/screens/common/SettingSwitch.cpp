/*
 * Runs one kept choice through load, effect, caption and save. Start and Toggle both end in
 * Display, which calls the subclass's Apply before the caption changes, so effect and text stay in
 * step.
 */
#include "screens/common/SettingSwitch.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// The strings are stored as pointers and not copied, so they must outlive the switch, as literals
// do.
SettingSwitch::SettingSwitch(const char* field, const char* onText, const char* offText)
    : _field(field), _onText(onText), _offText(offText) {}

SettingSwitch::~SettingSwitch() = default;

void SettingSwitch::SetCaption(engine::Text& caption) {
    _caption.Reset(&caption);
}

void SettingSwitch::SetSettingsDirectory(std::filesystem::path directory) {
    _file.emplace(std::move(directory));
}

void SettingSwitch::Awake() {
    if (engine::Button* button = GetComponent<engine::Button>())
        _click = button->AddListener([this] { Toggle(); });
}

void SettingSwitch::Start() {
    // Toggle may have run this already; loading again would overwrite a click whose save failed.
    if (_loaded) return;
    _loaded = true;
    if (_file) {
        _on = Load(*_file);
        if (!_file->Problem().empty())
            GetScene().Errors().Report(GetGameObject().Name(), _file->Problem());
    }
    Display(_on);
}

void SettingSwitch::Toggle() {
    Start();  // a click before the first frame still starts from the kept choice
    _on = !_on;
    Display(_on);
    // The flip is already in effect here, so a failed save is only reported and the choice holds
    // for this run.
    if (_file && !_file->SaveSwitch(_field, _on))
        GetScene().Errors().Report(GetGameObject().Name(), _file->Problem());
}

void SettingSwitch::Display(bool on) {
    Apply(on);
    if (engine::Text* caption = _caption.Get()) caption->SetText(on ? _onText : _offText);
}
