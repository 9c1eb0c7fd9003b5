#pragma once
// The player's switches (sound, vibration, analytics), kept between launches in their own small
// text file next to the save file, a line each ("sound=on", "analytics=off"). A missing file means
// sound on; a broken one too, with the reason kept for the caller to report.

#include <filesystem>
#include <optional>
#include <string>

class SoundSettingsFile {
public:
    static constexpr const char* FileName = "Settings.txt";

    /// The settings file inside `directory`.
    explicit SoundSettingsFile(std::filesystem::path directory);

    /// Whether sound is on. Never throws: a file that cannot be read or understood gives true and
    /// a Problem() naming the file.
    bool LoadSoundOn();
    /// Writes the choice atomically (a temporary file renamed over the old one). False, with a
    /// Problem(), when the disk refuses.
    bool SaveSoundOn(bool on) { return SaveSwitch("sound", on); }

    /// The switch `key` as kept ("on" or "off"), none when the file does not say; never throws.
    std::optional<bool> LoadSwitch(const std::string& key);
    /// Keeps `key` as `on`, the file's other lines as they were; atomically, as SaveSoundOn.
    bool SaveSwitch(const std::string& key, bool on);

    const std::filesystem::path& Path() const { return _path; }
    /// The last failure, empty when the last load or save went well.
    const std::string& Problem() const { return _problem; }

private:
    /// The file's lines; none (with a Problem()) when it is there but cannot be read.
    std::optional<std::string> ReadText(const char* fallback);

    std::filesystem::path _path;
    std::string _problem;
};
