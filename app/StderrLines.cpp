#include "StderrLines.h"

#include <iostream>

#include "engine/core/Files.h"

namespace app {

StderrLines::StderrLines(int fd) : _fd(fd), _previous(std::cerr.rdbuf(this)) {}

StderrLines::~StderrLines() {
    if (!_line.empty()) engine::WriteIfReady(_fd, _line);
    std::cerr.rdbuf(_previous);
}

StderrLines::int_type StderrLines::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    _line.push_back(traits_type::to_char_type(c));
    WriteLines();
    return c;
}

std::streamsize StderrLines::xsputn(const char* text, std::streamsize n) {
    _line.append(text, static_cast<std::size_t>(n));
    WriteLines();
    return n;
}

void StderrLines::WriteLines() {
    const std::size_t end = _line.rfind('\n');
    if (end == std::string::npos) return;
    // A line the descriptor does not take now is lost: better than a game that cannot quit.
    engine::WriteIfReady(_fd, std::string_view(_line).substr(0, end + 1));
    _line.erase(0, end + 1);
}

}  // namespace app
