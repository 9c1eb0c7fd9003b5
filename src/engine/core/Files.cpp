/*
 * Reads and writes files through POSIX descriptors and reports failures as short phrases or a
 * status. Files are opened first and examined through the descriptor, so the checks apply to the
 * very file that is then used, even if its name is changed meanwhile. Replacing a file goes
 * through a temporary one beside it, filled by WriteAll and then renamed. For the two atomic-write
 * functions an empty string means success.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace engine {

namespace {

/// Closes a descriptor at the end of a scope, keeping errno as it was.
struct FdCloser {
    int fd;
    ~FdCloser() {
        // A negative descriptor means there is nothing to close; WriteFileAtomically sets -1 once
        // it closes the file itself.
        if (fd < 0) return;
        const int saved = errno;
        ::close(fd);
        errno = saved;
    }
};

std::string Step(const char* what, int error) {
    return std::string(what) + ": " + ErrnoText(error);
}

/// What a failed open means: something there that is not a regular file (a link not followed,
/// a socket, a pipe without a reader) is named for what it is; else the system's reason.
std::string OpenProblem(const std::filesystem::path& path, int error, FileRead::Status* status) {
    struct stat st {};
    // lstat examines the name itself, so a link is reported as a link and not as its target. The
    // open's error arrives as a parameter, so this call cannot overwrite it.
    const bool there = ::lstat(path.c_str(), &st) == 0;
    if (there && !S_ISREG(st.st_mode)) {
        if (status) *status = FileRead::Status::NotAFile;
        return "is " + FileKindName(st.st_mode) + ", not a regular file";
    }
    if (status) *status = FileRead::Status::Unreadable;
    return Step("cannot be opened", error);
}

}  // namespace

std::string ErrnoText(int error) {
    return std::strerror(error);
}

std::string FileKindName(unsigned mode) {
    const auto m = static_cast<mode_t>(mode);
    if (S_ISDIR(m)) return "a folder";
    if (S_ISFIFO(m)) return "a named pipe";
    if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
    if (S_ISSOCK(m)) return "a socket";
    if (S_ISLNK(m)) return "a symbolic link";
    // A regular file would end up here too, so callers test S_ISREG first.
    return "not a regular file";
}

FileRead ReadRegularFile(const std::filesystem::path& path, const ReadRules& rules) {
    FileRead result;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe; O_NOCTTY
    // keeps a terminal from becoming the process's controlling one.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (!rules.followLinks) flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        result.error = errno;
        if (result.error == ENOTDIR) {  // a file where a folder of the path should be
            result.status = FileRead::Status::Missing;
            result.problem = "is missing";
            return result;
        }
        if (result.error == ENOENT) {
            // A dangling link is something there, not nothing.
            struct stat st {};
            // When links are followed, a dangling one counts as missing. Otherwise lstat decides,
            // and a name that does exist goes on to OpenProblem.
            if (rules.followLinks || ::lstat(path.c_str(), &st) != 0) {
                result.status = FileRead::Status::Missing;
                result.problem = "is missing";
                return result;
            }
        }
        result.problem = OpenProblem(path, result.error, &result.status);
        return result;
    }
    FdCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.error = errno;
        result.status = FileRead::Status::Unreadable;
        result.problem = Step("cannot be examined", result.error);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.status = FileRead::Status::NotAFile;
        result.problem = "is " + FileKindName(st.st_mode) + ", not a regular file";
        return result;
    }
    // Used both before and after reading; clearing the bytes means a caller never gets a truncated
    // file.
    auto tooLarge = [&] {
        result.status = FileRead::Status::TooLarge;
        result.problem =
            "is more than the " + std::to_string(rules.maxBytes) + " bytes such a file may have";
        result.bytes.clear();
        return result;
    };
    // Refuses by the reported size before anything is read or reserved. The loop below still
    // counts, because a file can grow or report a size of 0, as those in /proc do.
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > rules.maxBytes)
        return tooLarge();
    result.bytes.reserve(static_cast<std::size_t>(st.st_size) + 1);
    char chunk[65536];
    std::size_t got = 0;
    while (got <= rules.maxBytes) {
        // Asks for at most one byte beyond the limit, which is enough to prove the file too large.
        // With a limit of 10, a file of 10 bytes ends in a read of 0, while one of 11 brings `got`
        // to 11 and ends the loop.
        const std::size_t want = std::min(sizeof chunk, rules.maxBytes + 1 - got);
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = errno;
            result.status = FileRead::Status::Unreadable;
            result.problem = Step("cannot be read", result.error);
            result.bytes.clear();
            return result;
        }
        if (n == 0) break;
        result.bytes.append(chunk, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
    }
    if (got > rules.maxBytes) return tooLarge();
    result.status = FileRead::Status::Read;
    return result;
}

// Writes only while the descriptor can take more at once. A false result may come after part of
// the text has gone out.
bool WriteIfReady(int fd, std::string_view text) {
    while (!text.empty()) {
#ifndef __EMSCRIPTEN__
        pollfd p{fd, POLLOUT, 0};
        // A timeout of 0 makes poll answer immediately instead of waiting.
        if (::poll(&p, 1, 0) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Errors and hang-ups pass this test so that the write itself meets them and fails.
        if ((p.revents & (POLLOUT | POLLERR | POLLHUP)) == 0) return false;
#endif
        // A pipe that polls as writable may still block on a write larger than PIPE_BUF, so bigger
        // texts go in pieces with a poll before each.
        const std::size_t chunk = std::min<std::size_t>(text.size(), PIPE_BUF);
        const ssize_t n = ::write(fd, text.data(), chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may accept fewer bytes than offered: if it takes 4 of 10, the next pass offers the
        // other 6.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            // A write of 0 sets no errno, and WriteFileAtomically builds its message from errno.
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

namespace {

/// Creates the temporary file for `path` exclusively; its name goes to `name`.
int MakeTemporary(const std::filesystem::path& path, std::string& name) {
    // The temporary file shares the target's folder because rename cannot cross file systems.
    // mkostemp overwrites the X's in place, so `name` ends up holding the real name.
    name = path.string() + ".tmp-XXXXXX";
    return ::mkostemp(name.data(), O_CLOEXEC);
}

}  // namespace

// Tries out only the creation of the temporary file and leaves the target untouched; a later write
// can still fail, for example on a full disk.
std::string CheckAtomicWrite(const std::filesystem::path& path) {
    std::string name;
    const int fd = MakeTemporary(path, name);
    if (fd < 0) return Step("cannot create a temporary file next to it", errno);
    ::close(fd);
    ::unlink(name.c_str());
    return {};
}

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                unsigned mode) {
    std::string name;
    const int fd = MakeTemporary(path, name);
    if (fd < 0) return Step("cannot create a temporary file next to it", errno);
    auto fail = [&](const char* step) {
        // Saved before unlink, which may change errno.
        const int error = errno;
        ::unlink(name.c_str());
        return Step(step, error);
    };
    {
        FdCloser closer{fd};
        if (::fchmod(fd, static_cast<mode_t>(mode)) != 0)
            return fail("cannot set the temporary file's permissions");
        if (!WriteAll(fd, bytes)) return fail("write failed");
        // The data must reach the disk before the rename; otherwise a crash could leave the new
        // name on an incomplete file.
        if (::fsync(fd) != 0) return fail("flush failed");
        // Disarmed before the explicit close, so the descriptor is not closed twice. That close is
        // checked because some file systems report write errors only there.
        closer.fd = -1;
        if (::close(fd) != 0) return fail("close failed");
    }
    // Readers see either the old file or the complete new one. A symbolic link at `path` is itself
    // replaced, not followed.
    if (::rename(name.c_str(), path.c_str()) != 0) return fail("cannot replace the old file");
    // Make the rename itself durable; a failure here leaves a complete file either way.
    const std::filesystem::path folder = path.parent_path();
    // A bare file name has an empty parent path, which stands for the current folder.
    const int dirFd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

// Returns a descriptor the caller must close, or -1 with the reason in `problem`. A file that does
// not exist is created, with access for its owner only.
int OpenForWriting(const std::filesystem::path& path, int flags, std::string& problem) {
    const int access = (flags & O_RDWR) ? O_RDWR : O_WRONLY;
    // Truncation waits for the checks: a hard-linked file must not lose its content first.
    const int fd = ::open(path.c_str(),
                          (flags & ~(O_RDWR | O_TRUNC)) | access | O_CREAT | O_NOFOLLOW |
                              O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                          0600);
    if (fd < 0) {
        problem = OpenProblem(path, errno, nullptr);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The message is built before the close, which could change errno.
        problem = Step("cannot be examined", errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = "is " + FileKindName(st.st_mode) + ", not a regular file";
        ::close(fd);
        return -1;
    }
    if (st.st_nlink > 1) {
        problem = "has " + std::to_string(st.st_nlink) +
                  " names (a hard link), so writing it would change a file elsewhere";
        ::close(fd);
        return -1;
    }
    if ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0) {
        problem = Step("cannot be emptied", errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace engine
