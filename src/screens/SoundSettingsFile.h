#pragma once
// The player's choices, kept between launches in their own small text file next to the save
// file: one "field=on" or "field=off" line for each of the menu's switches ("sound",
// "vibration"). A missing file or field means on; a broken one too, with the reason kept for the
// caller to report. Writing one choice keeps the other lines as they are.

#include <filesystem>
#include <string>
#include <vector>

class SoundSettingsFile {
public:
    static constexpr const char* FileName = "Settings.txt";

    /// The settings file inside `directory`.
    explicit SoundSettingsFile(std::filesystem::path directory);

    /// Whether the switch `field` is on. Never throws: a file that cannot be read or understood
    /// gives true and a Problem() naming the file (a file with none of the switches' fields is
    /// not ours; one with some of them simply lacks a choice never made).
    bool LoadSwitch(const std::string& field);
    /// Writes the choice atomically (a temporary file renamed over the old one), keeping the
    /// file's other lines. False, with a Problem(), when the disk refuses.
    bool SaveSwitch(const std::string& field, bool on);

    /// Whether sound is on.
    bool LoadSoundOn() { return LoadSwitch("sound"); }
    bool SaveSoundOn(bool on) { return SaveSwitch("sound", on); }

    const std::filesystem::path& Path() const { return _path; }
    /// The last failure, empty when the last load or save went well.
    const std::string& Problem() const { return _problem; }

private:
    /// The file's lines; false (with a Problem() ending in `consequence`) when it cannot be read.
    bool ReadLines(std::vector<std::string>& lines, const std::string& consequence);

    std::filesystem::path _path;
    std::string _problem;
};
