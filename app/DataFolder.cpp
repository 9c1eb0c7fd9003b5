/*
 * Chooses the default data folder and lets one process at a time claim a folder through flock on a
 * file inside it. Take goes through existence, type, permission, opening and locking in that
 * order, and turns a failure at any step into one line in `error` and an empty result. On success
 * the open descriptor passes to the returned object, whose destructor closes it and thereby
 * releases the lock.
 */
#include "DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

fs::path DefaultDataDir() {
    const fs::path app = fs::path("TrolleyDash") / "trolley-dash";
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / app;
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / app;
    return fs::current_path() / "trolley-dash-data";
}

std::optional<DataFolderLock> DataFolderLock::Take(const fs::path& folder, std::string& error) {
    const std::string name = folder.string();
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    // A missing path can also set `ec`, so the type is looked at before the error code.
    if (status.type() == fs::file_type::not_found) {
        fs::create_directories(folder, ec);
        if (ec) {
            error = "the data folder " + name + " cannot be created: " + ec.message();
            return std::nullopt;
        }
    } else if (ec) {
        error = "the data folder " + name + " cannot be examined: " + ec.message();
        return std::nullopt;
    } else if (status.type() != fs::file_type::directory) {
        error = "the data folder " + name + " is not a folder";
        return std::nullopt;
    }

    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "the data folder " + name + " cannot be written: " + std::strerror(errno);
        return std::nullopt;
    }
    const fs::path lockPath = folder / FileName;
    // There is no O_TRUNC here, as that would wipe the holder's process number before the lock is
    // decided. O_CLOEXEC keeps a launched program from inheriting the descriptor, and with it the
    // lock; O_NOFOLLOW refuses a symbolic link as the lock file.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "the data folder " + name + " cannot be written: " + std::strerror(errno);
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since pread and close may overwrite errno.
        const int why = errno;
        std::string holder;
        char buffer[32] = {};
        const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
        if (n > 0) {
            for (ssize_t i = 0; i < n && buffer[i] >= '0' && buffer[i] <= '9'; ++i)
                holder += buffer[i];
        }
        ::close(fd);
        if (why == EWOULDBLOCK) {
            error = "the data folder " + name + " is in use by another trolley-dash" +
                    (holder.empty() ? std::string() : " (process " + holder + ")") +
                    "; quit it, or give this one its own --data-dir";
        } else {
            error = "the data folder " + name + " cannot be locked: " + std::strerror(why);
        }
        return std::nullopt;
    }
    // Who holds it, for a second game to name.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        error = "the data folder " + name + " cannot be written: " + std::strerror(errno);
        ::close(fd);
        return std::nullopt;
    }
    return DataFolderLock(fd);
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : _fd(other._fd) {
    // Without this the moved-from object would close the descriptor and drop the lock.
    other._fd = -1;
}

DataFolderLock::~DataFolderLock() {
    if (_fd >= 0) ::close(_fd);
}

}  // namespace app
