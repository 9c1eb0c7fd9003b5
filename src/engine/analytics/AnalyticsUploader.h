#pragma once
// Sends the analytics file's lines to a ClickHouse HTTP endpoint, the file being the queue: a
// small cursor file beside it holds how far the server has acknowledged. Batches of at most
// MaxBatchLines lines, sent once that many wait or the oldest has waited BatchWindow; failures
// back off from 1 s, doubling up to 5 min, are reported once and never reach the game. Natively
// the sending runs on a thread of its own (libcurl); in the browser on the page's fetch.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace engine {

class AnalyticsUploader {
public:
    static constexpr const char* CursorFileName = "analytics.cursor";
    static constexpr std::size_t MaxBatchLines = 500;
    static constexpr std::chrono::milliseconds BatchWindow{5000};
    static constexpr std::chrono::milliseconds FirstBackoff{1000};
    static constexpr std::chrono::milliseconds LastBackoff{300000};
    /// At exit, the longest wait for the last batch.
    static constexpr std::chrono::milliseconds ExitWait{2000};
    /// The statement each batch is the data of.
    static constexpr const char* Insert = "INSERT INTO trolley_dash.events FORMAT JSONEachRow";

    /// Uploads `queueFile` to `url`; reports on `report` (kept; must outlive the uploader).
    /// Not `enabled`: as after SetEnabled(false), from the start.
    AnalyticsUploader(std::filesystem::path queueFile, std::string url, std::ostream& report,
                      bool enabled = true);
    /// Waits at most ExitWait for a batch in flight (and sends what waits, in that time).
    ~AnalyticsUploader();
    AnalyticsUploader(const AnalyticsUploader&) = delete;
    AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

    /// New lines were appended.
    void Wake();
    /// Off: nothing more is sent and the lines not yet acknowledged are deleted from the file.
    void SetEnabled(bool on);

    /// The address a batch is posted to: `url` with the insert statement as its query.
    static std::string InsertUrl(const std::string& url);

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
