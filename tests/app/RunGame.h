#pragma once
// Runs the built trolley-dash binary with arguments and captures its exit code and output.

#include <filesystem>
#include <string>
#include <vector>

namespace apptest {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::filesystem::path GameBinary();
std::filesystem::path BundledContent();

/// Runs the game with `args`; `env` entries like "NAME=value" or "-NAME" (unset) apply to it only.
RunResult RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

/// A fresh empty folder, removed again at the end of the scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return _path; }
    std::string Str() const { return _path.string(); }

private:
    std::filesystem::path _path;
};

std::string ReadText(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);

}  // namespace apptest
