#include "app/RunGame.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace apptest {

namespace {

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
    if (const char* env = std::getenv("TD_CONTENT_DIR"); env && *env) return env;
    return TD_CONTENT_DIR;
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    _path = std::filesystem::temp_directory_path() /
            ("td-app-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

RunResult RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    TempDir io;
    std::string cmd = "env";
    for (auto& e : env) cmd += e[0] == '-' ? " -u " + Quote(e.substr(1)) : " " + Quote(e);
    cmd += " " + Quote(GameBinary().string());
    for (auto& a : args) cmd += " " + Quote(a);
    cmd += " >" + Quote((io.Path() / "out").string()) + " 2>" + Quote((io.Path() / "err").string());
    cmd += " </dev/null";
    int status = std::system(cmd.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadText(io.Path() / "out");
    r.err = ReadText(io.Path() / "err");
    return r;
}

}  // namespace apptest
