#pragma once
// The embedded analytics client: appends one JSON line per call to analytics.jsonl in the data
// folder, e.g. {"event":"game_started","level":"level_0","event_id":"…","install_id":"…",
// "session_id":"…","time":1798848000000,"version":"1.0.0","platform":"linux"}, and with a
// deployment's URL uploads the lines (the file is the queue). A failed write is counted and
// dropped; the first failure is reported once.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "engine/analytics/AnalyticsSettings.h"
#include "engine/analytics/IAnalyticsClient.h"

namespace engine {

class AnalyticsUploader;

class FileAnalyticsClient : public IAnalyticsClient {
public:
    static constexpr const char* FileName = "analytics.jsonl";

    /// The file is opened at the first event and kept open. Only a regular file with no other
    /// name is written to: a named pipe, a device, a folder, a link or a hard-linked file in its
    /// place is refused, without ever blocking. A file that ends in a cut-off line gets the next
    /// event on a line of its own. The first failure is reported on `report` (one line naming
    /// the file and the reason). With `settings.url` the lines are also uploaded.
    explicit FileAnalyticsClient(const std::filesystem::path& dataDirectory);
    FileAnalyticsClient(const std::filesystem::path& dataDirectory, std::ostream& report,
                        const AnalyticsSettings& settings = {});
    /// Waits at most the uploader's exit time for a batch in flight.
    ~FileAnalyticsClient() override;
    FileAnalyticsClient(const FileAnalyticsClient&) = delete;
    FileAnalyticsClient& operator=(const FileAnalyticsClient&) = delete;

    void GameStarted(const std::string& level) override;
    void GameFinished(bool completed, float score, const std::string& level,
                      const Properties& eventProperties = {}) override;

    /// The player's say (uploading clients only): off writes no more lines and deletes those
    /// not yet sent; on starts again.
    void SetEnabled(bool on);
    bool Enabled() const { return _enabled; }
    bool Uploads() const { return _uploader != nullptr; }

    /// The clock of the lines' times, UTC milliseconds since 1970 (the system's by default).
    void SetClock(std::function<std::int64_t()> utcMilliseconds) {
        _clock = std::move(utcMilliseconds);
    }
    const std::string& InstallId() const { return _installId; }
    const std::string& SessionId() const { return _sessionId; }

    const std::filesystem::path& FilePath() const { return _filePath; }
    std::uint64_t LinesWritten() const { return _written; }
    std::uint64_t FailedWrites() const { return _failed; }

    /// `text` as a JSON string literal, quotes included.
    static std::string JsonString(const std::string& text);
    /// A JSON number for `value`: the shortest text that reads back as the same float; null
    /// for infinities and not-a-number, which JSON cannot hold.
    static std::string JsonNumber(float value);

private:
    void Append(std::string line) noexcept;
    /// What every line carries after the bridge's fields, from `,"event_id"` to the end.
    std::string Stamp();
    /// Opens the file for appending; empty on success, else why it cannot be written.
    std::string Open();
    void Failed(const std::string& why) noexcept;

    std::filesystem::path _filePath;
    std::ostream& _report;
    AnalyticsSettings _settings;
    std::string _installId;
    std::string _sessionId;
    std::function<std::int64_t()> _clock;
    std::unique_ptr<AnalyticsUploader> _uploader;
    bool _enabled = true;
    int _fd = -1;
    bool _reported = false;
    bool _cutOff = false;  // the file ends in a line without its newline
    std::uint64_t _written = 0;
    std::uint64_t _failed = 0;
};

}  // namespace engine
