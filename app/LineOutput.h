#pragma once
// The game's lines on standard output (level lines, the --stats line), written without ever
// waiting: a reader that does not keep up has what does not fit kept for a while and then
// dropped, said once, and a reader that has gone is dropped output too.

#include <cstddef>
#include <string>
#include <string_view>

namespace app {

class LineOutput {
public:
    /// Lines go to `fd`; the one note about dropped output goes to std::cerr.
    explicit LineOutput(int fd = 1) : _fd(fd) {}
    LineOutput(const LineOutput&) = delete;
    LineOutput& operator=(const LineOutput&) = delete;

    /// Writes `line` and a newline, after what still waits, as far as the reader takes it now.
    void Line(std::string_view line);
    /// Writes what waits as far as the reader takes it now.
    void Flush();
    /// At the end of the run: writes what it can now, and drops (said once) what is left.
    void Finish();

    /// Bytes given up on: more than the wait allows, or a reader that has gone.
    std::size_t Dropped() const { return _dropped; }

    /// How much output waits for a slow reader at most before more is dropped.
    static constexpr std::size_t MaxWaiting = 64 * 1024;

private:
    /// Gives `bytes` up; the first time, says so with `why`.
    void Drop(std::size_t bytes, const std::string& why);

    int _fd;
    std::string _waiting;
    std::size_t _dropped = 0;
    bool _gone = false;
    bool _said = false;
};

}  // namespace app
