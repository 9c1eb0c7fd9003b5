#pragma once
// The embedded analytics client: appends one JSON line per call to analytics.jsonl in the data
// folder, e.g. {"event":"game_started","level":"level_0"}. A failed write is counted and dropped;
// the first failure is reported once.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

#include "engine/analytics/IAnalyticsClient.h"

namespace engine {

class FileAnalyticsClient : public IAnalyticsClient {
public:
    static constexpr const char* FileName = "analytics.jsonl";

    /// The file is opened at the first event and kept open. Only a regular file is written to:
    /// a named pipe, a device or a folder in its place is refused, without ever blocking.
    /// The first failure is reported on `report` (one line naming the file and the reason).
    explicit FileAnalyticsClient(const std::filesystem::path& dataDirectory);
    FileAnalyticsClient(const std::filesystem::path& dataDirectory, std::ostream& report);
    ~FileAnalyticsClient() override;
    FileAnalyticsClient(const FileAnalyticsClient&) = delete;
    FileAnalyticsClient& operator=(const FileAnalyticsClient&) = delete;

    void GameStarted(const std::string& level) override;
    void GameFinished(bool completed, float score, const std::string& level,
                      const Properties& eventProperties = {}) override;

    const std::filesystem::path& FilePath() const { return _filePath; }
    std::uint64_t LinesWritten() const { return _written; }
    std::uint64_t FailedWrites() const { return _failed; }

    /// `text` as a JSON string literal, quotes included.
    static std::string JsonString(const std::string& text);
    /// A JSON number for `value`: the shortest text that reads back as the same float; null
    /// for infinities and not-a-number, which JSON cannot hold.
    static std::string JsonNumber(float value);

private:
    void Append(const std::string& line) noexcept;
    /// Opens the file for appending; empty on success, else why it cannot be written.
    std::string Open();
    void Failed(const std::string& why) noexcept;

    std::filesystem::path _filePath;
    std::ostream& _report;
    int _fd = -1;
    bool _reported = false;
    std::uint64_t _written = 0;
    std::uint64_t _failed = 0;
};

}  // namespace engine
