#pragma once
// The game's data folder (Save.dat, analytics.jsonl): where it is by default, and the check and
// lock a run takes on it at start and keeps while it runs, so no two games write one folder.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace app {

/// The one default folder of window and headless runs alike: $XDG_DATA_HOME/TrolleyDash/
/// trolley-dash, else $HOME/.local/share/TrolleyDash/trolley-dash (the per-user data dir SDL
/// names on this system). Only an absolute XDG_DATA_HOME or HOME counts. Without either,
/// nothing, with `error` saying to give --data-dir.
std::optional<std::filesystem::path> DefaultDataDir(std::string& error);

/// Holds the lock on a data folder for as long as it lives. The lock is on the folder itself,
/// so removing the lock file does not free it; the lock file only names the holder.
class DataFolderLock {
public:
    /// Creates the folder when it is missing (private to this user, as its files are) and
    /// locks it. Nothing, with `error` set to one line naming the folder (or the lock file)
    /// and the reason, when it is not a folder, cannot be created or written, or another game
    /// or another program holds it (that process named when it can be told for sure).
    static std::optional<DataFolderLock> Take(const std::filesystem::path& folder,
                                              std::string& error);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&&) = delete;
    DataFolderLock(const DataFolderLock&) = delete;
    ~DataFolderLock();

    /// Asked before each save: empty while the folder at the path is still the one locked. A
    /// folder removed meanwhile is made again and locked anew; one that another game has made
    /// in its place gives the reason not to save into it.
    std::string StillHeld();

    static constexpr const char* FileName = "trolley-dash.lock";

private:
    DataFolderLock(std::filesystem::path folder, int fd, dev_t device, ino_t inode)
        : _folder(std::move(folder)), _fd(fd), _device(device), _inode(inode) {}

    std::filesystem::path _folder;
    int _fd = -1;
    dev_t _device = 0;
    ino_t _inode = 0;
};

}  // namespace app
