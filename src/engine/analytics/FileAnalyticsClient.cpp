#include "engine/analytics/FileAnalyticsClient.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "engine/core/Format.h"

namespace engine {

FileAnalyticsClient::FileAnalyticsClient(const std::filesystem::path& dataDirectory)
    : _filePath(dataDirectory / FileName) {}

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

void FileAnalyticsClient::Append(const std::string& line) noexcept {
    try {
        std::error_code ec;
        if (_filePath.has_parent_path())
            std::filesystem::create_directories(_filePath.parent_path(), ec);
        std::ofstream out(_filePath, std::ios::app | std::ios::binary);
        if (out) {
            out << line << '\n';
            out.flush();
        }
        if (out) {
            ++_written;
            return;
        }
    } catch (...) {
    }
    ++_failed;
}

}  // namespace engine
