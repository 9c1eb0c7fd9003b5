/*
 * Starts the game as a child process and hands back its exit code and output. RunGame builds one
 * shell command and blocks until it ends, while GameProcess spawns a child that a test can poll
 * and signal as it runs. Both put `env` in front to apply the environment changes, and send output
 * to files in a folder of their own that are read once the child has ended. WaitUntil only peeks
 * at the child, so its exit status stays available for Wait.
 */
#include "app/RunGame.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace apptest {

namespace {

// Makes one shell word of any text. A quote inside closes the string, adds an escaped quote and
// reopens it: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

std::filesystem::path GameBinary() {
    return std::filesystem::path(TD_BINARY_DIR) / "trolley-dash";
}

std::filesystem::path BundledContent() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("TD_CONTENT_DIR"); env && *env) return env;
    return TD_CONTENT_DIR;
}

TempDir::TempDir() {
    // The pid separates test processes running side by side, the counter the folders within one
    // process.
    static std::atomic<int> counter{0};
    _path = std::filesystem::temp_directory_path() /
            ("td-app-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // An earlier process with the same pid may have left a folder of this name.
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

std::string ReadText(const std::filesystem::path& path) {
    // A file that does not exist reads as an empty string, so callers can poll for content before
    // it is there.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    // Advances by one character, so overlapping matches count: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

GameProcess::GameProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                         const Stdio& stdio) {
    static std::atomic<int> counter{0};
    _io = std::filesystem::temp_directory_path() /
          ("td-proc-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(_io);
    // `env` runs the game with the environment changes, so PATH-free exec is not needed here.
    std::vector<std::string> argv = {"env"};
    // "-NAME" entries must come before "NAME=value" ones, because `env` stops reading options at
    // its first operand.
    for (auto& e : env) {
        if (e[0] == '-') {
            argv.push_back("-u");
            argv.push_back(e.substr(1));
        } else {
            argv.push_back(e);
        }
    }
    argv.push_back(GameBinary().string());
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These point into the strings of `argv`, which must not change until the spawn is done.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string out = (_io / "out").string(), err = (_io / "err").string();
    const struct {
        int fd;
        int given;
        const char* usual;
        int flags;
    } streams[] = {{0, stdio.in, "/dev/null", O_RDONLY},
                   {1, stdio.out, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC},
                   {2, stdio.err, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC}};
    // Applied in the child in the order 0, 1, 2, so passing 1 for stderr joins it to the stdout
    // already set up.
    for (const auto& s : streams) {
        if (s.given == Stdio::Usual)
            posix_spawn_file_actions_addopen(&files, s.fd, s.usual, s.flags, 0644);
        else if (s.given == Stdio::Closed)
            posix_spawn_file_actions_addclose(&files, s.fd);
        else
            posix_spawn_file_actions_adddup2(&files, s.given, s.fd);
    }
    pid_t pid = -1;
    // `env` replaces itself with the game, so this pid is the game's own. After a failed spawn
    // _pid stays -1, which the other methods take as no child.
    if (posix_spawnp(&pid, "env", &files, nullptr, cargv.data(), environ) == 0) _pid = pid;
    posix_spawn_file_actions_destroy(&files);
}

GameProcess::~GameProcess() {
    // Once Wait has reaped the child its pid may belong to another process, so it must not be
    // signalled.
    if (_pid > 0 && !_done) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(_io, ec);
}

void GameProcess::Signal(int signal) const {
    if (_pid > 0 && !_done) ::kill(_pid, signal);
}

bool GameProcess::WaitUntil(const std::function<bool()>& ready, double seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto ended = [this] {
        // WNOWAIT leaves the ended child to be reaped by Wait. A zero si_pid means it is still
        // running.
        siginfo_t info{};
        return _pid <= 0 ||
               (::waitid(P_PID, static_cast<id_t>(_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid != 0);
    };
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        // Asked once more, since the child may have met the condition just before it ended.
        if (ended()) return ready();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ready();
}

RunResult GameProcess::Wait(double seconds) {
    RunResult r;
    // Without a child the result keeps exit code -1 and empty output.
    if (_pid <= 0) return r;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    for (;;) {
        const pid_t got = ::waitpid(_pid, &status, WNOHANG);
        if (got == _pid) break;
        if (std::chrono::steady_clock::now() >= end) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    _done = true;
    // Death by a signal is reported as shells do it: SIGKILL, also after the timeout, gives 128 +
    // 9 = 137.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // A stream that was closed or given by the test has no file here and reads as empty.
    r.out = ReadText(_io / "out");
    r.err = ReadText(_io / "err");
    return r;
}

RunResult RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env,
                  const std::string& program) {
    TempDir io;
    std::string cmd = "env";
    for (auto& e : env) cmd += e[0] == '-' ? " -u " + Quote(e.substr(1)) : " " + Quote(e);
    cmd += " " + Quote(program.empty() ? GameBinary().string() : program);
    for (auto& a : args) cmd += " " + Quote(a);
    cmd += " >" + Quote((io.Path() / "out").string()) + " 2>" + Quote((io.Path() / "err").string());
    cmd += " </dev/null";
    int status = std::system(cmd.c_str());
    RunResult r;
    // The shell usually turns a signal death into an exit code itself; the second branch gives the
    // same number if the shell was replaced by the command.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadText(io.Path() / "out");
    r.err = ReadText(io.Path() / "err");
    return r;
}

}  // namespace apptest
