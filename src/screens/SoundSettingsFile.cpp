#include "screens/SoundSettingsFile.h"

#include <sstream>
#include <system_error>

#include "engine/core/Files.h"

namespace {

// More than any settings file of ours can hold: anything longer is not ours.
constexpr std::size_t MaxFileSize = 1024;

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

SoundSettingsFile::SoundSettingsFile(std::filesystem::path directory)
    : _path(std::move(directory) / FileName) {}

bool SoundSettingsFile::LoadSoundOn() {
    _problem.clear();
    const engine::FileRead file = engine::ReadRegularFile(_path, {.maxBytes = MaxFileSize});
    switch (file.status) {
        case engine::FileRead::Status::Read:
            break;
        case engine::FileRead::Status::Missing:
            return true;
        case engine::FileRead::Status::TooLarge:
            _problem = _path.string() + ": too large for a settings file; sound stays on";
            return true;
        default:
            _problem = _path.string() + ": " + file.problem + "; sound stays on";
            return true;
    }
    std::istringstream in(file.bytes);
    std::string line;
    bool on = true, found = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos || Trim(line.substr(0, eq)) != "sound") continue;
        const std::string value = Trim(line.substr(eq + 1));
        if (value != "on" && value != "off") {
            _problem = _path.string() + ": field \"sound\" must be on or off, not \"" + value +
                       "\"; sound stays on";
            return true;
        }
        on = value == "on";
        found = true;
    }
    if (!found) _problem = _path.string() + ": no field \"sound\"; sound stays on";
    return on;
}

bool SoundSettingsFile::SaveSoundOn(bool on) {
    _problem.clear();
    std::error_code ec;
    std::filesystem::create_directories(_path.parent_path(), ec);
    const std::string why = engine::WriteFileAtomically(_path, on ? "sound=on\n" : "sound=off\n");
    if (why.empty()) return true;
    _problem = _path.string() + ": cannot write the settings (" + why + ")";
    return false;
}
