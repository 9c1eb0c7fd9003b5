// The uploader on its own: the address it posts to, what it says when nothing answers and what
// it leaves in the queue, and a batch the server fails sent again in the same run.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

#ifndef __EMSCRIPTEN__
namespace {

/// A one-thread HTTP endpoint on 127.0.0.1 that answers the POSTs it gets with the given
/// statuses in turn (200 once they run out) and keeps their bodies.
class Endpoint {
public:
    explicit Endpoint(std::vector<int> statuses) : _statuses(std::move(statuses)) {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&a), &len);
        ::listen(_listener, 8);
        _port = ntohs(a.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~Endpoint() {
        ::shutdown(_listener, SHUT_RDWR);
        ::close(_listener);
        _thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }
    std::vector<std::string> Bodies() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _bodies;
    }
    /// Waits until `n` requests have been answered (or a minute has passed).
    bool WaitForAnswers(std::size_t n) {
        std::unique_lock<std::mutex> lock(_mutex);
        return _answered.wait_for(lock, std::chrono::minutes(1), [&] { return _done >= n; });
    }

private:
    void Serve() {
        for (int client; (client = ::accept(_listener, nullptr, nullptr)) >= 0;) {
            std::string request;
            char buf[65536];
            std::size_t headerEnd = std::string::npos, length = 0;
            while (headerEnd == std::string::npos || request.size() < headerEnd + 4 + length) {
                const ssize_t n = ::read(client, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
                if (headerEnd == std::string::npos &&
                    (headerEnd = request.find("\r\n\r\n")) != std::string::npos) {
                    const auto cl = request.find("Content-Length: ");
                    if (cl != std::string::npos) length = std::stoul(request.substr(cl + 16));
                }
            }
            int status = 200;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                if (headerEnd != std::string::npos)
                    _bodies.push_back(request.substr(headerEnd + 4));
                if (_next < _statuses.size()) status = _statuses[_next++];
            }
            const std::string answer = "HTTP/1.1 " + std::to_string(status) +
                                       " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)!::write(client, answer.data(), answer.size());
            ::close(client);
            {
                std::lock_guard<std::mutex> lock(_mutex);
                ++_done;
            }
            _answered.notify_all();
        }
    }

    std::vector<int> _statuses;
    std::size_t _next = 0;
    std::size_t _done = 0;
    std::vector<std::string> _bodies;
    std::mutex _mutex;
    std::condition_variable _answered;
    int _listener = -1;
    int _port = 0;
    std::thread _thread;
};

}  // namespace

// A full batch goes at once; the server's 500 is said once and the same batch goes again after
// the back-off, in the same run, until the server takes it and the cursor moves past it.
TEST(AnalyticsUploaderRetry, AFailedBatchGoesAgainInTheSameRun) {
    const fs::path dir =
        fs::temp_directory_path() / ("td_uploader_retry_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const fs::path file = dir / "analytics.jsonl";
    {
        std::ofstream out(file);
        for (std::size_t i = 0; i < AnalyticsUploader::MaxBatchLines; ++i)
            out << R"({"event":"game_started","level":"level_0","event_id":")" << std::hex
                << (0x10000000 + i) << R"(000000000000000000000000"})"
                << "\n";
    }
    Endpoint endpoint({500});
    std::ostringstream report;
    {
        AnalyticsUploader uploader(file, endpoint.Url(), report);
        ASSERT_TRUE(endpoint.WaitForAnswers(2));  // the 500, then the same batch again
    }
    const std::vector<std::string> bodies = endpoint.Bodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], bodies[1]);
    std::ifstream in(file);
    EXPECT_EQ(bodies[0], std::string(std::istreambuf_iterator<char>(in), {}));
    std::ifstream cursorIn(dir / AnalyticsUploader::CursorFileName);
    std::string cursor;
    std::getline(cursorIn, cursor);
    EXPECT_EQ(cursor, std::to_string(fs::file_size(file)));
    EXPECT_NE(report.str().find("HTTP 500"), std::string::npos) << report.str();
    EXPECT_EQ(report.str().find('\n'), report.str().size() - 1) << report.str();
    fs::remove_all(dir);
}
#endif
