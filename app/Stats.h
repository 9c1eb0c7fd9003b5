#pragma once
// Frame figures for --stats: wall-clock frame and simulation times, draw calls, peak memory.

#include <cstdint>
#include <string>
#include <vector>

namespace app {

class Stats {
public:
    void AddFrame(double frameMs, double simulationMs, std::uint64_t drawCalls);
    /// One JSON line (no newline).
    std::string Json() const;

private:
    std::vector<double> _frameMs;
    std::vector<double> _simMs;
    std::uint64_t _drawCalls = 0;
};

}  // namespace app
