#include "screens/SoundSettingsFile.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace {

// More than any settings file of ours can hold: anything longer is not ours.
constexpr std::uintmax_t MaxFileSize = 1024;
// Every switch the file keeps.
constexpr std::array<const char*, 2> Fields = {"sound", "vibration"};

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

/// The field a line sets ("" for a comment, a blank or no field at all).
std::string FieldOf(const std::string& line, std::string* value = nullptr) {
    const std::string t = Trim(line);
    const auto eq = t.find('=');
    if (t.empty() || t[0] == '#' || eq == std::string::npos) return "";
    if (value) *value = Trim(t.substr(eq + 1));
    return Trim(t.substr(0, eq));
}

}  // namespace

SoundSettingsFile::SoundSettingsFile(std::filesystem::path directory)
    : _path(std::move(directory) / FileName) {}

bool SoundSettingsFile::ReadLines(std::vector<std::string>& lines, const std::string& consequence) {
    std::error_code ec;
    const auto status = std::filesystem::status(_path, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) return true;
    if (status.type() != std::filesystem::file_type::regular) {
        _problem = _path.string() + ": not a regular file; " + consequence;
        return false;
    }
    const auto size = std::filesystem::file_size(_path, ec);
    if (ec || size > MaxFileSize) {
        _problem = _path.string() + ": too large for a settings file; " + consequence;
        return false;
    }
    std::ifstream in(_path, std::ios::binary);
    if (!in) {
        _problem = _path.string() + ": cannot be read; " + consequence;
        return false;
    }
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return true;
}

bool SoundSettingsFile::LoadSwitch(const std::string& field) {
    _problem.clear();
    const std::string consequence = field + " stays on";
    std::vector<std::string> lines;
    if (!ReadLines(lines, consequence)) return true;
    if (!std::filesystem::exists(_path)) return true;
    bool on = true, found = false, ours = false;
    for (const std::string& line : lines) {
        std::string value;
        const std::string name = FieldOf(line, &value);
        ours = ours || std::find(Fields.begin(), Fields.end(), name) != Fields.end();
        if (name != field) continue;
        if (value != "on" && value != "off") {
            _problem = _path.string() + ": field \"" + field + "\" must be on or off, not \"" +
                       value + "\"; " + consequence;
            return true;
        }
        on = value == "on";
        found = true;
    }
    if (!found && !ours) _problem = _path.string() + ": no field \"" + field + "\"; " + consequence;
    return on;
}

bool SoundSettingsFile::SaveSwitch(const std::string& field, bool on) {
    _problem.clear();
    std::error_code ec;
    std::filesystem::create_directories(_path.parent_path(), ec);
    // The other choices stay; a file that cannot be read is replaced by this choice alone.
    std::vector<std::string> lines;
    if (!ReadLines(lines, "writing it anew")) lines.clear();
    _problem.clear();
    const std::string mine = field + "=" + (on ? "on" : "off");
    bool written = false;
    for (std::string& line : lines) {
        if (FieldOf(line) != field) continue;
        line = written ? std::string() : mine;
        written = true;
    }
    if (!written) lines.push_back(mine);
    // A name of its own per write, so two writers never rename each other's file away.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::ostringstream tmpName;
    tmpName << FileName << ".tmp-" << std::hex << stamp << '-' << this;
    const std::filesystem::path tmp = _path.parent_path() / tmpName.str();
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines)
            if (!line.empty()) out << line << '\n';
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
