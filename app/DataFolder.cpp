#include "DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "engine/core/Files.h"
#include "engine/core/Report.h"

namespace app {

namespace fs = std::filesystem;

namespace {

/// An absolute path from the variable `name`, or nothing (unset, empty or relative: the base
/// directory rules say a relative one is ignored).
std::optional<fs::path> AbsoluteFrom(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value || value[0] != '/') return std::nullopt;
    return fs::path(value);
}

/// Makes `folder` and any missing folder above it, each private to this user.
std::string MakeFolders(const fs::path& folder) {
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) == 0 || errno == EEXIST) continue;
        const int error = errno;
        struct stat st {};
        if (::stat(made.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;  // not ours to make
        return engine::ErrnoText(error);
    }
    return {};
}

/// What a process is, from /proc: its command name and whether it runs as this user.
struct Process {
    std::string name;
    bool thisUser = false;
    bool known = false;
};

Process Describe(long pid) {
    Process p;
    const std::string base = "/proc/" + std::to_string(pid);
    std::ifstream comm(base + "/comm");
    if (!std::getline(comm, p.name)) return p;
    std::ifstream status(base + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Uid:", 0) != 0) continue;
        std::istringstream fields(line.substr(4));
        long real = -1;
        fields >> real;
        p.thisUser = real == static_cast<long>(::getuid());
        p.known = true;
    }
    return p;
}

/// The process that holds a flock on the file `st` names, as the kernel lists it; 0 when it
/// cannot be told.
long LockHolder(const struct stat& st) {
    std::ifstream locks("/proc/locks");
    std::string line;
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string id, kind, mode, access, device;
        long pid = 0;
        fields >> id >> kind;
        if (kind != "FLOCK") continue;  // a waiter ("->") or another kind of lock
        fields >> mode >> access >> pid >> device;
        if (device == wanted) return pid;
    }
    return 0;
}

/// Why `folder` is locked by someone else, in one line.
std::string HeldBy(const std::string& name, const struct stat& st) {
    const std::string advice = "; quit it, or give this one its own --data-dir";
    const long pid = LockHolder(st);
    const Process holder = pid > 0 ? Describe(pid) : Process{};
    if (!holder.known)
        return "the data folder " + name + " is in use by another trolley-dash" + advice;
    if (holder.name == "trolley-dash" && holder.thisUser) {
        return "the data folder " + name + " is in use by another trolley-dash (process " +
               std::to_string(pid) + ")" + advice;
    }
    return "the data folder " + name + " is locked by process " + std::to_string(pid) + " (" +
           engine::EscapeControlBytes(holder.name) +
           "), which is not a trolley-dash of this user; " +
           "stop that process, or give this game its own --data-dir";
}

/// Writes this process's id into the lock file, for a second game to name. Whatever stands
/// there must be a file of the game's: anything else is named and left alone.
std::string WritePid(const fs::path& folder) {
    const fs::path file = folder / DataFolderLock::FileName;
    const std::string name = engine::EscapeControlBytes(file.string());
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            return "the lock file " + name + " is " + engine::FileKindName(st.st_mode) +
                   ", not a file of this game's; remove it to play";
        }
        if (st.st_nlink > 1) {
            return "the lock file " + name + " has " + std::to_string(st.st_nlink) +
                   " names (a hard link to a file elsewhere); remove it to play";
        }
    }
    const std::string why = engine::WriteFileAtomically(file, std::to_string(::getpid()) + "\n");
    if (!why.empty()) return "the lock file " + name + " cannot be written: " + why;
    return {};
}

/// Opens and locks `folder`; -1 with `error` set when it cannot.
int LockFolder(const fs::path& folder, struct stat& st, std::string& error) {
    const std::string name = engine::EscapeControlBytes(folder.string());
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENOTDIR
                    ? "the data folder " + name + " is not a folder"
                    : "the data folder " + name + " cannot be opened: " + engine::ErrnoText(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        error = "the data folder " + name + " cannot be examined: " + engine::ErrnoText(errno);
        ::close(fd);
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        error = why == EWOULDBLOCK
                    ? HeldBy(name, st)
                    : "the data folder " + name + " cannot be locked: " + engine::ErrnoText(why);
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::optional<fs::path> DefaultDataDir(std::string& error) {
    const fs::path app = fs::path("TrolleyDash") / "trolley-dash";
    if (auto xdg = AbsoluteFrom("XDG_DATA_HOME")) return *xdg / app;
    if (auto home = AbsoluteFrom("HOME")) return *home / ".local" / "share" / app;
    error =
        "there is no home folder to keep the save in (HOME is not set to an absolute path, nor "
        "XDG_DATA_HOME); give the game a folder of its own with --data-dir DIR";
    return std::nullopt;
}

std::optional<DataFolderLock> DataFolderLock::Take(const fs::path& folder, std::string& error) {
    const std::string name = engine::EscapeControlBytes(folder.string());
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            error = errno == ENOTDIR ? "the data folder " + name +
                                           " cannot be created: " + engine::ErrnoText(errno)
                                     : "the data folder " + name +
                                           " cannot be examined: " + engine::ErrnoText(errno);
            return std::nullopt;
        }
        if (std::string why = MakeFolders(folder); !why.empty()) {
            error = "the data folder " + name + " cannot be created: " + why;
            return std::nullopt;
        }
    } else if (!S_ISDIR(st.st_mode)) {
        error = "the data folder " + name + " is not a folder";
        return std::nullopt;
    }
    const int fd = LockFolder(folder, st, error);
    if (fd < 0) return std::nullopt;
    DataFolderLock lock(folder, fd, st.st_dev, st.st_ino);
    // Private storage: what the game keeps is this user's only.
    if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) ::fchmod(fd, 0700);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "the data folder " + name + " cannot be written: " + engine::ErrnoText(errno);
        return std::nullopt;
    }
    if (std::string why = WritePid(folder); !why.empty()) {
        error = why;
        return std::nullopt;
    }
    return lock;
}

std::string DataFolderLock::StillHeld() {
    struct stat st {};
    const bool there = ::stat(_folder.c_str(), &st) == 0;
    if (there && st.st_dev == _device && st.st_ino == _inode) return {};
    const std::string name = engine::EscapeControlBytes(_folder.string());
    if (!there && errno == ENOENT && MakeFolders(_folder).empty()) {
        // Removed while the game ran: made again, it is this game's once it is locked.
        std::string error;
        const int fd = LockFolder(_folder, st, error);
        if (fd >= 0) {
            ::close(_fd);
            _fd = fd;
            _device = st.st_dev;
            _inode = st.st_ino;
            WritePid(_folder);
            return {};
        }
    }
    return "the data folder " + name +
           " was replaced while this game ran, and another trolley-dash may use it now; not "
           "saving into it";
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : _folder(std::move(other._folder)),
      _fd(other._fd),
      _device(other._device),
      _inode(other._inode) {
    other._fd = -1;
}

DataFolderLock::~DataFolderLock() {
    if (_fd >= 0) ::close(_fd);
}

}  // namespace app
