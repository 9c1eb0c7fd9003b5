/*
 * Reads and writes one on/off setting in a small key=value text file. Loading checks the file's
 * type and size before opening it, then parses line by line, and gives true when it finds no
 * usable value. Saving writes a temporary file and renames it over the target. Both clear _problem
 * first, so it describes the latest call alone.
 */
#include "screens/SoundSettingsFile.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

// More than any settings file of ours can hold: anything longer is not ours.
constexpr std::uintmax_t MaxFileSize = 1024;

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    // For " on\r" first is 1 and the last kept character is at 2, so the length is 2 - 1 + 1 = 2
    // and the result is "on".
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

SoundSettingsFile::SoundSettingsFile(std::filesystem::path directory)
    : _path(std::move(directory) / FileName) {}

bool SoundSettingsFile::LoadSoundOn() {
    _problem.clear();
    std::error_code ec;
    const auto status = std::filesystem::status(_path, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) return true;
    if (status.type() != std::filesystem::file_type::regular) {
        _problem = _path.string() + ": not a regular file; sound stays on";
        return true;
    }
    // Asked after the type check, because the size of something other than a regular file is
    // implementation-defined.
    const auto size = std::filesystem::file_size(_path, ec);
    if (ec || size > MaxFileSize) {
        _problem = _path.string() + ": too large for a settings file; sound stays on";
        return true;
    }
    std::ifstream in(_path, std::ios::binary);
    if (!in) {
        _problem = _path.string() + ": cannot be read; sound stays on";
        return true;
    }
    std::string line;
    bool on = true, found = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        // Lines with another key or no '=' are skipped, so an extra "volume=3" does no harm.
        if (eq == std::string::npos || Trim(line.substr(0, eq)) != "sound") continue;
        const std::string value = Trim(line.substr(eq + 1));
        if (value != "on" && value != "off") {
            _problem = _path.string() + ": field \"sound\" must be on or off, not \"" + value +
                       "\"; sound stays on";
            return true;
        }
        // Reading goes on after a match, so the last line wins: "sound=on" followed by "sound=off"
        // gives false.
        on = value == "on";
        found = true;
    }
    if (!found) _problem = _path.string() + ": no field \"sound\"; sound stays on";
    return on;
}

bool SoundSettingsFile::SaveSoundOn(bool on) {
    _problem.clear();
    std::error_code ec;
    // The error is not checked here: if the directory is still missing, opening the temporary file
    // fails below and the save returns false.
    std::filesystem::create_directories(_path.parent_path(), ec);
    // A name of its own per write, so two writers never rename each other's file away.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::ostringstream tmpName;
    tmpName << FileName << ".tmp-" << std::hex << stamp << '-' << this;
    // Kept in the target's own directory so the rename stays within one file system.
    const std::filesystem::path tmp = _path.parent_path() / tmpName.str();
    {
        // The enclosing block closes the stream before the rename, which Windows can refuse for an
        // open file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << "sound=" << (on ? "on" : "off") << '\n';
        out.flush();
        if (!out) {
            _problem = _path.string() + ": cannot write the settings";
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, _path, ec);
    if (ec) {
        // The message is taken from ec before the remove below overwrites it.
        _problem = _path.string() + ": cannot replace the old settings (" + ec.message() + ")";
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}
