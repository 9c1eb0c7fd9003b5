#include "screens/common/AnalyticsButton.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void AnalyticsButton::SetSettingsDirectory(std::filesystem::path directory) {
    _file.emplace(std::move(directory));
}

bool AnalyticsButton::KeptChoice(const std::filesystem::path& directory) {
    SoundSettingsFile file(directory);
    return file.LoadSwitch(Key).value_or(true);
}

void AnalyticsButton::Awake() {
    if (engine::Button* button = GetComponent<engine::Button>())
        _click = button->AddListener([this] { Toggle(); });
}

void AnalyticsButton::Start() {
    if (_loaded) return;
    _loaded = true;
    if (_file) {
        _on = _file->LoadSwitch(Key).value_or(true);
        if (!_file->Problem().empty())
            GetScene().Errors().Report("AnalyticsButton", _file->Problem());
    }
    ShowState();
}

void AnalyticsButton::Toggle() {
    Start();  // a click before the first frame still starts from the kept choice
    _on = !_on;
    ShowState();
    if (_file && !_file->SaveSwitch(Key, _on))
        GetScene().Errors().Report("AnalyticsButton", _file->Problem());
    Switched.Raise(_on);
}

void AnalyticsButton::ShowState() {
    if (engine::Text* caption = _caption.Get()) caption->SetText(_on ? OnText : OffText);
}
