#pragma once
// Reading and writing the files a program keeps: bounded reads of regular files only, atomic
// replacement through an exclusively created temporary file, in-place opening that never
// follows a link, and the system's words for what went wrong.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// The system's words for an errno value ("Permission denied").
std::string ErrnoText(int error);

/// What a file type is, in words: "a folder", "a named pipe", "a device", "a socket", "a
/// symbolic link"; "not a regular file" for anything else. `mode` is a stat st_mode.
std::string FileKindName(unsigned mode);

/// The outcome of ReadRegularFile.
struct FileRead {
    enum class Status {
        Read,        // `bytes` holds the whole file
        Missing,     // nothing by that name
        NotAFile,    // a folder, pipe, device, socket or (when links are not followed) a link
        TooLarge,    // more than the limit
        Unreadable,  // there, but cannot be opened or read now (permissions, no descriptors, I/O)
    };
    Status status = Status::Missing;
    std::string bytes;
    /// Empty when read; else what is wrong, to follow the file's name: "is a named pipe, not a
    /// regular file", "cannot be opened: Permission denied".
    std::string problem;
    int error = 0;  // the errno behind an Unreadable file

    bool Ok() const { return status == Status::Read; }
};

/// How ReadRegularFile may treat a path.
struct ReadRules {
    std::size_t maxBytes = 1 << 20;
    /// False for the files a program keeps itself: a symbolic link in their place is refused,
    /// never followed.
    bool followLinks = false;
};

/// The whole of a regular file, read without blocking (a named pipe is refused, not waited
/// on), its type checked on the open file, never more than `rules.maxBytes` (the file may
/// grow while it is read). Never throws but for lack of memory.
FileRead ReadRegularFile(const std::filesystem::path& path, const ReadRules& rules = {});

/// Replaces `path` with `bytes`: written to a new temporary file created exclusively next to
/// it (`path` + ".tmp-" and six characters; mode `mode`), flushed to the disk, renamed over
/// `path`, the folder flushed. Empty on success; else what went wrong, to follow the file's
/// name ("cannot create a temporary file next to it: No space left on device"), with no
/// temporary file left and `path` as it was.
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                unsigned mode = 0600);

/// Whether WriteFileAtomically could make its temporary file for `path` now: creates one and
/// removes it again. Empty when it could; else the reason, as WriteFileAtomically words it.
std::string CheckAtomicWrite(const std::filesystem::path& path);

/// Opens `path` to write in place (`flags` adds O_APPEND, O_TRUNC or O_RDWR to O_WRONLY's
/// place), creating it with mode 0600 when missing. Never through a symbolic link, never
/// blocking, only a regular file, and only one with a single link: a hard link would let the
/// write land in a file elsewhere. The descriptor (close-on-exec), or -1 with `problem` set
/// to follow the file's name ("is a named pipe, not a regular file").
int OpenForWriting(const std::filesystem::path& path, int flags, std::string& problem);

/// Writes `text` to `fd` as far as it takes it now, without waiting: a pipe is written only
/// while it has room (PIPE_BUF bytes at a time, which a ready pipe always takes), a full or
/// closed one loses the rest. True when all of it went.
bool WriteIfReady(int fd, std::string_view text);

/// Writes all of `bytes` to `fd`, finishing short writes. False with errno set when the system
/// refuses (a full disk, a file size limit, a closed pipe).
bool WriteAll(int fd, std::string_view bytes);

}  // namespace engine
