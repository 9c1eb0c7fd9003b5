#pragma once
// The player's sound choice, kept between launches in its own small text file next to the save
// file ("sound=on" or "sound=off"). A missing file means sound on; a broken one too, with the
// reason kept for the caller to report.

#include <filesystem>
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
    bool SaveSoundOn(bool on);

    const std::filesystem::path& Path() const { return _path; }
    /// The last failure, empty when the last load or save went well.
    const std::string& Problem() const { return _problem; }

private:
    std::filesystem::path _path;
    std::string _problem;
};
