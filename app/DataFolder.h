#pragma once
// The game's data folder (Save.dat, analytics.jsonl): where it is by default, and the check and
// lock a run takes on it at start, so no two games write one folder.

#include <filesystem>
#include <optional>
#include <string>

namespace app {

/// The one default folder of window and headless runs alike: $XDG_DATA_HOME/TrolleyDash/
/// trolley-dash, else ~/.local/share/TrolleyDash/trolley-dash (the per-user data dir SDL names
/// on this system), else ./trolley-dash-data.
std::filesystem::path DefaultDataDir();

/// Holds the lock on a data folder for as long as it lives.
class DataFolderLock {
public:
    /// Creates the folder when it is missing and locks it. Nothing, with `error` set to one line
    /// naming the folder and the reason, when it is not a folder, cannot be created or written,
    /// or another game holds it (that process is named when it can be told).
    static std::optional<DataFolderLock> Take(const std::filesystem::path& folder,
                                              std::string& error);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&&) = delete;
    DataFolderLock(const DataFolderLock&) = delete;
    ~DataFolderLock();

    static constexpr const char* FileName = "trolley-dash.lock";

private:
    explicit DataFolderLock(int fd) : _fd(fd) {}
    int _fd = -1;
};

}  // namespace app
