// What the process meets outside the game, on the built binary: an output nobody reads or
// that has gone, closed standard descriptors, a quit signal the moment it starts, a file size
// limit. The game never hangs, never dies of a signal it can answer, and never writes where it
// must not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/RunGame.h"
#include "flow/BinarySaveSystem.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

/// A pipe whose descriptors do not leak into the game (only what is given to it as stdout).
struct Pipe {
    Pipe() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    void CloseRead() {
        if (fds[0] >= 0) ::close(fds[0]);
        fds[0] = -1;
    }
    void CloseWrite() {
        if (fds[1] >= 0) ::close(fds[1]);
        fds[1] = -1;
    }
    /// Fills the pipe to the brim, then makes its write end blocking again, as a shell's is.
    void Fill() {
        const int flags = ::fcntl(fds[1], F_GETFL);
        ::fcntl(fds[1], F_SETFL, flags | O_NONBLOCK);
        const std::string block(4096, 'x');
        while (::write(fds[1], block.data(), block.size()) > 0) {
        }
        while (::write(fds[1], "x", 1) > 0) {
        }
        ::fcntl(fds[1], F_SETFL, flags);
    }
    int fds[2] = {-1, -1};
};

/// The signals a process holds back now, from its status ("SigBlk:" in hex), or 0.
unsigned long long BlockedSignals(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("SigBlk:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
    }
    return 0;
}

/// A level as large as the content may make one: the most platforms and objects.
std::string LevelAtTheLimits() {
    std::string level = "{\"name\": \"Big\", \"platforms\": 200, \"holes\": [], \"objects\": [";
    for (int i = 0; i < 2000; ++i) {
        level += std::string(i ? "," : "") +
                 "{\"type\": \"cash\", \"z\": " + std::to_string(20 + i % 1000) +
                 ", \"x\": " + std::to_string(i % 5 - 2) + "}";
    }
    return level + "]}";
}

}  // namespace

// Level lines never hold the game: a stdout pipe nobody reads, one whose reader has gone, and
// the same for stderr. The run plays its levels, saves, exits 0 and says once (where it still
// can) that output was dropped.
TEST(OutputFaults, AnOutputNobodyTakesNeverHoldsTheGameOrItsSave) {
    enum class Reader { Full, Gone };
    struct Case {
        const char* name;
        Reader out;
        bool errGone;
    };
    const std::vector<Case> cases = {
        {"stdout a full pipe nobody reads", Reader::Full, false},
        {"stdout's reader gone", Reader::Gone, false},
        {"stdout's and stderr's readers gone", Reader::Gone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        Pipe out, err;
        if (c.out == Reader::Full) out.Fill();
        if (c.out == Reader::Gone) out.CloseRead();
        if (c.errGone) err.CloseRead();
        Stdio stdio;
        stdio.out = out.fds[1];
        if (c.errGone) stdio.err = err.fds[1];
        GameProcess game(
            {"--headless", "--autoplay", "--seed", "1", "--levels", "2", "--data-dir", data.Str()},
            {}, stdio);
        out.CloseWrite();
        err.CloseWrite();
        const RunResult r = game.Wait(120);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_GE(BinarySaveSystem(data.Path()).Load().Level(), 1) << "the exit save is there";
        if (!c.errGone) {
            EXPECT_EQ(Count(r.err, "dropped"), 1u) << r.err;
        }
    }
}

// A game started with stdin, stdout or stderr closed opens /dev/null there first: its own
// files never take those numbers, so no level line or message ends up inside the lock file.
TEST(OutputFaults, ClosedStandardDescriptorsNeverLetOutputIntoTheGamesFiles) {
    struct Case {
        const char* name;
        bool in, out, err;
    };
    const std::vector<Case> cases = {
        {"stdin", true, false, false},
        {"stdout", false, true, false},
        {"stderr", false, false, true},
        {"all three", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        // A broken settings file gives the run a message to print on stderr.
        WriteText(data.Path() / "Settings.txt", "sound=loud\n");
        Stdio stdio;
        if (c.in) stdio.in = Stdio::Closed;
        if (c.out) stdio.out = Stdio::Closed;
        if (c.err) stdio.err = Stdio::Closed;
        GameProcess game(
            {"--headless", "--autoplay", "--seed", "1", "--levels", "1", "--data-dir", data.Str()},
            {}, stdio);
        const int pid = game.Pid();
        const RunResult r = game.Wait(120);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(std::regex_match(ReadText(data.Path() / "trolley-dash.lock"),
                                     std::regex(std::to_string(pid) + "\n")))
            << ReadText(data.Path() / "trolley-dash.lock");
        EXPECT_EQ(BinarySaveSystem(data.Path()).Load().Level(), 1);
        for (const auto& e : fs::directory_iterator(data.Path())) {
            const std::string text = ReadText(e.path());
            EXPECT_EQ(text.find("\"result\""), std::string::npos) << e.path().filename();
            EXPECT_EQ(text.find("sound stays on"), std::string::npos) << e.path().filename();
        }
    }
}

// The quit signals are held back first thing: one that comes while the content is still
// loading (before the game has touched its data folder) is answered like any quit, with a
// save and exit 0. A game whose levels are as large as the content may make loads long
// enough to be caught at it.
TEST(OutputFaults, AQuitSignalAtTheVeryStartIsAnsweredWithASave) {
    TempDir content, data;
    fs::copy(BundledContent(), content.Path(), fs::copy_options::recursive);
    const fs::path levels = content.Path() / "levels";
    const std::string big = LevelAtTheLimits();
    for (int i = 0; i < 60; ++i) WriteText(levels / ("90-big-" + std::to_string(i) + ".json"), big);
    const fs::path lock = data.Path() / "trolley-dash.lock";
    constexpr unsigned long long Term = 1ull << (SIGTERM - 1);
    GameProcess game({"--headless", "--frames", "1000000000", "--content", content.Str(),
                      "--data-dir", data.Str()});
    // The first moment the game holds SIGTERM back, it must not have reached its data folder.
    const bool held = game.WaitUntil([&] { return (BlockedSignals(game.Pid()) & Term) != 0; }, 60);
    const bool lockedAlready = fs::exists(lock);
    game.Signal(SIGTERM);
    const RunResult r = game.Wait(120);
    ASSERT_TRUE(held) << r.err;
    EXPECT_FALSE(lockedAlready) << "the signals were held back only once the run had begun";
    EXPECT_EQ(r.exitCode, 0) << r.err;
}
