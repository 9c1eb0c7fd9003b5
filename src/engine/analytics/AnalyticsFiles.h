#pragma once
// The few file operations the analytics client does in the data folder, each safe against what
// someone may have put there: no link is followed, no read is unbounded, no write is half done.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class AnalyticsFiles {
public:
    /// The file's text when it is a regular file of at most `maxBytes`; empty when it is
    /// missing (`why` empty) or cannot be read, is a link or is too large (`why` says which).
    static std::optional<std::string> ReadSmall(const std::filesystem::path& file,
                                                std::size_t maxBytes, std::string& why);
    /// Replaces `file` with `text` at once: a new private (0600) temporary file, created
    /// exclusively beside it, renamed over it. False, with `why`, when the disk refuses.
    static bool WriteAtomically(const std::filesystem::path& file, const std::string& text,
                                std::string& why);
    /// Opens `file` without following a link or blocking on a pipe; -1 with `why` when what
    /// is there is not a regular file with one name (a folder, a pipe, a device, a link, a
    /// hard-linked file). `flags` as for open(2); O_CREAT makes it 0600.
    static int OpenRegular(const std::filesystem::path& file, int flags, std::string& why);
};

}  // namespace engine
