#include "engine/analytics/FileAnalyticsClient.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <system_error>

#include "engine/core/Format.h"

namespace engine {

FileAnalyticsClient::FileAnalyticsClient(const std::filesystem::path& dataDirectory)
    : FileAnalyticsClient(dataDirectory, std::cerr) {}

FileAnalyticsClient::FileAnalyticsClient(const std::filesystem::path& dataDirectory,
                                         std::ostream& report)
    : _filePath(dataDirectory / FileName), _report(report) {}

FileAnalyticsClient::~FileAnalyticsClient() {
    if (_fd >= 0) ::close(_fd);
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
    Append("{\"event\":\"game_started\",\"level\":" + JsonString(level) + "}");
}

void FileAnalyticsClient::GameFinished(bool completed, float score, const std::string& level,
                                       const Properties& eventProperties) {
    std::string line = "{\"event\":\"game_finished\",\"completed\":";
    line += completed ? "true" : "false";
    line += ",\"score\":" + JsonNumber(score) + ",\"level\":" + JsonString(level);
    if (!eventProperties.empty()) {
        line += ",\"properties\":{";
        bool first = true;
        for (const auto& [key, value] : eventProperties) {
            if (!first) line += ",";
            first = false;
            line += JsonString(key) + ":" + JsonString(value);
        }
        line += "}";
    }
    Append(line + "}");
}

std::string FileAnalyticsClient::Open() {
    std::error_code ec;
    if (_filePath.has_parent_path()) {
        std::filesystem::create_directories(_filePath.parent_path(), ec);
        if (ec) return "its folder cannot be created (" + ec.message() + ")";
    }
    // What stands there already must be a regular file. The open below never blocks either: a
    // pipe put there meanwhile fails at once (no reader) or is refused after it (a reader).
    struct stat existing {};
    if (::stat(_filePath.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        if (S_ISDIR(existing.st_mode)) return "it is a folder, not a regular file";
        if (S_ISFIFO(existing.st_mode)) return "it is a named pipe, not a regular file";
        if (S_ISCHR(existing.st_mode) || S_ISBLK(existing.st_mode))
            return "it is a device, not a regular file";
        return "it is not a regular file";
    }
    const int fd = ::open(_filePath.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        if (errno == EISDIR) return "it is a folder, not a regular file";
        return std::string("it cannot be opened (") + std::strerror(errno) + ")";
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return "it is not a regular file";
    }
    _fd = fd;
    return {};
}

void FileAnalyticsClient::Failed(const std::string& why) noexcept {
    ++_failed;
    if (_reported) return;
    _reported = true;
    try {
        _report << "Analytics file " << _filePath.string() << " cannot be written: " << why
                << "; analytics are dropped until it can.\n";
        _report.flush();
    } catch (...) {
    }
}

void FileAnalyticsClient::Append(const std::string& line) noexcept {
    try {
        if (_fd < 0) {
            const std::string why = Open();
            if (!why.empty()) return Failed(why);
        }
        // One write per line; a short write is finished, and a line that cannot be finished is
        // cut off again, so the file never holds half a line.
        const std::string text = line + '\n';
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(_fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                const std::string why = n < 0 ? std::strerror(errno) : "nothing was written";
                // Each append leaves the offset at the end of what it wrote, so the line
                // began `done` bytes back; only a failure pays for finding out where that is.
                const off_t end = done > 0 ? ::lseek(_fd, 0, SEEK_CUR) : -1;
                if (end >= static_cast<off_t>(done) &&
                    ::ftruncate(_fd, end - static_cast<off_t>(done)) != 0) {
                    // Nothing more can be done about it; the failure is counted below.
                }
                return Failed("a write failed (" + why + ")");
            }
            done += static_cast<std::size_t>(n);
        }
        ++_written;
    } catch (...) {
        Failed("out of memory");
    }
}

}  // namespace engine
