// The game's stdout lines through a pipe that a reader empties late, or never, or has left:
// a line never waits, what a slow reader misses while the wait has room reaches it in order,
// and what does not fit is dropped and counted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "app/LineOutput.h"

namespace {

struct Pipe {
    Pipe() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0); }
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    /// Everything the pipe holds now.
    std::string Drain() {
        std::string got;
        char buffer[65536];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            got.append(buffer, static_cast<std::size_t>(n));
        return got;
    }
    /// Fills the pipe to the brim.
    void Fill() {
        const std::string block(4096, 'x');
        while (::write(fds[1], block.data(), block.size()) > 0) {
        }
        while (::write(fds[1], "x", 1) > 0) {
        }
    }
    int fds[2] = {-1, -1};
};

std::string Numbered(int i) {
    return "{\"level\":" + std::to_string(i) + "}";
}

}  // namespace

TEST(LineOutput, ASlowReaderGetsEveryLineInOrderOnceItReads) {
    Pipe pipe;
    pipe.Fill();
    app::LineOutput out(pipe.fds[1]);
    std::string expected;
    for (int i = 0; i < 100; ++i) {
        out.Line(Numbered(i));  // returns at once: the pipe is full
        expected += Numbered(i) + "\n";
    }
    EXPECT_EQ(out.Dropped(), 0u);
    std::string got = pipe.Drain();
    EXPECT_EQ(got.find_first_not_of('x'), std::string::npos) << "only the old bytes so far";
    out.Flush();
    got = pipe.Drain();
    EXPECT_EQ(got, expected);
}

TEST(LineOutput, WhatDoesNotFitTheWaitIsDroppedAndCounted) {
    Pipe pipe;
    pipe.Fill();
    app::LineOutput out(pipe.fds[1]);
    const std::string line(1000, 'l');
    std::size_t taken = 0;
    for (int i = 0; i < 200; ++i) {  // far more than the wait holds
        out.Line(line);
        if (out.Dropped() == 0) taken += line.size() + 1;
    }
    EXPECT_LE(taken, app::LineOutput::MaxWaiting);
    EXPECT_EQ(out.Dropped(), 200 * (line.size() + 1) - taken);
    pipe.Drain();
    out.Finish();
    EXPECT_EQ(pipe.Drain().size(), taken) << "the lines kept arrive whole";
}

TEST(LineOutput, AReaderThatHasGoneIsDroppedOutputNotADeath) {
    Pipe pipe;
    ::close(pipe.fds[0]);
    pipe.fds[0] = -1;
    app::LineOutput out(pipe.fds[1]);
    // SIGPIPE is ignored in the game; here the test's own process would die of it otherwise.
    signal(SIGPIPE, SIG_IGN);
    out.Line(Numbered(1));
    out.Line(Numbered(2));
    EXPECT_EQ(out.Dropped(), 2 * (Numbered(1).size() + 1));
    signal(SIGPIPE, SIG_DFL);
}
