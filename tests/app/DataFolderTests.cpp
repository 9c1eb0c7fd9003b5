// The data folder as an unlucky user or a careful attacker leaves it, on the built game: what
// stands in the lock file's place, a lock that must hold while its game runs, a lock held by
// someone else, private modes, no usable home, and terminal control bytes in what is printed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/RunGame.h"
#include "flow/BinarySaveSystem.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

const char* const LockName = "trolley-dash.lock";

RunResult RunBriefly(const fs::path& data, const std::vector<std::string>& env = {}) {
    return RunGame({"--headless", "--frames", "3", "--data-dir", data.string()}, env);
}

bool OneLine(const std::string& text) {
    return !text.empty() && text.find('\n') == text.size() - 1;
}

unsigned Mode(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

}  // namespace

// Whatever stands in the lock file's place that is not a file of the game's is refused at the
// start in words that name the lock file and what it is (never "the data folder cannot be
// written"), and is left as it is: a link's target is never written through.
TEST(DataFolder, EveryLockFileShapeIsRefusedNamingTheLockFile) {
    struct Case {
        const char* name;
        std::function<bool(const fs::path& lock, const fs::path& outside)> make;  // false: skip
        std::string words;
    };
    const std::vector<Case> cases = {
        {"a folder", [](auto& l, auto&) { return fs::create_directory(l); }, "is a folder"},
        {"a named pipe", [](auto& l, auto&) { return ::mkfifo(l.c_str(), 0600) == 0; },
         "is a named pipe"},
        {"a socket",
         [](auto& l, auto&) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             std::strncpy(addr.sun_path, l.c_str(), sizeof addr.sun_path - 1);
             const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
             ::close(s);
             return bound;
         },
         "is a socket"},
        {"a device",
         [](auto& l, auto&) { return ::mknod(l.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
         "is a device"},
        {"a dangling link",
         [](auto& l, auto& o) {
             fs::create_symlink(o.parent_path() / "gone", l);
             return true;
         },
         "is a symbolic link"},
        {"a link to a file elsewhere",
         [](auto& l, auto& o) {
             fs::create_symlink(o, l);
             return true;
         },
         "is a symbolic link"},
        {"a hard link to a file elsewhere",
         [](auto& l, auto& o) {
             fs::create_hard_link(o, l);
             return true;
         },
         "hard link"},
        {"an immutable file",
         [](auto& l, auto&) {
             WriteText(l, "1\n");
             return std::system(("chattr +i '" + l.string() + "' 2>/dev/null").c_str()) == 0;
         },
         "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        const fs::path data = scratch.Path() / "data";
        const fs::path outside = scratch.Path() / "outside";
        fs::create_directory(data);
        WriteText(outside, "someone else's\n");
        const fs::path lock = data / LockName;
        if (!c.make(lock, outside)) {
            std::cout << "skipped: cannot make " << c.name << " here (needs root)\n";
            continue;
        }
        const RunResult r = RunBriefly(data);
        std::system(("chattr -i '" + lock.string() + "' 2>/dev/null").c_str());
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find("the lock file " + lock.string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
        EXPECT_TRUE(OneLine(r.err)) << r.err;
        EXPECT_EQ(ReadText(outside), "someone else's\n");
        EXPECT_FALSE(fs::exists(data / BinarySaveSystem::FileName));
    }
}

// The lock is on the folder itself and holds while its game runs: removing the lock file
// does not let a second game in; a folder removed is made again and kept by its game; and a
// game whose folder another game has made anew meanwhile does not save over that game's.
TEST(DataFolder, TheLockHoldsWhileItsGameRuns) {
    TempDir scratch;
    const fs::path data = scratch.Path() / "data";
    const fs::path save = data / BinarySaveSystem::FileName;
    const std::vector<std::string> forever = {"--headless", "--frames", "1000000000", "--data-dir",
                                              data.string()};
    GameProcess first(forever);
    const std::string pid = std::to_string(first.Pid());
    ASSERT_TRUE(first.WaitUntil([&] { return fs::exists(save); }));

    fs::remove(data / LockName);
    RunResult second = RunBriefly(data);
    EXPECT_EQ(second.exitCode, 2) << second.err;
    EXPECT_NE(second.err.find("in use by another trolley-dash (process " + pid + ")"),
              std::string::npos)
        << second.err;

    // The whole folder removed: nobody else took it, so the game makes it again at its save.
    fs::remove_all(data);
    first.Signal(SIGTERM);
    RunResult r = first.Wait();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(BinarySaveSystem(data).Load(), SaveData(0, 0));

    // Replaced (in one step, so the game cannot make it again in between) by a folder that
    // another game then keeps its progress in: the first says it will not save into it, and
    // the other's save stays.
    fs::remove(save);
    GameProcess again(forever);
    ASSERT_TRUE(again.WaitUntil([&] {
        return fs::exists(save) && ReadText(data / LockName) == std::to_string(again.Pid()) + "\n";
    }));
    const fs::path replacement = scratch.Path() / "replacement";
    fs::create_directories(replacement);
    BinarySaveSystem(replacement).Save(SaveData(6, 600));
    ASSERT_EQ(::renameat2(AT_FDCWD, replacement.c_str(), AT_FDCWD, data.c_str(), RENAME_EXCHANGE),
              0)
        << std::strerror(errno);
    GameProcess other(forever);
    ASSERT_TRUE(other.WaitUntil([&] {
        return ReadText(data / LockName) == std::to_string(other.Pid()) + "\n";
    })) << other.Wait(1).err;
    again.Signal(SIGTERM);
    r = again.Wait();
    EXPECT_NE(r.err.find("was replaced while this game ran"), std::string::npos) << r.err;
    EXPECT_EQ(BinarySaveSystem(data).Load(), SaveData(6, 600));
    other.Signal(SIGTERM);
    EXPECT_EQ(other.Wait().exitCode, 0);
    EXPECT_EQ(BinarySaveSystem(data).Load(), SaveData(6, 600));
}

// A lock held by a program that is not a trolley-dash of this user (here: this test, with a
// shared lock, as any reader could take) is reported as what it is, never as another game;
// and the process named is the one that holds the lock, not a pid left in the lock file.
TEST(DataFolder, ALockHeldByAnotherProgramIsReportedAsSuch) {
    TempDir data;
    WriteText(data.Path() / LockName, "999999\n");  // a game long gone
    const int fd = ::open(data.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    const RunResult r = RunBriefly(data.Path());
    ::close(fd);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("locked by process " + std::to_string(::getpid())), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("not a trolley-dash of this user"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("999999"), std::string::npos) << r.err;
    EXPECT_TRUE(OneLine(r.err)) << r.err;
    EXPECT_EQ(RunBriefly(data.Path()).exitCode, 0) << "free once the other lets go";
}

// What the game keeps is this user's only, as a phone's private storage is: the folders it
// makes and the one it is given are 0700, its files 0600.
TEST(DataFolder, TheFolderAndItsFilesArePrivate) {
    TempDir scratch;
    const fs::path made = scratch.Path() / "new" / "data";
    const fs::path given = scratch.Path() / "given";
    fs::create_directory(given);
    ::chmod(given.c_str(), 0755);
    for (const fs::path& data : {made, given}) {
        SCOPED_TRACE(data.filename());
        const RunResult r = RunBriefly(data);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Mode(data), 0700u);
        EXPECT_EQ(Mode(data / BinarySaveSystem::FileName), 0600u);
        EXPECT_EQ(Mode(data / LockName), 0600u);
    }
    EXPECT_EQ(Mode(scratch.Path() / "new"), 0700u);
}

// Without a usable home (HOME unset, empty or relative, and no absolute XDG_DATA_HOME) the
// game refuses to start and says to give --data-dir, instead of saving into whatever folder
// it was started from; a relative XDG_DATA_HOME is ignored, as the base directory rules say.
TEST(DataFolder, WithoutAUsableHomeTheGameAsksForADataDir) {
    TempDir home, cwd;
    struct Case {
        const char* name;
        std::vector<std::string> env;
        bool starts;
    };
    const std::vector<Case> cases = {
        {"HOME unset", {"-HOME", "-XDG_DATA_HOME"}, false},
        {"HOME empty", {"HOME=", "-XDG_DATA_HOME"}, false},
        {"HOME relative", {"HOME=somewhere", "-XDG_DATA_HOME"}, false},
        {"XDG_DATA_HOME relative, no HOME", {"-HOME", "XDG_DATA_HOME=data"}, false},
        {"XDG_DATA_HOME relative, HOME usable", {"HOME=" + home.Str(), "XDG_DATA_HOME=data"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"-c", "cd \"$0\" && exec \"$@\"", cwd.Str(), "env"};
        for (const std::string& e : c.env) {  // env takes its options before its assignments
            if (e[0] == '-') args.insert(args.end(), {"-u", e.substr(1)});
        }
        for (const std::string& e : c.env) {
            if (e[0] != '-') args.push_back(e);
        }
        args.insert(args.end(), {GameBinary().string(), "--headless", "--frames", "3"});
        const RunResult r = RunGame(args, {}, "sh");
        if (c.starts) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_TRUE(fs::exists(home.Path() / ".local" / "share" / "TrolleyDash" /
                                   "trolley-dash" / BinarySaveSystem::FileName));
        } else {
            EXPECT_EQ(r.exitCode, 2) << r.err;
            EXPECT_NE(r.err.find("--data-dir"), std::string::npos) << r.err;
            EXPECT_TRUE(OneLine(r.err)) << r.err;
        }
        EXPECT_TRUE(fs::is_empty(cwd.Path())) << "nothing is made where the game was started";
    }
}

// Terminal control bytes read from a file never reach the terminal as they are: a crafted
// level or settings file could move the cursor or retitle the window. They are shown escaped.
// A settings file that is a link (a loop, even) is named for what it is.
TEST(DataFolder, MessagesShowControlBytesEscapedAndNameWhatIsWrong) {
    const std::string title = "\x1b]0;owned\x07";
    struct Case {
        const char* name;
        std::function<void(const fs::path& content, const fs::path& data)> make;
        int exitCode;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"a level's item name",
         [&](auto& content, auto&) {
             const fs::path level = *fs::directory_iterator(content / "levels");
             WriteText(level, R"({"platforms": 8, "holes": [], "objects": [{"type": "shop",
                 "z": 30, "side": "left", "item": "\u001b]0;owned\u0007"}]})");
         },
         3, "\\x1b]0;owned\\x07"},
        {"a settings value",
         [&](auto&, auto& data) { WriteText(data / "Settings.txt", "sound=" + title + "\n"); }, 0,
         "\\x1b]0;owned\\x07"},
        {"a settings file that is a link loop",
         [](auto&, auto& data) { fs::create_symlink("Settings.txt", data / "Settings.txt"); }, 0,
         "Settings.txt: is a symbolic link, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir content, data;
        fs::copy(BundledContent(), content.Path(), fs::copy_options::recursive);
        c.make(content.Path(), data.Path());
        const RunResult r = RunGame(
            {"--headless", "--frames", "3", "--content", content.Str(), "--data-dir", data.Str()});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "a raw escape byte was printed";
        EXPECT_EQ(r.err.find('\x07'), std::string::npos) << "a raw bell byte was printed";
    }
}
