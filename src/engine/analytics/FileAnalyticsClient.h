#pragma once
// The embedded analytics client: appends one JSON line per call to analytics.jsonl in the data
// folder, e.g. {"event":"game_started","level":"level_0"}. A failed write is counted and dropped.

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/analytics/IAnalyticsClient.h"

namespace engine {

class FileAnalyticsClient : public IAnalyticsClient {
public:
    static constexpr const char* FileName = "analytics.jsonl";

    explicit FileAnalyticsClient(const std::filesystem::path& dataDirectory);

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

    std::filesystem::path _filePath;
    std::uint64_t _written = 0;
    std::uint64_t _failed = 0;
};

}  // namespace engine
