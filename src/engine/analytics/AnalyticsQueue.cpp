#include "engine/analytics/AnalyticsQueue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/core/Files.h"

namespace engine {

namespace {

// Read at most this much per batch: a batch is a few hundred short lines.
constexpr std::size_t MaxBatchBytes = 1024 * 1024;

}  // namespace

AnalyticsQueue::AnalyticsQueue(std::filesystem::path file, std::filesystem::path cursorFile)
    : _file(std::move(file)), _cursorFile(std::move(cursorFile)) {}

bool AnalyticsQueue::IsSendable(const std::string& line) {
    static constexpr std::string_view Start = "{\"event\":";
    return line.size() > Start.size() && line.compare(0, Start.size(), Start) == 0 &&
           line.back() == '}' && line.find(",\"event_id\":\"") != std::string::npos;
}

std::uint64_t AnalyticsQueue::LoadCursor() {
    const FileRead read = ReadRegularFile(_cursorFile, {.maxBytes = 32});
    if (!read.Ok()) return 0;
    std::uint64_t offset = 0;
    std::size_t digits = 0;
    for (char c : read.bytes) {
        if (c == '\n') break;
        if (c < '0' || c > '9' || ++digits > 18) return 0;
        offset = offset * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return digits > 0 ? offset : 0;
}

bool AnalyticsQueue::SaveCursor(std::uint64_t offset, std::string& why) {
    why = WriteFileAtomically(_cursorFile, std::to_string(offset) + "\n");
    return why.empty();
}

AnalyticsQueue::Batch AnalyticsQueue::Read(std::uint64_t& cursor, std::size_t maxLines) const {
    Batch batch;
    batch.end = cursor;
    // Read as it is written: a regular file, never through a link, never waiting on a pipe.
    const int fd = ::open(_file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return batch;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return batch;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // A file shorter than the cursor is not the one it was for: a new file starts from the top.
    if (cursor > size) cursor = 0;
    batch.end = cursor;

    std::vector<char> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(size - cursor, MaxBatchBytes)));
    std::size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n =
            ::pread(fd, buffer.data() + got, buffer.size() - got, static_cast<off_t>(cursor + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);

    std::size_t start = 0;
    while (batch.passed < maxLines && start < got) {
        const void* nl = std::memchr(buffer.data() + start, '\n', got - start);
        if (!nl) {
            // A line too long to be ours, with no end in what a batch reads: pass over it.
            if (start == 0 && got == MaxBatchBytes) {
                batch.end = cursor + got;
                ++batch.passed;
            }
            break;
        }
        const std::size_t stop =
            static_cast<std::size_t>(static_cast<const char*>(nl) - buffer.data());
        std::string line(buffer.data() + start, stop - start);
        if (line.size() <= MaxLineBytes && IsSendable(line)) {
            batch.body += line;
            batch.body += '\n';
            ++batch.lines;
        }
        ++batch.passed;
        start = stop + 1;
        batch.end = cursor + start;
    }
    return batch;
}

bool AnalyticsQueue::DropAfter(std::uint64_t cursor, std::string& why) const {
    struct stat existing {};
    if (::lstat(_file.c_str(), &existing) != 0) return true;  // nothing to drop
    const int fd = OpenForWriting(_file, 0, why);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = true;
    if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > cursor &&
        ::ftruncate(fd, static_cast<off_t>(cursor)) != 0) {
        why = "cannot be cut short: " + ErrnoText(errno);
        ok = false;
    }
    ::close(fd);
    return ok;
}

}  // namespace engine
