#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/analytics/AnalyticsIds.h"
#include "engine/analytics/FileAnalyticsClient.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct AnalyticsFile : ::testing::Test {
    fs::path dir;
    AnalyticsFile() {
        dir = fs::temp_directory_path() /
              ("td_analytics_" + std::to_string(std::random_device{}()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    ~AnalyticsFile() override { fs::remove_all(dir); }
    /// The file's lines as the bridge made them: without what the client stamps on each.
    std::vector<std::string> Lines() const { return Lines(dir); }
    std::vector<std::string> Lines(const fs::path& folder) const {
        std::vector<std::string> out;
        for (const std::string& l : RawLines(folder)) {
            const auto stamp = l.find(",\"event_id\":");
            out.push_back(stamp == std::string::npos ? l : l.substr(0, stamp) + "}");
        }
        return out;
    }
    std::vector<std::string> RawLines(const fs::path& folder) const {
        std::ifstream in(folder / FileAnalyticsClient::FileName);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
};

}  // namespace

TEST_F(AnalyticsFile, AppendsOneJsonLinePerCallCreatingTheFolder) {
    const fs::path nested = dir / "nested";
    FileAnalyticsClient client(nested);
    client.GameStarted("level_0");
    client.GameFinished(true, 130, "level_0");
    client.GameFinished(false, 0, "level_7");
    client.GameFinished(false, -2.5f, "level_1");
    EXPECT_EQ(client.LinesWritten(), 4u);
    EXPECT_EQ(client.FailedWrites(), 0u);
    // Whole scores are written without a decimal point, 130 and not 130.0, while -2.5 keeps its
    // fraction.
    const std::vector<std::string> expected = {
        R"({"event":"game_started","level":"level_0"})",
        R"({"event":"game_finished","completed":true,"score":130,"level":"level_0"})",
        R"({"event":"game_finished","completed":false,"score":0,"level":"level_7"})",
        R"({"event":"game_finished","completed":false,"score":-2.5,"level":"level_1"})",
    };
    EXPECT_EQ(Lines(nested), expected);

    FileAnalyticsClient later(nested);  // a later launch appends to the same file
    later.GameStarted("level_1");
    EXPECT_EQ(Lines(nested).size(), 5u);
}

TEST_F(AnalyticsFile, PropertiesAndOddTextStayValidJson) {
    FileAnalyticsClient client(dir);
    client.GameFinished(true, std::numeric_limits<float>::quiet_NaN(), "a\"b\\c\n\x01",
                        {{"k", "v"}, {"z", "\t"}});
    // The newline inside the level name must not split the record in two.
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(
        Lines()[0],
        R"({"event":"game_finished","completed":true,"score":null,"level":"a\"b\\c\n\u0001","properties":{"k":"v","z":"\t"}})");
}

TEST_F(AnalyticsFile, AWriteThatFailsIsCountedAndNeverThrows) {
    fs::create_directories(dir);
    fs::create_directory(dir / FileAnalyticsClient::FileName);  // a folder where the file goes
    FileAnalyticsClient client(dir);
    EXPECT_NO_THROW(client.GameStarted("level_0"));
    EXPECT_NO_THROW(client.GameFinished(true, 1, "level_0"));
    EXPECT_EQ(client.FailedWrites(), 2u);
    EXPECT_EQ(client.LinesWritten(), 0u);

    // The temporary stream closes at the end of this statement, so the plain file exists before a
    // client tries to use it as a folder.
    std::ofstream(dir / "plain") << "x";
    FileAnalyticsClient underAFile(dir / "plain" / "sub");  // the folder cannot be made
    EXPECT_NO_THROW(underAFile.GameStarted("level_0"));
    EXPECT_EQ(underAFile.FailedWrites(), 1u);
}

namespace {

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t CountOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// Whatever stands where the file goes, no event blocks or throws; every failed event is counted
// and the first failure is reported once, naming the file and the reason.
TEST_F(AnalyticsFile, WhatIsNotARegularFileIsRefusedAndReportedOnce) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    // ASSERT_EQ returns from the lambda alone; a failed mkfifo marks the test as failed but does
    // not end the loop.
    const std::vector<Case> cases = {
        {"a named pipe nobody reads", [](auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "named pipe"},
        {"a link to /dev/full", [](auto& p) { fs::create_symlink("/dev/full", p); }, "device"},
        {"a link to /dev/null", [](auto& p) { fs::create_symlink("/dev/null", p); }, "device"},
        {"a folder", [](auto& p) { fs::create_directory(p); }, "folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left behind, since each make call needs the file's name to
        // be free.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(dir / FileAnalyticsClient::FileName);
        std::ostringstream report;
        FileAnalyticsClient client(dir, report);
        for (int i = 0; i < 3; ++i) {
            client.GameStarted("level_0");
            client.GameFinished(true, 1, "level_0");
        }
        // Three rounds of two events give six failures, yet the report may hold just one line.
        EXPECT_EQ(client.FailedWrites(), 6u);
        EXPECT_EQ(client.LinesWritten(), 0u);
        EXPECT_EQ(CountOf(report.str(), "\n"), 1u) << report.str();
        EXPECT_NE(report.str().find(client.FilePath().string()), std::string::npos) << report.str();
        EXPECT_NE(report.str().find(c.reason), std::string::npos) << report.str();
    }
}

// A pipe that someone reads is still not a file: nothing is sent down it.
TEST_F(AnalyticsFile, APipeWithAReaderGetsNothing) {
    fs::create_directories(dir);
    const fs::path pipe = dir / FileAnalyticsClient::FileName;
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // Without O_NONBLOCK this open would wait for a writer and hang the test. With a reader
    // present, opening the pipe for writing would succeed, so the client has to refuse it for what
    // it is.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::ostringstream report;
    FileAnalyticsClient client(dir, report);
    client.GameStarted("level_0");
    EXPECT_EQ(client.FailedWrites(), 1u);
    char buf[16];
    // Zero means no writer holds the pipe and -1 that one does but sent nothing; either way no
    // byte arrived.
    EXPECT_LE(::read(reader, buf, sizeof buf), 0);
    ::close(reader);
    EXPECT_NE(report.str().find("named pipe"), std::string::npos) << report.str();
}

// A regular file whose writes fail (here: the process may not grow files past 100 bytes, as on a
// full disk) is reported once; writing resumes when it can.
TEST_F(AnalyticsFile, FailedWritesAreReportedOnceAndWritingCarriesOn) {
    std::ostringstream report;
    FileAnalyticsClient client(dir, report);
    client.GameStarted("level_0");
    ASSERT_EQ(client.LinesWritten(), 1u);

    // The size limit and the signal handler belong to the whole process, so both are put back
    // before the results are checked.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Growing a file past the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write returns an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; a process may raise that again up to the hard limit without
    // special rights.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The file already holds 43 bytes and each of these lines needs 72 with its newline. Even the
    // first would end at 115, past the limit of 100.
    for (int i = 0; i < 20; ++i) client.GameFinished(false, 0, "level_0");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_GT(client.FailedWrites(), 15u);
    EXPECT_EQ(CountOf(report.str(), "\n"), 1u) << report.str();
    EXPECT_NE(report.str().find("write failed"), std::string::npos) << report.str();

    // Compared with the count at this point, so the check does not depend on how many of the
    // twenty events got through.
    const auto before = client.LinesWritten();
    client.GameStarted("level_1");
    EXPECT_EQ(client.LinesWritten(), before + 1);
    EXPECT_EQ(Lines().back(), R"({"event":"game_started","level":"level_1"})");
    // A write cut off at the limit can leave the start of a line behind, and the next event would
    // then be glued to it.
    for (const std::string& l : Lines()) EXPECT_EQ(l.back(), '}') << "half a line: " << l;
    // Recovering adds nothing to the report.
    EXPECT_EQ(CountOf(report.str(), "\n"), 1u) << report.str();
}

namespace {

/// The text of a string field of a JSON line, "" when it has none.
std::string Field(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const auto at = line.find(key);
    if (at == std::string::npos) return "";
    auto start = at + key.size();
    if (line[start] == '"') {
        ++start;
        return line.substr(start, line.find('"', start) - start);
    }
    return line.substr(start, line.find_first_of(",}", start) - start);
}

}  // namespace

// Every line carries the event's own id, the data folder's install id (kept in its own file and
// the same for every run there), the run's session id, the time, the version and the platform.
TEST_F(AnalyticsFile, EveryLineCarriesItsIdsTimeVersionAndPlatform) {
    AnalyticsSettings settings;
    settings.version = "9.8.7";
    std::vector<std::string> sessions;
    for (int run = 0; run < 2; ++run) {
        std::ostringstream report;
        FileAnalyticsClient client(dir, report, settings);
        std::int64_t now = 1798848000000 + run;
        client.SetClock([&now] { return now++; });
        client.GameStarted("level_0");
        client.GameFinished(true, 3, "level_0");
        sessions.push_back(client.SessionId());
        EXPECT_EQ(report.str(), "");
    }
    const std::vector<std::string> lines = RawLines(dir);
    ASSERT_EQ(lines.size(), 4u);
    std::ifstream idFile(dir / AnalyticsIds::InstallIdFileName);
    std::string installId;
    std::getline(idFile, installId);
    EXPECT_TRUE(AnalyticsIds::IsId(installId)) << installId;
    std::vector<std::string> eventIds;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_TRUE(AnalyticsIds::IsId(Field(lines[i], "event_id")));
        eventIds.push_back(Field(lines[i], "event_id"));
        EXPECT_EQ(Field(lines[i], "install_id"), installId);
        EXPECT_EQ(Field(lines[i], "session_id"), sessions[i / 2]);
        EXPECT_EQ(Field(lines[i], "time"), std::to_string(1798848000000 + i / 2 + i % 2));
        EXPECT_EQ(Field(lines[i], "version"), "9.8.7");
#ifdef __EMSCRIPTEN__
        EXPECT_EQ(Field(lines[i], "platform"), "web");
#else
        EXPECT_EQ(Field(lines[i], "platform"), "linux");
#endif
    }
    EXPECT_NE(sessions[0], sessions[1]);
    std::sort(eventIds.begin(), eventIds.end());
    EXPECT_EQ(std::unique(eventIds.begin(), eventIds.end()), eventIds.end());
    EXPECT_EQ((fs::status(dir / FileAnalyticsClient::FileName).permissions() & fs::perms::all),
              fs::perms::owner_read | fs::perms::owner_write);
}

// A missing or damaged install id file gets a new id; a link in its place is left alone.
TEST_F(AnalyticsFile, ADamagedInstallIdIsMadeAnew) {
    for (const char* damaged : {"", "xyz\n", "0123456789abcdef0123456789abcdeF\n",
                                "0123456789abcdef0123456789abcdef0\n"}) {
        SCOPED_TRACE(damaged);
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / AnalyticsIds::InstallIdFileName) << damaged;
        std::string problem;
        const std::string id = AnalyticsIds::InstallId(dir, problem);
        EXPECT_TRUE(AnalyticsIds::IsId(id));
        EXPECT_EQ(problem, "");
        EXPECT_EQ(AnalyticsIds::InstallId(dir, problem), id);  // kept
    }
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "elsewhere") << "0123456789abcdef0123456789abcdef\n";
    fs::create_symlink(dir / "elsewhere", dir / AnalyticsIds::InstallIdFileName);
    std::string problem;
    EXPECT_NE(AnalyticsIds::InstallId(dir, problem), "0123456789abcdef0123456789abcdef");
    EXPECT_NE(problem.find("symbolic link"), std::string::npos) << problem;
}

// A link where the file goes, to a file elsewhere, is never written through: the file it names
// stays as it was, and the refusal is reported once.
TEST_F(AnalyticsFile, ALinkToAFileElsewhereIsNeverWrittenThrough) {
    struct Case {
        const char* what;
        void (*make)(const fs::path& target, const fs::path& link, std::error_code& ec);
        const char* reason;
    };
    const Case cases[] = {
        {"a symbolic link",
         [](const fs::path& t, const fs::path& l, std::error_code& ec) {
             fs::create_symlink(t, l, ec);
         },
         "symbolic link"},
        {"a hard link",
         [](const fs::path& t, const fs::path& l, std::error_code& ec) {
             fs::create_hard_link(t, l, ec);
         },
         "hard link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir / "other");
        const fs::path target = dir / "other" / "notes.txt";
        std::ofstream(target) << "keep me";
        std::error_code ec;
        c.make(target, dir / FileAnalyticsClient::FileName, ec);
        if (ec) {
            // The browser's in-memory file system has no hard links: nothing to refuse there.
            std::printf("note: no %s here (%s)\n", c.what, ec.message().c_str());
            continue;
        }
        std::ostringstream report;
        FileAnalyticsClient client(dir, report);
        client.GameStarted("level_0");
        client.GameStarted("level_1");
        EXPECT_EQ(client.LinesWritten(), 0u);
        EXPECT_EQ(client.FailedWrites(), 2u);
        std::ifstream in(target);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "keep me");
        EXPECT_EQ(CountOf(report.str(), "\n"), 1u) << report.str();
        EXPECT_NE(report.str().find(c.reason), std::string::npos) << report.str();
    }
}

// A file that ends in a line cut off (a crash, a full disk) gets the next event on a line of its
// own: the cut line stays as it was and every new line is whole.
TEST_F(AnalyticsFile, TheEventAfterACutOffLineStartsANewLine) {
    fs::create_directories(dir);
    const std::string cut = R"({"event":"game_finished","completed":tr)";
    std::ofstream(dir / FileAnalyticsClient::FileName, std::ios::binary)
        << R"({"event":"game_started","level":"level_0"})"
        << "\n"
        << cut;
    FileAnalyticsClient client(dir);
    client.GameStarted("level_1");
    client.GameStarted("level_2");
    const std::vector<std::string> expected = {
        R"({"event":"game_started","level":"level_0"})",
        cut,
        R"({"event":"game_started","level":"level_1"})",
        R"({"event":"game_started","level":"level_2"})",
    };
    EXPECT_EQ(Lines(), expected);
}
