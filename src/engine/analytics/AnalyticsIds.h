#pragma once
// The identifiers on every analytics line: a random id per event and per run, and the install
// id, made once per data folder and kept in its own file there.

#include <filesystem>
#include <string>

namespace engine {

class AnalyticsIds {
public:
    static constexpr const char* InstallIdFileName = "analytics-install-id";

    /// 128 random bits as 32 lowercase hex digits.
    static std::string RandomId();
    /// Whether `text` is what RandomId makes.
    static bool IsId(const std::string& text);
    /// The data folder's install id, from its file; a new one (written there) when the file is
    /// missing or damaged. `problem` says why the file could not be read or written (then the
    /// id holds for this run only), empty otherwise.
    static std::string InstallId(const std::filesystem::path& dataDirectory, std::string& problem);
};

}  // namespace engine
