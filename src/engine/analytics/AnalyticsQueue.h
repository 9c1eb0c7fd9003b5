#pragma once
// The analytics file read as a queue: the batch of whole lines after the acknowledged cursor,
// the cursor file itself, and dropping what was never acknowledged.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class AnalyticsQueue {
public:
    /// A line longer than this is not one of ours: it is passed over, never sent.
    static constexpr std::size_t MaxLineBytes = 64 * 1024;

    struct Batch {
        std::string body;        // the lines to send, each ending in a newline
        std::size_t lines = 0;   // how many of them
        std::size_t passed = 0;  // whole lines read, the ones never sent included
        std::uint64_t end = 0;   // the file offset after the last whole line read
    };

    AnalyticsQueue(std::filesystem::path file, std::filesystem::path cursorFile);

    /// The acknowledged offset from the cursor file (0 when there is none or it is damaged).
    std::uint64_t LoadCursor();
    /// Keeps `offset` in the cursor file; false, with `why`, when it cannot be written.
    bool SaveCursor(std::uint64_t offset, std::string& why);
    /// Up to `maxLines` whole lines after `cursor` (none when the file is gone). A cursor past
    /// the file's end (the file was replaced or cut) starts again from the beginning: the
    /// server keeps each event once.
    Batch Read(std::uint64_t& cursor, std::size_t maxLines) const;
    /// Cuts the file back to `cursor`: the lines never acknowledged are gone.
    bool DropAfter(std::uint64_t cursor, std::string& why) const;

    const std::filesystem::path& File() const { return _file; }
    const std::filesystem::path& CursorFile() const { return _cursorFile; }

    /// Whether a line is one to send: a whole event line with its event id (a line cut off by
    /// a crash, or one written before events had ids, stays in the file but is never sent).
    static bool IsSendable(const std::string& line);

private:
    std::filesystem::path _file;
    std::filesystem::path _cursorFile;
};

}  // namespace engine
