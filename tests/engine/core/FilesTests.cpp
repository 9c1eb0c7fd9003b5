// The file helper every reader and writer of the game goes through: what it reads, what it
// refuses and in which words, and that a write never lands anywhere but a file of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Files.h"

namespace fs = std::filesystem;
using engine::FileRead;

namespace {

class FilesFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "td-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static void Write(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        return names;
    }
    fs::path dir;
};

/// A unix socket bound at `p`, so that something of that kind stands there.
void MakeSocket(const fs::path& p) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, p.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0)
        << std::strerror(errno);
    ::close(s);
}

/// Runs `body` in a child process and returns its exit code (for limits that must not touch
/// the test process itself).
int InChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

}  // namespace

// What stands where a kept file should be decides how it is treated: only a regular file is
// read; a link is refused, not followed, even a loop or a dangling one; nothing there is
// "missing", which the callers treat as a first start.
TEST_F(FilesFolder, ReadsOnlyARegularFileAndNamesWhatElseStandsThere) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        FileRead::Status status;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"plain", [](auto& p) { Write(p, "sound=on\n"); }, FileRead::Status::Read, ""},
        {"empty", [](auto& p) { Write(p, ""); }, FileRead::Status::Read, ""},
        {"nothing", [](auto&) {}, FileRead::Status::Missing, "is missing"},
        {"folder", [](auto& p) { fs::create_directory(p); }, FileRead::Status::NotAFile,
         "is a folder"},
        {"pipe", [](auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         FileRead::Status::NotAFile, "is a named pipe"},
        {"socket", MakeSocket, FileRead::Status::NotAFile, "is a socket"},
        {"link to a file",
         [this](auto& p) {
             Write(dir / "elsewhere", "sound=off\n");
             fs::create_symlink(dir / "elsewhere", p);
         },
         FileRead::Status::NotAFile, "is a symbolic link"},
        {"dangling link", [this](auto& p) { fs::create_symlink(dir / "gone", p); },
         FileRead::Status::NotAFile, "is a symbolic link"},
        {"link loop", [](auto& p) { fs::create_symlink(p, p); }, FileRead::Status::NotAFile,
         "is a symbolic link"},
        {"too large", [](auto& p) { Write(p, std::string(65, 'x')); }, FileRead::Status::TooLarge,
         "more than the 64 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = dir / c.name;
        c.make(p);
        const FileRead r = engine::ReadRegularFile(p, {.maxBytes = 64});
        EXPECT_EQ(r.status, c.status) << r.problem;
        if (c.problem.empty()) {
            EXPECT_EQ(r.problem, "");
            EXPECT_EQ(r.bytes, Read(p));
        } else {
            EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
            EXPECT_EQ(r.bytes, "");
        }
    }
    // Content may be kept behind links; such a read follows them.
    Write(dir / "target", "x");
    fs::create_symlink(dir / "target", dir / "followed");
    EXPECT_EQ(
        engine::ReadRegularFile(dir / "followed", {.maxBytes = 64, .followLinks = true}).bytes,
        "x");
}

// A file that is there but cannot be opened now (no descriptor left, no permission) is
// "unreadable" with the system's reason: the callers keep it, never take it for damaged.
TEST_F(FilesFolder, AFileThatCannotBeOpenedNowIsUnreadableNotDamaged) {
    const fs::path p = dir / "Save.dat";
    Write(p, "progress");
    const int noDescriptors = InChild([&] {
        const rlimit none{3, 3};
        if (::setrlimit(RLIMIT_NOFILE, &none) != 0) return 10;
        const FileRead r = engine::ReadRegularFile(p);
        if (r.status != FileRead::Status::Unreadable) return 1;
        return r.problem.find(engine::ErrnoText(EMFILE)) != std::string::npos ? 0 : 2;
    });
    EXPECT_EQ(noDescriptors, 0);
    if (::geteuid() != 0) GTEST_SKIP() << "the permission case needs root to become another user";
    ASSERT_EQ(::chmod(p.c_str(), 0600), 0);
    const int otherUser = InChild([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 10;
        const FileRead r = engine::ReadRegularFile(p);
        if (r.status != FileRead::Status::Unreadable) return 1;
        return r.problem.find(engine::ErrnoText(EACCES)) != std::string::npos ? 0 : 2;
    });
    EXPECT_EQ(otherUser, 0);
}

// An atomic write leaves the new content under the name, private to this user, and no
// temporary file; one that fails leaves the old file as it was and no temporary file either.
TEST_F(FilesFolder, AnAtomicWriteReplacesTheFileOrLeavesItAsItWas) {
    const fs::path p = dir / "Save.dat";
    Write(p, "old");
    EXPECT_EQ(engine::WriteFileAtomically(p, "new"), "");
    EXPECT_EQ(Read(p), "new");
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Names(), std::vector<std::string>{"Save.dat"});

    // A file size limit refuses the write: the reason is given, nothing is left behind, and
    // the process lives (SIGXFSZ ignored, as the game does).
    const int limited = InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{2, 2};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 10;
        const std::string problem = engine::WriteFileAtomically(p, "far too long");
        return problem.find(engine::ErrnoText(EFBIG)) != std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(limited, 0);
    EXPECT_EQ(Read(p), "new");
    EXPECT_EQ(Names(), std::vector<std::string>{"Save.dat"});

    // A folder in the file's place cannot be replaced; said so, nothing left behind.
    fs::create_directory(dir / "Settings.txt");
    const std::string problem = engine::WriteFileAtomically(dir / "Settings.txt", "sound=on\n");
    EXPECT_NE(problem.find("cannot replace the old file"), std::string::npos) << problem;
    EXPECT_EQ(Names().size(), 2u);
}

// The temporary file is created new: a link planted under a name the writer could pick is
// never written through (the six random characters are tried exclusively).
TEST_F(FilesFolder, AnAtomicWriteNeverWritesThroughALinkInItsWay) {
    const fs::path target = dir / "outside";
    Write(target, "keep");
    const fs::path p = dir / "shot.png";
    fs::create_symlink(target, p);  // the file itself a link: replaced, not followed
    EXPECT_EQ(engine::WriteFileAtomically(p, "png"), "");
    EXPECT_EQ(Read(target), "keep");
    EXPECT_FALSE(fs::is_symlink(p));
    EXPECT_EQ(Read(p), "png");
}

// A name too long for the temporary file is found by the check before any write is needed.
TEST_F(FilesFolder, TheCheckFindsWhatAWriteWouldNeed) {
    EXPECT_EQ(engine::CheckAtomicWrite(dir / "Save.dat"), "");
    EXPECT_EQ(Names().size(), 0u) << "the check leaves nothing behind";
    const std::string longName(250, 'n');  // fits a name; with ".tmp-XXXXXX" it does not
    const std::string problem = engine::CheckAtomicWrite(dir / longName);
    EXPECT_NE(problem.find("cannot create a temporary file"), std::string::npos) << problem;
    EXPECT_NE(problem.find(engine::ErrnoText(ENAMETOOLONG)), std::string::npos) << problem;
}

// A file written in place (a lock, a log) is a regular file of its own: a link of either
// kind, a pipe or a folder in its place is refused in words naming it, and the file elsewhere
// keeps its content.
TEST_F(FilesFolder, WritingInPlaceRefusesEveryLinkAndEveryOtherKind) {
    const fs::path target = dir / "elsewhere";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"symbolic link", [&](auto& p) { fs::create_symlink(target, p); }, "symbolic link"},
        {"dangling link", [&](auto& p) { fs::create_symlink(dir / "gone", p); }, "symbolic link"},
        {"hard link", [&](auto& p) { fs::create_hard_link(target, p); }, "hard link"},
        {"folder", [](auto& p) { fs::create_directory(p); }, "is a folder"},
        {"pipe", [](auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a named pipe"},
        {"socket", MakeSocket, "is a socket"},
    };
    for (const Case& c : cases) {
        for (int flags : {O_APPEND, O_RDWR | O_TRUNC}) {
            SCOPED_TRACE(std::string(c.name) + (flags == O_APPEND ? " append" : " truncate"));
            Write(target, "keep");
            const fs::path p = dir / "in-place";
            std::error_code ec;
            fs::remove_all(p, ec);
            c.make(p);
            std::string problem;
            const int fd = engine::OpenForWriting(p, flags, problem);
            EXPECT_EQ(fd, -1);
            if (fd >= 0) ::close(fd);
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            EXPECT_EQ(Read(target), "keep");
            EXPECT_FALSE(fs::exists(dir / "gone"));
        }
    }
    // A file of its own is made private and opens.
    std::string problem;
    const fs::path own = dir / "own";
    const int fd = engine::OpenForWriting(own, O_APPEND, problem);
    ASSERT_GE(fd, 0) << problem;
    EXPECT_TRUE(engine::WriteAll(fd, "line\n"));
    ::close(fd);
    EXPECT_EQ(Read(own), "line\n");
    struct stat st {};
    ASSERT_EQ(::stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
