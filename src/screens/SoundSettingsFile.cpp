#include "screens/SoundSettingsFile.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace {

// More than any settings file of ours can hold: anything longer is not ours.
constexpr std::uintmax_t MaxFileSize = 1024;

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

SoundSettingsFile::SoundSettingsFile(std::filesystem::path directory)
    : _path(std::move(directory) / FileName) {}

std::optional<std::string> SoundSettingsFile::ReadText(const char* fallback) {
    std::error_code ec;
    const auto status = std::filesystem::status(_path, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) return std::string();
    if (status.type() != std::filesystem::file_type::regular) {
        _problem = _path.string() + ": not a regular file; " + fallback;
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(_path, ec);
    if (ec || size > MaxFileSize) {
        _problem = _path.string() + ": too large for a settings file; " + fallback;
        return std::nullopt;
    }
    std::ifstream in(_path, std::ios::binary);
    if (!in) {
        _problem = _path.string() + ": cannot be read; " + fallback;
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SoundSettingsFile::LoadSoundOn() {
    _problem.clear();
    std::error_code ec;
    if (std::filesystem::status(_path, ec).type() == std::filesystem::file_type::not_found)
        return true;
    const std::optional<bool> on = LoadSwitch("sound");
    if (!_problem.empty()) return true;
    if (!on) {
        // A file of ours that keeps another switch only says nothing about the sound.
        if (!LoadSwitch("analytics") && _problem.empty())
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
        if (eq == std::string::npos || Trim(line.substr(0, eq)) != key) continue;
        const std::string value = Trim(line.substr(eq + 1));
        if (value != "on" && value != "off") {
            _problem = _path.string() + ": field \"" + key + "\" must be on or off, not \"" +
                       value + "\"; " + (key == "sound" ? "sound stays on" : fallback);
            return std::nullopt;
        }
        on = value == "on";
    }
    return on;
}

bool SoundSettingsFile::SaveSwitch(const std::string& key, bool on) {
    _problem.clear();
    std::error_code ec;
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
                if (replaced) continue;
                line = value;
                replaced = true;
            }
            if (!trimmed.empty()) kept += line + '\n';
        }
    }
    _problem.clear();
    if (!replaced) kept += value + '\n';
    // A name of its own per write, so two writers never rename each other's file away.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::ostringstream tmpName;
    tmpName << FileName << ".tmp-" << std::hex << stamp << '-' << this;
    const std::filesystem::path tmp = _path.parent_path() / tmpName.str();
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << kept;
        out.flush();
        if (!out) {
            _problem = _path.string() + ": cannot write the settings";
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, _path, ec);
    if (ec) {
        _problem = _path.string() + ": cannot replace the old settings (" + ec.message() + ")";
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}
