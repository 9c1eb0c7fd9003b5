// The upload against a real ClickHouse server, private to each test (scripts/analytics-server.sh
// on a free port of 127.0.0.1): the game autoplayed headless, its analytics.jsonl compared with
// what the database holds.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/RunGame.h"
#include "support/LoopbackPort.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string EventId(const std::string& line) {
    const std::string key = "\"event_id\":\"";
    const auto at = line.find(key);
    return at == std::string::npos ? "" : line.substr(at + key.size(), 32);
}

std::size_t CountOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

struct AutoplayUpload : ::testing::Test {
    TempDir server;
    TempDir data;
    int port = 0;
    std::string script = (BundledContent().parent_path() / "scripts" / "analytics-server.sh");

    void SetUp() override {
        if (Output("command -v clickhouse-server").empty())
            GTEST_SKIP() << "SKIPPED: clickhouse-server missing (scripts/deps.sh --analytics)";
        port = testsupport::FreeLoopbackPort();
        const std::string started =
            Output(script + " start " + server.Str() + " " + std::to_string(port) + " 2>&1");
        ASSERT_TRUE(fs::exists(server.Path() / "server.pid")) << started;
    }
    void TearDown() override {
        if (port) Output(script + " stop " + server.Str());
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    int ServerPid() const { return std::stoi(ReadText(server.Path() / "server.pid")); }

    std::string Query(const std::string& sql) const {
        const fs::path file = server.Path() / "query.sql";
        WriteText(file, sql);
        std::string out = Output("curl -sS --max-time 30 --data-binary @" + file.string() + " " +
                                 Url() + " 2>&1");
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    RunResult Play(int levels, const std::string& url) const {
        return RunGame({"--headless", "--autoplay", "--levels", std::to_string(levels), "--seed",
                        "1", "--data-dir", data.Str(), "--analytics-url", url});
    }

    std::vector<std::string> FileLines() const {
        return Lines(ReadText(data.Path() / "analytics.jsonl"));
    }
    std::string InstallId() const {
        return Lines(ReadText(data.Path() / "analytics-install-id")).at(0);
    }

    /// The event ids the database holds for this data folder, one row per event (FINAL), sorted.
    std::vector<std::string> StoredIds() const {
        return Lines(Query("SELECT event_id FROM trolley_dash.events FINAL WHERE install_id = '" +
                           InstallId() + "' ORDER BY event_id"));
    }
    std::vector<std::string> FileIds() const {
        std::vector<std::string> ids;
        for (const std::string& line : FileLines()) ids.push_back(EventId(line));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    /// Every line of the file is in the database, each once, and nothing else is.
    void ExpectEveryLineOnce() const {
        const std::vector<std::string> ids = FileIds();
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(StoredIds(), ids);
        EXPECT_EQ(Query("SELECT uniqExact(event_id) FROM trolley_dash.events WHERE install_id = '" +
                        InstallId() + "'"),
                  std::to_string(ids.size()));
    }
};

}  // namespace

TEST_F(AutoplayUpload, ThreeLevelsReachTheDatabaseEachLineOnce) {
    const RunResult r = Play(3, Url());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.out).size(), 3u);
    EXPECT_EQ(r.err, "");
    ExpectEveryLineOnce();
    // Sent once: no copy to merge away.
    EXPECT_EQ(
        Query("SELECT count() FROM trolley_dash.events WHERE install_id = '" + InstallId() + "'"),
        std::to_string(FileLines().size()));
    // The cursor stands at the end of what was sent: the next run sends nothing again.
    EXPECT_EQ(ReadText(data.Path() / "analytics.cursor"),
              std::to_string(fs::file_size(data.Path() / "analytics.jsonl")) + "\n");
    // Each row holds what its line said.
    EXPECT_EQ(Query("SELECT event, level, completed, platform, version FROM trolley_dash.events "
                    "FINAL WHERE install_id = '" +
                    InstallId() + "' ORDER BY time, event DESC LIMIT 2 FORMAT CSV"),
              "\"game_started\",\"level_0\",0,\"linux\",\"1.0.0\"\n"
              "\"game_finished\",\"level_0\",1,\"linux\",\"1.0.0\"");
}

// A server that stops answering mid-run (SIGSTOP) never holds the game up: it plays the same
// frames as without an upload and ends; the events go once it answers again, each once.
TEST_F(AutoplayUpload, AStoppedServerNeverSlowsTheGame) {
    TempDir plain;
    const RunResult reference = RunGame(
        {"--headless", "--autoplay", "--levels", "3", "--seed", "1", "--data-dir", plain.Str()});
    ASSERT_EQ(reference.exitCode, 0) << reference.err;

    GameProcess game({"--headless", "--autoplay", "--levels", "3", "--seed", "1", "--data-dir",
                      data.Str(), "--analytics-url", Url()});
    ASSERT_TRUE(game.WaitUntil([&] { return fs::exists(data.Path() / "analytics.jsonl"); }));
    ::kill(ServerPid(), SIGSTOP);
    const RunResult stopped = game.Wait();
    ::kill(ServerPid(), SIGCONT);
    ASSERT_EQ(stopped.exitCode, 0) << stopped.err;
    EXPECT_EQ(stopped.out, reference.out);  // the same frames of every level
    EXPECT_EQ(CountOf(stopped.err, "Analytics upload to"), 0u) << stopped.err;

    const RunResult second = Play(1, Url());
    ASSERT_EQ(second.exitCode, 0) << second.err;
    ExpectEveryLineOnce();
}

// A server that fails a batch (500), and one whose answer is lost after it inserted the batch:
// the batch is sent again, and the database holds every line once.
TEST_F(AutoplayUpload, AFailedOrLostAnswerIsSentAgainNeverTwice) {
    enum class Fault { Answer500, CutAfterInsert };
    for (Fault fault : {Fault::Answer500, Fault::CutAfterInsert}) {
        SCOPED_TRACE(fault == Fault::Answer500 ? "500" : "answer lost after the insert");
        for (const auto& e : fs::directory_iterator(data.Path())) fs::remove_all(e.path());
        // A proxy in front of the server that spoils every answer.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        ::listen(listener, 8);
        std::atomic<int> requests{0};
        std::thread proxy([&] {
            for (int client; (client = ::accept(listener, nullptr, nullptr)) >= 0;) {
                ++requests;
                std::string request;
                char buf[65536];
                // The whole request: headers, then as many bytes as Content-Length says.
                while (true) {
                    const ssize_t n = ::read(client, buf, sizeof buf);
                    if (n <= 0) break;
                    request.append(buf, static_cast<std::size_t>(n));
                    const auto end = request.find("\r\n\r\n");
                    if (end == std::string::npos) continue;
                    const auto cl = request.find("Content-Length: ");
                    const std::size_t body =
                        cl == std::string::npos ? 0 : std::stoul(request.substr(cl + 16));
                    if (request.size() >= end + 4 + body) break;
                }
                if (fault == Fault::Answer500) {
                    const std::string answer =
                        "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\n"
                        "Connection: close\r\n\r\nboom\n";
                    (void)!::write(client, answer.data(), answer.size());
                } else {
                    const int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
                    sockaddr_in s{};
                    s.sin_family = AF_INET;
                    s.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                    s.sin_port = htons(static_cast<std::uint16_t>(port));
                    if (::connect(upstream, reinterpret_cast<sockaddr*>(&s), sizeof s) == 0) {
                        (void)!::write(upstream, request.data(), request.size());
                        (void)!::read(upstream, buf, sizeof buf);  // the answer: inserted
                    }
                    ::close(upstream);
                }
                ::close(client);
            }
        });
        const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/";
        const RunResult spoiled = Play(3, proxyUrl);
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        proxy.join();
        ASSERT_EQ(spoiled.exitCode, 0) << spoiled.err;
        EXPECT_GE(requests.load(), 1);
        EXPECT_EQ(CountOf(spoiled.err, "Analytics upload to"), 1u) << spoiled.err;
        EXPECT_FALSE(fs::exists(data.Path() / "analytics.cursor"));  // nothing acknowledged
        EXPECT_EQ(StoredIds().size(), fault == Fault::Answer500 ? 0u : FileLines().size());

        const RunResult retried = Play(1, Url());
        ASSERT_EQ(retried.exitCode, 0) << retried.err;
        ExpectEveryLineOnce();
    }
}

// A data folder that fills up, or a cursor that cannot be kept: the game plays on, says so once,
// and what it could write reaches the database once.
TEST_F(AutoplayUpload, AFullDiskOrAnUnwritableCursorPlaysOnAndSaysSoOnce) {
    struct Case {
        const char* what;
        int levels;
        rlim_t fileLimit;  // bytes a file may grow to; 0: no limit
        bool cursorIsAFolder;
        const char* said;
    };
    const Case cases[] = {
        {"a full data folder", 5, 2000, false, "Analytics file"},
        {"a cursor that cannot be written", 3, 0, true, "Analytics cursor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(data.Path())) fs::remove_all(e.path());
        if (c.cursorIsAFolder) fs::create_directory(data.Path() / "analytics.cursor");
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // the game inherits it
        if (c.fileLimit) {
            rlimit small = saved;
            small.rlim_cur = c.fileLimit;
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        const RunResult r = Play(c.levels, Url());
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Lines(r.out).size(), static_cast<std::size_t>(c.levels));
        EXPECT_EQ(CountOf(r.err, c.said), 1u) << r.err;
        EXPECT_EQ(CountOf(r.err, "\n"), 1u) << r.err;
        ExpectEveryLineOnce();
    }
}

// The player's switch off (as the menu's switch keeps it): nothing is sent, nothing more is
// written, and the lines a failed upload left unsent are gone.
TEST_F(AutoplayUpload, TheSwitchOffSendsNothingAndDropsTheUnsentLines) {
    const RunResult offline =
        Play(2, "http://127.0.0.1:" + std::to_string(testsupport::FreeLoopbackPort()) + "/");
    ASSERT_EQ(offline.exitCode, 0) << offline.err;
    ASSERT_GE(FileLines().size(), 3u);  // unsent: nothing answered
    WriteText(data.Path() / "Settings.txt", "sound=on\nanalytics=off\n");

    const RunResult off = Play(2, Url());
    ASSERT_EQ(off.exitCode, 0) << off.err;
    EXPECT_EQ(FileLines().size(), 0u);
    EXPECT_EQ(StoredIds().size(), 0u);
    EXPECT_EQ(Query("SELECT count() FROM trolley_dash.events"), "0");

    // On again: the lines from then on go.
    WriteText(data.Path() / "Settings.txt", "sound=on\nanalytics=on\n");
    const RunResult on = Play(1, Url());
    ASSERT_EQ(on.exitCode, 0) << on.err;
    ExpectEveryLineOnce();
}

namespace {

/// One level's row of the studio's report, as scripts/analytics-report.sh --markdown prints it.
struct ReportRow {
    std::string started, completions, restarts, rate, attempts;
    bool operator==(const ReportRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ReportRow& r) {
    return out << r.started << " | " << r.completions << " | " << r.restarts << " | " << r.rate
               << " | " << r.attempts;
}

std::string Field(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const auto at = line.find(key);
    if (at == std::string::npos) return "";
    auto start = at + key.size();
    if (line[start] == '"') return line.substr(start + 1, line.find('"', start + 1) - start - 1);
    return line.substr(start, line.find_first_of(",}", start) - start);
}

}  // namespace

// The studio's report over what three players did: each figure of each level is what their
// analytics files say, counted here from the files themselves.
TEST_F(AutoplayUpload, TheReportCountsWhatThePlayersDid) {
    struct Player {
        const char* skill;
        const char* seed;
        const char* levels;
    };
    std::map<std::string, std::set<std::string>> started, completed;
    std::map<std::string, int> completions, restarts;
    std::map<std::string, std::vector<double>> attempts;
    for (const Player& p :
         {Player{"0.2", "1", "10"}, Player{"0.2", "2", "10"}, Player{"1", "3", "3"}}) {
        TempDir folder;
        const RunResult r =
            RunGame({"--headless", "--autoplay", "--autoplay-skill", p.skill, "--levels", p.levels,
                     "--seed", p.seed, "--data-dir", folder.Str(), "--analytics-url", Url()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::map<std::string, int> tries;
        for (const std::string& line : Lines(ReadText(folder.Path() / "analytics.jsonl"))) {
            const std::string level = Field(line, "level"), install = Field(line, "install_id");
            if (Field(line, "event") == "game_started") {
                started[level].insert(install);
            } else if (Field(line, "completed") == "true") {
                ++completions[level];
                if (completed[level].insert(install).second)
                    attempts[level].push_back(++tries[level]);
            } else {
                ++restarts[level];
                ++tries[level];
            }
        }
    }
    ASSERT_GT(restarts.size(), 0u) << "no player lost a level: the restarts go untested";

    const std::string report =
        Output((BundledContent().parent_path() / "scripts" / "analytics-report.sh").string() +
               " --markdown " + Url() + " 2>&1");
    std::map<std::string, ReportRow> rows;  // by the level's analytics name
    for (const std::string& line : Lines(report)) {
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, '|');) {
            const auto a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
            if (a != std::string::npos) cells.push_back(cell.substr(a, b - a + 1));
        }
        if (cells.size() != 6 || !std::isdigit(static_cast<unsigned char>(cells[0][0]))) continue;
        rows["level_" + std::to_string(std::stoi(cells[0]) - 1)] =
            ReportRow{cells[1], cells[2], cells[3], cells[4], cells[5]};
    }
    ASSERT_EQ(rows.size(), started.size()) << report;
    for (const auto& [level, players] : started) {
        SCOPED_TRACE(level);
        ReportRow want{std::to_string(players.size()), std::to_string(completions[level]),
                       std::to_string(restarts[level]), "", "-"};
        want.rate =
            std::to_string(static_cast<int>(100.0 * static_cast<double>(completed[level].size()) /
                                                static_cast<double>(players.size()) +
                                            0.5)) +
            "%";
        if (std::vector<double>& a = attempts[level]; !a.empty()) {
            std::sort(a.begin(), a.end());
            std::ostringstream median;
            median << (a[(a.size() - 1) / 2] + a[a.size() / 2]) / 2;
            want.attempts = median.str();
        }
        EXPECT_EQ(rows[level], want) << report;
    }
}
