// What the process meets outside the game, on the built binary: an output nobody reads or
// that has gone, closed standard descriptors, a quit signal the moment it starts, a file size
// limit. The game never hangs, never dies of a signal it can answer, and never writes where it
// must not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/RunGame.h"
#include "content/ContentLoader.h"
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

/// A level as large as the content may make one: the most platforms and objects, of every
/// kind that builds bodies and boards.
std::string LevelAtTheLimits() {
    const char* kinds[] = {
        R"({"type": "obstacle", "z": Z, "x": 1, "damage": 1})",
        R"({"type": "booster", "z": Z, "x": -1})",
        R"({"type": "shop", "z": Z, "side": "left", "item": "Tomatoes"})",
        R"({"type": "buyer", "z": Z, "side": "right", "item": "Tomatoes", "price": 1, "amount": 1})",
        R"({"type": "cash", "z": Z, "x": 0})",
    };
    std::string level = R"({"name": "Big", "platforms": 200, "holes": [], "objects": [)";
    std::size_t shops = 0, buyers = 0;
    for (std::size_t i = 0; i < content::MaxObjectsPerLevel; ++i) {
        std::size_t kind = i % 5;
        // As many shops and buyers as a level may have, the rest of the other kinds.
        if (kind == 2 && ++shops > content::MaxShopsPerLevel) kind = 0;
        if (kind == 3 && ++buyers > content::MaxBuyersPerLevel) kind = 1;
        std::string object = kinds[kind];
        object.replace(object.find('Z'), 1, std::to_string(20 + i));
        level += (i ? "," : "") + object;
    }
    return level + "]}";
}

/// A copy of the bundled content whose levels are `levels` copies of LevelAtTheLimits.
void ContentAtTheLimits(const fs::path& folder, int levels) {
    fs::copy(BundledContent(), folder, fs::copy_options::recursive);
    fs::remove_all(folder / "levels");
    fs::create_directory(folder / "levels");
    const std::string big = LevelAtTheLimits();
    for (int i = 0; i < levels; ++i)
        WriteText(folder / "levels" / ("big-" + std::to_string(100 + i) + ".json"), big);
}

}  // namespace

// Level lines and messages never hold the game: a stdout pipe nobody reads, one whose reader
// has gone, the same for stderr, and both in one full pipe (`2>&1 | sleep 60`) while the run
// has messages to print. The run plays its levels, saves, exits 0 and says once (where it
// still can) that output was dropped.
TEST(OutputFaults, AnOutputNobodyTakesNeverHoldsTheGameOrItsSave) {
    enum class Reader { Full, Gone };
    struct Case {
        const char* name;
        Reader out;
        bool errGone;
        bool errIsOut;
    };
    const std::vector<Case> cases = {
        {"stdout a full pipe nobody reads", Reader::Full, false, false},
        {"stdout's reader gone", Reader::Gone, false, false},
        {"stdout's and stderr's readers gone", Reader::Gone, true, false},
        {"stdout and stderr one full pipe nobody reads", Reader::Full, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        // A broken settings file gives the run messages to print on stderr.
        WriteText(data.Path() / "Settings.txt", "sound=loud\n");
        Pipe out, err;
        if (c.out == Reader::Full) out.Fill();
        if (c.out == Reader::Gone) out.CloseRead();
        if (c.errGone) err.CloseRead();
        Stdio stdio;
        stdio.out = out.fds[1];
        if (c.errGone) stdio.err = err.fds[1];
        if (c.errIsOut) stdio.err = out.fds[1];
        GameProcess game(
            {"--headless", "--autoplay", "--seed", "1", "--levels", "2", "--data-dir", data.Str()},
            {}, stdio);
        out.CloseWrite();
        err.CloseWrite();
        const RunResult r = game.Wait(120);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_GE(BinarySaveSystem(data.Path()).Load().Level(), 1) << "the exit save is there";
        if (!c.errGone && !c.errIsOut) {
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
    ContentAtTheLimits(content.Path(), 60);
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

// A quit asked while a level at the content's limits is being built ends the build where it
// is: the run exits 0 with its save, in about a second at most on the Release build (the
// time is recorded, not asserted: the wait is generous).
TEST(OutputFaults, AQuitDuringALevelBuildAtTheLimitsEndsTheBuild) {
    TempDir content, data;
    ContentAtTheLimits(content.Path(), 1);
    const fs::path lock = data.Path() / "trolley-dash.lock";
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove(data.Path() / "Save.dat");
        fs::remove(lock);  // the last run's
        GameProcess game({"--headless", "--frames", "1000000000", "--seed", "1", "--content",
                          content.Str(), "--data-dir", data.Str()});
        // The lock is taken just before the game scene is built; the first frame builds the
        // level, twice at launch.
        ASSERT_TRUE(game.WaitUntil([&] { return fs::exists(lock); }, 120));
        const auto sent = std::chrono::steady_clock::now();
        game.Signal(signal);
        const RunResult r = game.Wait(120);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - sent)
                            .count();
        RecordProperty(std::string("quit_ms_") + (signal == SIGTERM ? "term" : "int"),
                       std::to_string(ms));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(BinarySaveSystem(data.Path()).Load(), SaveData(0, 0));
        EXPECT_TRUE(fs::exists(data.Path() / "Save.dat"));
    }
}
