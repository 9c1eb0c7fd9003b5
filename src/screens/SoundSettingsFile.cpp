/*
 * Reads and rewrites a small text file of key=value switches. Loads and saves both go through
 * ReadText, which turns the outcome of the read into text or a problem message. LoadSwitch parses
 * one key, LoadSoundOn adds the default for sound, and SaveSwitch rebuilds the text around one
 * changed line. Each public load or save clears _problem at its start, so read Problem() before
 * the next call.
 */
#include "screens/SoundSettingsFile.h"

#include <sstream>
#include <system_error>

#include "engine/core/Files.h"

namespace {

// More than any settings file of ours can hold: anything longer is not ours.
constexpr std::size_t MaxFileSize = 1024;

std::string Trim(const std::string& s) {
    // For " on " first is 1 and the last non-blank is 2, so two characters from 1 are kept: "on".
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

SoundSettingsFile::SoundSettingsFile(std::filesystem::path directory)
    : _path(std::move(directory) / FileName) {}

std::optional<std::string> SoundSettingsFile::ReadText(const char* fallback) {
    const engine::FileRead file = engine::ReadRegularFile(_path, {.maxBytes = MaxFileSize});
    switch (file.status) {
        case engine::FileRead::Status::Read:
            return file.bytes;
        // A missing file reads as empty text, not as a failure, so a first save can start from
        // nothing.
        case engine::FileRead::Status::Missing:
            return std::string();
        case engine::FileRead::Status::TooLarge:
            _problem = _path.string() + ": too large for a settings file; " + fallback;
            return std::nullopt;
        default:
            _problem = _path.string() + ": " + file.problem + "; " + fallback;
            return std::nullopt;
    }
}

bool SoundSettingsFile::LoadSoundOn() {
    _problem.clear();
    std::error_code ec;
    // This check comes first because LoadSwitch cannot tell a missing file from an empty one, and
    // a first launch should report no problem.
    if (std::filesystem::status(_path, ec).type() == std::filesystem::file_type::not_found)
        return true;
    const std::optional<bool> on = LoadSwitch("sound");
    if (!_problem.empty()) return true;
    // The file was readable but has no sound line. The vibration switch is asked last, and a
    // problem from that read stands in place of the missing-field one.
    if (!on) {
        // A file of ours that keeps another switch only says nothing about the sound.
        if (!LoadSwitch("analytics") && !LoadSwitch("vibration") && _problem.empty())
            _problem = _path.string() + ": no field \"sound\"; sound stays on";
        return true;
    }
    return *on;
}

std::optional<bool> SoundSettingsFile::LoadSwitch(const std::string& key) {
    _problem.clear();
    const std::string fallback = key + " stays as it was";
    const std::optional<std::string> text = ReadText(fallback.c_str());
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    std::string line;
    std::optional<bool> on;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        // Both sides of the first '=' are trimmed, so " sound = on " counts; lines without '=' and
        // other keys are passed over.
        if (eq == std::string::npos || Trim(line.substr(0, eq)) != key) continue;
        const std::string value = Trim(line.substr(eq + 1));
        if (value != "on" && value != "off") {
            _problem = _path.string() + ": field \"" + key + "\" must be on or off, not \"" +
                       value + "\"; " + (key == "sound" ? "sound stays on" : fallback);
            return std::nullopt;
        }
        // The loop goes on, so the last of several lines for a key wins: "sound=on" then
        // "sound=off" gives false. A bad value on any of them gives none.
        on = value == "on";
    }
    return on;
}

bool SoundSettingsFile::SaveSwitch(const std::string& key, bool on) {
    _problem.clear();
    std::error_code ec;
    // The error code goes unread; the write below decides whether the save succeeded.
    std::filesystem::create_directories(_path.parent_path(), ec);
    // The other switches' lines stay; this one's is replaced where it stood, or added.
    std::string kept;
    bool replaced = false;
    const std::string value = key + "=" + (on ? "on" : "off");
    if (const std::optional<std::string> old = ReadText("")) {
        std::istringstream in(*old);
        for (std::string line; std::getline(in, line);) {
            const std::string trimmed = Trim(line);
            const auto eq = trimmed.find('=');
            if (eq != std::string::npos && Trim(trimmed.substr(0, eq)) == key) {
                // Later duplicates are dropped. Saving sound as off over "sound=on",
                // "vibration=off", "sound=on" gives "sound=off", "vibration=off".
                if (replaced) continue;
                line = value;
                replaced = true;
            }
            if (!trimmed.empty()) kept += line + '\n';
        }
    }
    // A failed read of the old text does not count as a failed save, so from here on only the
    // write can set a problem.
    _problem.clear();
    if (!replaced) kept += value + '\n';
    const std::string why = engine::WriteFileAtomically(_path, kept);
    if (why.empty()) return true;
    _problem = _path.string() + ": cannot write the settings (" + why + ")";
    return false;
}
