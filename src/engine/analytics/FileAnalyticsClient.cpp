/*
 * Builds each game event as an unfinished JSON object, completes it with shared fields and appends
 * it to a file that doubles as the upload queue. The event methods leave the closing brace off and
 * hand the text to Append, which opens the file on first use, adds what Stamp returns and writes
 * the line. Uploading is optional: the uploader exists only when the settings hold a URL, and
 * Append wakes it after a complete write. Failures end in Failed, which counts them and lets no
 * exception reach the caller.
 */
#include "engine/analytics/FileAnalyticsClient.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <system_error>

#include "engine/analytics/AnalyticsIds.h"
#include "engine/analytics/AnalyticsUploader.h"
#include "engine/core/Files.h"
#include "engine/core/Format.h"

namespace engine {

FileAnalyticsClient::FileAnalyticsClient(const std::filesystem::path& dataDirectory)
    : FileAnalyticsClient(dataDirectory, std::cerr) {}

FileAnalyticsClient::FileAnalyticsClient(const std::filesystem::path& dataDirectory,
                                         std::ostream& report, const AnalyticsSettings& settings)
    : _filePath(dataDirectory / FileName),
      _report(report),
      _settings(settings),
      _sessionId(AnalyticsIds::RandomId()) {
    if (_settings.platform.empty()) {
#ifdef __EMSCRIPTEN__
        _settings.platform = "web";
#else
        _settings.platform = "linux";
#endif
    }
    _clock = [] {
        return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
    };
    // Without a URL there is no uploader and settings.enabled is not looked at: _enabled keeps its
    // default of true, so lines are still written locally.
    if (!_settings.url.empty()) {
        _enabled = _settings.enabled;
        _uploader =
            std::make_unique<AnalyticsUploader>(_filePath, _settings.url, _report, _enabled);
    }
}

FileAnalyticsClient::~FileAnalyticsClient() {
    if (_fd >= 0) ::close(_fd);
    _uploader.reset();
}

void FileAnalyticsClient::SetEnabled(bool on) {
    if (!_uploader) return;
    _enabled = on;
    _uploader->SetEnabled(on);
}

std::string FileAnalyticsClient::Stamp() {
    // Fetched at the first event rather than in the constructor; Append has run Open by then, so
    // the data folder exists. An id that comes with a problem is still used for the rest of the
    // run.
    if (_installId.empty()) {
        std::string problem;
        _installId = AnalyticsIds::InstallId(_filePath.parent_path(), problem);
        if (!problem.empty()) {
            // A stream set to throw would otherwise unwind into Append, and the event would be
            // lost over a mere notice.
            try {
                _report << "Analytics install id: " << problem
                        << "; this run's events carry an id of their own.\n";
            } catch (...) {
            }
        }
    }
    // Starts with a comma and ends with the brace because the caller's text is an open object:
    // {"event":"game_started","level":"level_0" becomes valid JSON only once this is added.
    return ",\"event_id\":\"" + AnalyticsIds::RandomId() + "\",\"install_id\":\"" + _installId +
           "\",\"session_id\":\"" + _sessionId + "\",\"time\":" + ToText(_clock()) +
           ",\"version\":" + JsonString(_settings.version) +
           ",\"platform\":" + JsonString(_settings.platform) + "}";
}

std::string FileAnalyticsClient::JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string FileAnalyticsClient::JsonNumber(float value) {
    if (!std::isfinite(value)) return "null";
    return ToText(value);
}

void FileAnalyticsClient::GameStarted(const std::string& level) {
    Append("{\"event\":\"game_started\",\"level\":" + JsonString(level));
}

void FileAnalyticsClient::GameFinished(bool completed, float score, const std::string& level,
                                       const Properties& eventProperties) {
    std::string line = "{\"event\":\"game_finished\",\"completed\":";
    line += completed ? "true" : "false";
    line += ",\"score\":" + JsonNumber(score) + ",\"level\":" + JsonString(level);
    if (!eventProperties.empty()) {
        line += ",\"properties\":{";
        bool first = true;
        // Properties is a std::map, so keys come out sorted and without duplicates; values are
        // always written as strings, as in "properties":{"a":"1","b":"2"}.
        for (const auto& [key, value] : eventProperties) {
            if (!first) line += ",";
            first = false;
            line += JsonString(key) + ":" + JsonString(value);
        }
        line += "}";
    }
    Append(std::move(line));
}

std::string FileAnalyticsClient::Open() {
    std::error_code ec;
    if (_filePath.has_parent_path()) {
        std::filesystem::create_directories(_filePath.parent_path(), ec);
        if (ec) return "cannot be made: its folder cannot be created (" + ec.message() + ")";
    }
    std::string why;
    // Read access is needed for the pread of the last byte below; O_APPEND makes every write land
    // at the file's current end.
    const int fd = OpenForWriting(_filePath, O_RDWR | O_APPEND, why);
    if (fd < 0) {
        // A link is never followed; one to something that is not a file says what it points to.
        struct stat link {
        }, target{};
        if (::lstat(_filePath.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
            ::stat(_filePath.c_str(), &target) == 0 && !S_ISREG(target.st_mode))
            why = "is a symbolic link to " + FileKindName(target.st_mode) + ", not a regular file";
        return why;
    }
    // A line cut off by a crash or a full disk stays what it is; the next event starts a line
    // of its own.
    struct stat st {};
    // Starting from a newline means an empty file, or one whose last byte cannot be read, counts
    // as ending cleanly.
    char last = '\n';
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 &&
        last != '\n')
        _cutOff = true;
    _fd = fd;
    return {};
}

void FileAnalyticsClient::Failed(const std::string& why) noexcept {
    ++_failed;
    if (_reported) return;
    _reported = true;
    try {
        _report << "Analytics file " << _filePath.string() << " " << why
                << "; analytics are dropped until it can be written.\n";
        _report.flush();
    } catch (...) {
    }
}

void FileAnalyticsClient::Append(std::string line) noexcept {
    try {
        if (!_enabled) return;
        // After a failed Open the descriptor stays -1, so every later event tries again and
        // writing resumes once the cause is gone.
        if (_fd < 0) {
            const std::string why = Open();
            if (!why.empty()) return Failed(why);
        }
        // One write per line; a short write is finished, and a line that cannot be finished is
        // cut off again, so the file never holds half a line.
        const std::string text = (_cutOff ? "\n" : "") + line + Stamp() + '\n';
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(_fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // The error text is taken before lseek and ftruncate, since either may overwrite
                // errno.
                const std::string why = n < 0 ? std::strerror(errno) : "nothing was written";
                // Each append leaves the offset at the end of what it wrote, so the line
                // began `done` bytes back; only a failure pays for finding out where that is.
                const off_t end = done > 0 ? ::lseek(_fd, 0, SEEK_CUR) : -1;
                // With done at 200 and end at 1200 the file is cut back to 1000. When nothing was
                // written end is -1, the test fails and the file is left alone.
                if (end >= static_cast<off_t>(done) &&
                    ::ftruncate(_fd, end - static_cast<off_t>(done)) != 0) {
                    // Nothing more can be done about it; the failure is counted below.
                }
                return Failed("cannot be written: a write failed (" + why + ")");
            }
            done += static_cast<std::size_t>(n);
        }
        // Cleared only after the whole line is in: a failed attempt also cuts off its leading
        // newline, so the next one must add it again.
        _cutOff = false;
        ++_written;
        if (_uploader) _uploader->Wake();
    } catch (...) {
        Failed("out of memory");
    }
}

}  // namespace engine
