/*
 * Drives the analytics client against real files in a temporary folder and compares three things:
 * the lines on disk, the client's counters and its report stream. The tests go from plain
 * appending and escaping to targets that cannot be written, such as folders, pipes, device links
 * and a file that hits a size limit. A failed event has to show up in the counter and not as an
 * exception. Lines are read back while the client is still alive, so an event must have reached
 * the file by the time its call returns.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/analytics/FileAnalyticsClient.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test a path of its own, built from a random number and the test's name, and wipes it
// before and after. The folder itself is not created here, which lets tests check that the client
// makes it; tests that plant something in it create it first.
struct AnalyticsFile : ::testing::Test {
    fs::path dir;
    AnalyticsFile() {
        dir = fs::temp_directory_path() /
              ("td_analytics_" + std::to_string(std::random_device{}()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    ~AnalyticsFile() override { fs::remove_all(dir); }
    std::vector<std::string> Lines() const { return Lines(dir); }
    // A missing file gives an empty list, because the first getline fails at once.
    std::vector<std::string> Lines(const fs::path& folder) const {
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
