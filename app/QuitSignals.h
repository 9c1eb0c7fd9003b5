#pragma once
// SIGTERM, SIGINT and SIGHUP as a request to quit: while an object of this class lives they are
// held back from every thread, and the run loop asks at the end of each frame whether one came,
// so the frame finishes and the game saves as on any quit.

#include <optional>

namespace app {

class QuitSignals {
public:
    /// Holds the signals back from this thread and every thread it starts afterwards: make one
    /// before any other thread exists.
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    /// The signal that arrived since the last call, if one did; never waits.
    std::optional<int> Take();

private:
    bool _blocked = false;
};

}  // namespace app
