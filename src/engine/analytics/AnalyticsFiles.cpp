/*
 * Reads, opens and replaces small files while checking what stands at the path. Reading goes
 * through OpenRegular, which looks at the path before opening and at the descriptor after, so a
 * swap between the two is noticed. Writing never opens the target: it fills a new file beside it
 * and renames that over. Failures come back as a phrase in `why` that starts with "it" or "a", for
 * the caller to put in a report.
 */
#include "engine/analytics/AnalyticsFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace engine {

namespace {

// Tests run from the most telling type down. The link count matters only for a regular file, and a
// zeroed `st` matches none of them and gets the general last answer.
std::string Reason(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "it is a folder, not a regular file";
    if (S_ISFIFO(st.st_mode)) return "it is a named pipe, not a regular file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device, not a regular file";
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link, not a regular file";
    if (S_ISREG(st.st_mode) && st.st_nlink > 1)
        return "it is a hard link (the file has other names), so it may be someone else's";
    return "it is not a regular file";
}

}  // namespace

// On success the caller owns the descriptor and must close it. On -1 nothing is left open.
int AnalyticsFiles::OpenRegular(const std::filesystem::path& file, int flags, std::string& why) {
    // What stands there already must be a regular file: checked first without opening it (a
    // pipe or a device is never opened), then again on what was opened.
    struct stat existing {};
    if (::lstat(file.c_str(), &existing) == 0 &&
        (!S_ISREG(existing.st_mode) || existing.st_nlink > 1)) {
        // lstat describes the link itself, so stat looks through it to name a folder, pipe or
        // device behind it. A link to a regular file, or one leading nowhere, is reported as a
        // link.
        if (S_ISLNK(existing.st_mode)) {
            struct stat target {};
            if (::stat(file.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
                why = Reason(target);
                return -1;
            }
        }
        why = Reason(existing);
        return -1;
    }
    // O_NOFOLLOW makes open fail with ELOOP if a link has appeared since the lstat, and O_NONBLOCK
    // keeps a pipe put there meanwhile from hanging the call.
    const int fd = ::open(file.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        if (errno == ELOOP)
            why = "it is a symbolic link, not a regular file";
        else if (errno == EISDIR)
            why = "it is a folder, not a regular file";
        else
            why = std::string("it cannot be opened (") + std::strerror(errno) + ")";
        return -1;
    }
    // Zeroed so that Reason has a defined mode to read even when fstat fails.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
        why = Reason(st);
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<std::string> AnalyticsFiles::ReadSmall(const std::filesystem::path& file,
                                                     std::size_t maxBytes, std::string& why) {
    // Cleared first because the final return takes an empty `why` to mean the read succeeded.
    why.clear();
    struct stat existing {};
    // A missing file is told apart here, with `why` left empty; OpenRegular would report it as a
    // failure to open.
    if (::lstat(file.c_str(), &existing) != 0) {
        if (errno != ENOENT) why = std::string("it cannot be read (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    const int fd = OpenRegular(file, O_RDONLY, why);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buf[512];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("it cannot be read (") + std::strerror(errno) + ")";
            break;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        // Checked after each chunk, so memory goes at most 512 bytes past the limit. With maxBytes
        // 1000, the second full chunk brings 1024 and stops the read; exactly 1000 bytes pass.
        if (text.size() > maxBytes) {
            why = "it is too large";
            break;
        }
    }
    ::close(fd);
    if (!why.empty()) return std::nullopt;
    return text;
}

bool AnalyticsFiles::WriteAtomically(const std::filesystem::path& file, const std::string& text,
                                     std::string& why) {
    // A name of its own per write, so two writers never rename each other's file away.
    std::random_device random;
    // Beside the target because a rename replaces in one step only within one file system.
    const std::filesystem::path tmp =
        file.string() + ".tmp-" + std::to_string(random()) + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        why = std::string("a temporary file cannot be made (") + std::strerror(errno) + ")";
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, since retrying it could loop forever. The message is built
        // before close and unlink, which may change errno.
        if (n <= 0) {
            why = std::string("a write failed (") +
                  (n < 0 ? std::strerror(errno) : "nothing was written") + ")";
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so this is checked while the old file
    // is still in place.
    if (::close(fd) != 0) {
        why = std::string("a write failed (") + std::strerror(errno) + ")";
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        why = std::string("it cannot be replaced (") + std::strerror(errno) + ")";
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
