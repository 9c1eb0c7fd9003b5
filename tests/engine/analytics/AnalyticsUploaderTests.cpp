// The uploader on its own, against an address where nothing answers: what it says, and what it
// leaves in the queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/analytics/AnalyticsUploader.h"
#include "support/LoopbackPort.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {}  // namespace

TEST(AnalyticsUploaderAddress, TheInsertGoesInTheQueryOfTheGivenAddress) {
    const std::string query =
        "input_format_skip_unknown_fields=1&query=INSERT%20INTO%20trolley_dash.events%20FORMAT%20"
        "JSONEachRow";
    EXPECT_EQ(AnalyticsUploader::InsertUrl("http://h:8123/"), "http://h:8123/?" + query);
    EXPECT_EQ(AnalyticsUploader::InsertUrl("https://h/ch/?add_http_cors_header=1"),
              "https://h/ch/?add_http_cors_header=1&" + query);
}

#ifndef __EMSCRIPTEN__  // the browser's uploader posts through a page, which node has not
// Nothing answers: the failure is said once, without the address's user, password or query,
// and the events stay in the file, unacknowledged, for the next run.
TEST(AnalyticsUploaderFailure, IsSaidOnceWithoutCredentialsAndKeepsTheEvents) {
    const fs::path dir =
        fs::temp_directory_path() / ("td_uploader_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const fs::path file = dir / "analytics.jsonl";
    const std::string line =
        R"({"event":"game_started","level":"level_0","event_id":"0123456789abcdef0123456789abcdef"})";
    std::ofstream(file) << line << "\n" << line << "\n";
    const std::string port = std::to_string(testsupport::FreeLoopbackPort());
    std::ostringstream report;
    {
        AnalyticsUploader uploader(
            file, "http://player:secret1@127.0.0.1:" + port + "/?password=secret2", report);
        uploader.Wake();
    }  // the exit sends what waits, once
    const std::string said = report.str();
    EXPECT_NE(said.find("Analytics upload to http://127.0.0.1:" + port + "/ failed"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("secret"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;  // one line
    EXPECT_FALSE(fs::exists(dir / AnalyticsUploader::CursorFileName));
    EXPECT_EQ(fs::file_size(file), 2 * (line.size() + 1));
    fs::remove_all(dir);
}
#endif
