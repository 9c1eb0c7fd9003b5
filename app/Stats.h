#pragma once
// Frame figures for --stats: wall-clock frame and simulation times, draw calls, the first frame,
// peak memory. Fixed size however long the run: a running mean and a histogram per figure.

#include <array>
#include <cstdint>
#include <string>

namespace app {

/// Milliseconds in logarithmic bins 5% wide, from 1 microsecond to about 5 minutes: the mean is
/// exact, a percentile is the geometric middle of its bin (within 2.5%).
class FrameTimes {
public:
    void Add(double ms);
    std::uint64_t Count() const { return _count; }
    double Mean() const { return _count ? _sum / static_cast<double>(_count) : 0.0; }
    /// The value below which `share` (0..1) of the samples lie; 0 without samples.
    double Percentile(double share) const;

    static constexpr std::size_t Bins = 400;

private:
    std::array<std::uint64_t, Bins> _bins{};
    std::uint64_t _count = 0;
    double _sum = 0;
};

class Stats {
public:
    void AddFrame(double frameMs, double simulationMs, std::uint64_t drawCalls);
    /// Milliseconds from launch to the end of the first frame.
    void SetFirstFrame(double ms) { _firstFrameMs = ms; }
    /// One JSON line (no newline).
    std::string Json() const;

private:
    FrameTimes _frame;
    FrameTimes _sim;
    std::uint64_t _drawCalls = 0;
    double _firstFrameMs = -1;
};

}  // namespace app
