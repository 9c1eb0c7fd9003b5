#pragma once
// The game's messages on stderr, a line at a time and never waiting: while an object of this
// class lives, std::cerr hands each whole line to the descriptor only if it takes it now, so a
// stderr pipe nobody reads loses messages instead of holding the game (and its quit) up.

#include <streambuf>
#include <string>

namespace app {

class StderrLines : public std::streambuf {
public:
    /// Puts itself behind std::cerr, writing to `fd`.
    explicit StderrLines(int fd = 2);
    /// Writes what is left of a line and puts std::cerr back as it was.
    ~StderrLines() override;
    StderrLines(const StderrLines&) = delete;
    StderrLines& operator=(const StderrLines&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize n) override;

private:
    void WriteLines();

    int _fd;
    std::string _line;
    std::streambuf* _previous;
};

}  // namespace app
