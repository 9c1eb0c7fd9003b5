// The one run path, end to end on the built game: window (SDL's offscreen driver) and headless
// runs save at exit into the same default folder, check and lock the data folder at start, and
// end on a quit signal as on any quit. In a Release build of the tests the game run here is the
// Release game that ships.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/RunGame.h"
#include "flow/BinarySaveSystem.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> Offscreen = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                            "ASAN_OPTIONS=detect_leaks=0"};

/// Whether this machine can make a GL context on the offscreen driver at all: the game says
/// so in its own words when it cannot (any other failure is the game's and is not skipped).
bool HaveOffscreenGl() {
    static const bool have = [] {
        TempDir data;
        RunResult r = RunGame({"--frames", "1", "--data-dir", data.Str()}, Offscreen);
        return r.err.find("cannot open a window") == std::string::npos &&
               r.err.find("renderer does not start") == std::string::npos;
    }();
    return have;
}

SaveData ReadSave(const fs::path& folder) {
    return BinarySaveSystem(folder).Load();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

struct Backend {
    const char* name;
    std::vector<std::string> flags;
    std::vector<std::string> env;
};

std::vector<Backend> Backends() {
    std::vector<Backend> all = {{"headless", {"--headless"}, {}}};
    if (HaveOffscreenGl()) all.push_back({"window", {}, Offscreen});
    return all;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// The Release game used to crash at exit (its GL objects were freed after their context).
TEST(RunPath, AWindowRunOnTheOffscreenDriverExitsCleanly) {
    if (!HaveOffscreenGl()) GTEST_SKIP() << "no GL context on SDL's offscreen driver";
#ifdef NDEBUG
    RecordProperty("game", "Release build");
#endif
    for (const char* frames : {"1", "60"}) {
        SCOPED_TRACE(frames);
        TempDir data;
        RunResult r = RunGame(
            {"--autoplay", "--seed", "1", "--frames", frames, "--data-dir", data.Str()}, Offscreen);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(fs::exists(data.Path() / "Save.dat"));
    }
}

// One loop, one input path: the autopilot's pointer goes through the window's own pointer
// path, and the window plays exactly as headless does. Level 0 of seed 1 ends after about
// 2,000 frames: 1,200 stop in the middle of it, after the run has picked up cash and sold
// goods, and the save at exit holds the money of that moment, the same in both.
TEST(RunPath, TheWindowPlaysAsHeadlessDoesAndBothSaveMidLevelAtExit) {
    std::vector<SaveData> saves;
    for (const Backend& b : Backends()) {
        SCOPED_TRACE(b.name);
        TempDir data;
        BinarySaveSystem(data.Path()).Save(SaveData(0, 500));
        RunResult r = RunGame(Join(b.flags, {"--autoplay", "--seed", "1", "--frames", "1200",
                                             "--data-dir", data.Str()}),
                              b.env);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(r.out, "") << "the level ended before the stop";
        saves.push_back(ReadSave(data.Path()));
        EXPECT_EQ(saves.back().Level(), 0);
        EXPECT_NE(saves.back().Money(), 500) << "the save still holds the level start's balance";
    }
    if (saves.size() < 2) GTEST_SKIP() << "no GL context on SDL's offscreen driver";
    EXPECT_EQ(saves[1], saves[0]);
}

// A won level's save at exit holds the next level and the balance with the reward, a lost
// one's its own level: quitting on the end screen never replays a level with its reward kept.
TEST(RunPath, AfterALevelEndTheExitSaveHoldsTheLevelToPlayNext) {
    TempDir data;
    RunResult r = RunGame(
        {"--headless", "--autoplay", "--seed", "1", "--levels", "1", "--data-dir", data.Str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::smatch m;
    const std::string line = Lines(r.out).at(0);
    ASSERT_TRUE(
        std::regex_search(line, m, std::regex(R"re("result":"(won|lost)".*"balance":(-?\d+))re")))
        << line;
    const int balance = std::stoi(m[2]);
    EXPECT_GT(balance, 0);
    EXPECT_EQ(ReadSave(data.Path()), SaveData(m[1] == "won" ? 1 : 0, balance)) << line;
}

// Window and headless keep their save in the same default folder.
TEST(RunPath, OneDefaultDataFolderForWindowAndHeadless) {
    for (const Backend& b : Backends()) {
        SCOPED_TRACE(b.name);
        TempDir xdg, home;
        RunResult r = RunGame(Join(b.flags, {"--frames", "3"}),
                              Join(b.env, {"XDG_DATA_HOME=" + xdg.Str(), "HOME=" + home.Str()}));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(fs::exists(xdg.Path() / "TrolleyDash" / "trolley-dash" / "Save.dat"));
        EXPECT_TRUE(fs::is_empty(home.Path()));

        RunResult r2 = RunGame(Join(b.flags, {"--frames", "3"}),
                               Join({"-XDG_DATA_HOME", "HOME=" + home.Str()}, b.env));
        ASSERT_EQ(r2.exitCode, 0) << r2.err;
        EXPECT_TRUE(fs::exists(home.Path() / ".local" / "share" / "TrolleyDash" / "trolley-dash" /
                               "Save.dat"));
    }
    RunResult help = RunGame({"--help"});
    EXPECT_NE(help.out.find("TrolleyDash/trolley-dash"), std::string::npos) << help.out;
}

// A data folder that cannot hold a save is refused at start with the reason, before anything
// runs; a missing one is made.
TEST(RunPath, ADataFolderThatCannotBeUsedExits2WithTheReason) {
    TempDir scratch;
    WriteText(scratch.Path() / "plain", "a file");
    struct Case {
        std::string folder;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {(scratch.Path() / "plain").string(), "is not a folder"},
        {"/dev/null", "is not a folder"},
        {(scratch.Path() / "plain" / "below").string(), "cannot be created"},
    };
    for (const Case& c : cases) {
        for (const Backend& b : Backends()) {
            SCOPED_TRACE(c.folder + " " + b.name);
            RunResult r = RunGame(Join(b.flags, {"--frames", "3", "--data-dir", c.folder}), b.env);
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_NE(r.err.find(c.folder), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
            EXPECT_EQ(r.out, "");
        }
    }
    const fs::path made = scratch.Path() / "new" / "folder";
    RunResult r = RunGame({"--headless", "--frames", "3", "--data-dir", made.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(made / "Save.dat"));
}

// A run none of whose saves could be written says so once at exit and fails; the refused save
// of the first level (built twice at launch) is reported once. Here a file size limit refuses
// every save (and the game lives through it: SIGXFSZ is a failed write, not a death); the
// limit holds for every file the game writes, so its output goes through a pipe, stderr into
// one stream with stdout.
TEST(RunPath, ARunThatSavedNothingSaysSoAtExit) {
    if (std::system("prlimit --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "prlimit (util-linux) is needed to limit the game's file size";
    TempDir data;
    RunResult run =
        RunGame({"-c", "{ prlimit --fsize=100 -- \"$0\" \"$@\" 2>&1; echo \"exit $?\"; } | cat",
                 GameBinary().string(), "--headless", "--autoplay", "--seed", "1", "--levels", "1",
                 "--data-dir", data.Str()},
                {}, "sh");
    const std::string& r = run.out;
    EXPECT_EQ(Count(r, "exit 1\n"), 1u) << r;
    EXPECT_EQ(Count(r, "\"result\""), 1u) << r;  // the level was played all the same
    EXPECT_EQ(Count(r, "cannot write the save file"), 2u) << r;  // its line, and at exit
    EXPECT_EQ(Count(r, "Save.dat: write failed: File too large"), 2u) << r;
    EXPECT_EQ(Count(r, "nothing was saved this run"), 1u) << r;
}

// What every save of the run will need is checked at the start: a run that could never save
// is refused there (exit 2, one line naming the file), and what only looks like it (a folder
// in Save.dat's place while an earlier damaged copy is kept) does not stop it.
TEST(RunPath, WhatEverySaveNeedsIsCheckedAtTheStart) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> make;  // the data folder to run on
        std::string reason;                             // empty: the run saves
    };
    auto saveFolderAnd = [](int kept) {
        return [kept](const fs::path& root) {
            fs::create_directories(root / "Save.dat" / "x");
            for (int n = 1; n <= kept; ++n)
                fs::create_directories(BinarySaveSystem(root).CorruptPath(n) / "x");
            return root;
        };
    };
    auto deepFolder = [](std::size_t length) {
        return [length](const fs::path& root) {
            fs::path p = root;
            while (p.string().size() + 101 < length) p /= std::string(100, 'd');
            p /= std::string(length - p.string().size() - 1, 'e');
            fs::create_directories(p);
            EXPECT_EQ(p.string().size(), length);
            return p;
        };
    };
    const std::vector<Case> cases = {
        {"Save.dat a folder, Save.dat.corrupt kept", saveFolderAnd(1), ""},
        {"Save.dat a folder, every name to move it to taken",
         saveFolderAnd(BinarySaveSystem::MaxCorruptCopies), "cannot be moved aside"},
        // The folder's path fits these, the temporary files' next to its files do not.
        {"a data folder path of 4076 bytes", deepFolder(4076), "cannot create a temporary file"},
        {"a data folder path of 4077 bytes", deepFolder(4077), "cannot create a temporary file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        const fs::path data = c.make(root.Path());
        RunResult r = RunGame({"--headless", "--autoplay", "--seed", "1", "--levels", "1",
                               "--data-dir", data.string()});
        if (c.reason.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(ReadSave(data), SaveData(1, ReadSave(data).Money()));
            EXPECT_TRUE(fs::is_directory(BinarySaveSystem(data).CorruptPath(1)));
            EXPECT_TRUE(fs::is_directory(BinarySaveSystem(data).CorruptPath(2)));
            continue;
        }
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(r.err.rfind("trolley-dash: the ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(data.string()), std::string::npos) << "names the file";
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
    }
}

// A good Save.dat this run cannot open (a root-owned 0600 file, as a run with sudo leaves it)
// is not damaged: the start stops with the reason (exit 2), and the file is left as it was.
TEST(RunPath, ASaveThatCannotBeOpenedStopsTheStartAndIsLeftAlone) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the game as another user";
    if (std::system("setpriv --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "setpriv (util-linux) is needed to run the game as another user";
    TempDir root;
    const fs::path data = root.Path() / "data";
    fs::create_directories(data);
    BinarySaveSystem(data).Save(SaveData(4, 321));  // root's, 0600
    ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(root.Path().c_str(), 0755), 0);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        RunResult r = RunGame({"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                               GameBinary().string(), "--headless", "--autoplay", "--seed", "1",
                               "--levels", "1", "--data-dir", data.string()},
                              {}, "setpriv");
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find((data / "Save.dat").string()), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_EQ(ReadSave(data), SaveData(4, 321));
        EXPECT_FALSE(fs::exists(BinarySaveSystem(data).CorruptPath(1)));
    }
}

// SIGTERM, SIGINT and SIGHUP end a run as a quit does: the frame finishes, the game saves and
// the process exits 0.
TEST(RunPath, AQuitSignalSavesAndExitsZero) {
    for (const Backend& b : Backends()) {
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::string(b.name) + " " + strsignal(signal));
            TempDir data;
            const fs::path save = data.Path() / "Save.dat";
            GameProcess game(
                Join(b.flags, {"--frames", "1000000000", "--seed", "3", "--data-dir", data.Str()}),
                b.env);
            // The level start writes the save; take it away, so only the quit can bring it back.
            ASSERT_TRUE(game.WaitUntil([&] { return fs::exists(save); }));
            fs::remove(save);
            game.Signal(signal);
            RunResult r = game.Wait();
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_TRUE(fs::exists(save));
            EXPECT_EQ(ReadSave(data.Path()), SaveData(0, 0));
            EXPECT_EQ(r.err, "");
        }
    }
}

// Two games on one data folder would overwrite each other's progress: the second is refused,
// naming the process that holds the folder.
TEST(RunPath, ASecondGameOnTheSameFolderIsRefusedNamingTheFirst) {
    TempDir data;
    GameProcess first({"--headless", "--frames", "1000000000", "--data-dir", data.Str()});
    const fs::path lock = data.Path() / "trolley-dash.lock";
    const std::string pid = std::to_string(first.Pid());
    ASSERT_TRUE(first.WaitUntil([&] { return ReadText(lock) == pid + "\n"; }));
    for (const Backend& b : Backends()) {
        SCOPED_TRACE(b.name);
        RunResult second =
            RunGame(Join(b.flags, {"--frames", "3", "--data-dir", data.Str()}), b.env);
        EXPECT_EQ(second.exitCode, 2);
        EXPECT_NE(second.err.find("in use"), std::string::npos) << second.err;
        EXPECT_NE(second.err.find("process " + pid), std::string::npos) << second.err;
        EXPECT_EQ(second.err.find('\n'), second.err.size() - 1) << "one line: " << second.err;
    }
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait().exitCode, 0);
    // Once the first has gone, the folder is free again.
    RunResult after = RunGame({"--headless", "--frames", "3", "--data-dir", data.Str()});
    EXPECT_EQ(after.exitCode, 0) << after.err;
}

// The screenshot goes through a temporary file created new: what someone put under the old
// fixed temporary name (a named pipe the write would wait on, a link to a file elsewhere the
// PNG would overwrite) is left alone, and the screenshot is written all the same.
TEST(RunPath, AScreenshotNeverWritesThroughWhatStandsNextToIt) {
    if (!HaveOffscreenGl()) GTEST_SKIP() << "no GL context on SDL's offscreen driver";
    struct Case {
        const char* name;
        std::function<void(const fs::path& planted, const fs::path& outside)> plant;
    };
    const std::vector<Case> cases = {
        {"a named pipe", [](auto& p, auto&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to a file elsewhere", [](auto& p, auto& o) { fs::create_symlink(o, p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data, shots;
        const fs::path shot = shots.Path() / "shot.png";
        const fs::path planted = shots.Path() / "shot.png.tmp";
        const fs::path outside = data.Path() / "outside";
        WriteText(outside, "keep");
        c.plant(planted, outside);
        GameProcess game({"--frames", "3", "--screenshot", shot.string(), "--data-dir", data.Str()},
                         Offscreen);
        const RunResult r = game.Wait(120);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ReadText(shot).substr(1, 3), "PNG");
        EXPECT_EQ(ReadText(outside), "keep");
        EXPECT_TRUE(fs::is_fifo(planted) || fs::is_symlink(planted));
    }
}
