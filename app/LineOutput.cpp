#include "LineOutput.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iostream>

#include "engine/core/Files.h"

namespace app {

namespace {

/// Whether `fd` takes a write of up to PIPE_BUF bytes now without waiting: for a pipe that
/// much room is what POLLOUT promises; a file or a terminal is always ready.
bool Ready(int fd) {
#ifdef __EMSCRIPTEN__
    (void)fd;
    return true;  // the page's console
#else
    pollfd p{fd, POLLOUT, 0};
    while (::poll(&p, 1, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return (p.revents & (POLLOUT | POLLERR | POLLHUP)) != 0;
#endif
}

}  // namespace

void LineOutput::Line(std::string_view line) {
    if (_gone) return Drop(line.size() + 1, "");
    if (_waiting.size() + line.size() + 1 > MaxWaiting) {
        Flush();
        if (_waiting.size() + line.size() + 1 > MaxWaiting)
            return Drop(line.size() + 1, "its reader does not keep up");
    }
    _waiting.append(line);
    _waiting.push_back('\n');
    Flush();
}

void LineOutput::Flush() {
    while (!_waiting.empty() && !_gone && Ready(_fd)) {
        // No more than a pipe takes at once when it says it is ready: the write never waits.
        const std::size_t chunk = std::min<std::size_t>(_waiting.size(), PIPE_BUF);
        const ssize_t n = ::write(_fd, _waiting.data(), chunk);
        if (n >= 0) {
            _waiting.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        const int error = errno;
        _gone = true;
        const std::size_t lost = _waiting.size();
        _waiting.clear();
        Drop(lost, error == EPIPE ? "its reader has gone"
                                  : "it cannot be written (" + engine::ErrnoText(error) + ")");
    }
}

void LineOutput::Finish() {
    Flush();
    if (!_waiting.empty()) {
        const std::size_t lost = _waiting.size();
        _waiting.clear();
        Drop(lost, "its reader did not take them before the end");
    }
}

void LineOutput::Drop(std::size_t bytes, const std::string& why) {
    _dropped += bytes;
    if (_said) return;
    _said = true;
    std::cerr << "trolley-dash: lines of standard output were dropped: " << why << "\n";
}

}  // namespace app
