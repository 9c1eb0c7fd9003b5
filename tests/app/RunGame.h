#pragma once
// Runs the built trolley-dash binary with arguments and captures its exit code and output.

#include <filesystem>
#include <functional>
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
/// A `program` other than the game runs in its place (a wrapper that starts the game itself).
RunResult RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                  const std::string& program = "");

/// What a child's stdin, stdout and stderr are: the usual (stdin /dev/null, the others files
/// read back by Wait), closed, or a descriptor of the test's.
struct Stdio {
    static constexpr int Usual = -2;
    static constexpr int Closed = -1;
    int in = Usual;
    int out = Usual;
    int err = Usual;
};

/// The game running as a child process, its output going to files; killed if still running when
/// the object goes.
class GameProcess {
public:
    GameProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                const Stdio& stdio = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    int Pid() const { return _pid; }
    /// Sends `signal` to the child.
    void Signal(int signal) const;
    /// Waits until `ready()` holds, up to `seconds` of wall time; false if it never did or the
    /// child ended first.
    bool WaitUntil(const std::function<bool()>& ready, double seconds = 120) const;
    /// Waits for the child to end (killing it after `seconds`) and returns what it did.
    RunResult Wait(double seconds = 120);

private:
    std::filesystem::path _io;
    int _pid = -1;
    bool _done = false;
};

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
/// How often `what` occurs in `text`.
std::size_t Count(const std::string& text, const std::string& what);
void WriteText(const std::filesystem::path& path, const std::string& text);

}  // namespace apptest
