/*
 * Collects per-frame times and draw calls and formats them as one JSON line. AddFrame feeds two
 * logarithmic histograms and a running total; Json reads them back as means and 99th percentiles.
 * Nothing is stored per frame, so a percentile is an estimate taken from its bin.
 */
#include "Stats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

namespace {

constexpr double LowestMs = 0.001;
constexpr double BinRatio = 1.05;

}  // namespace

void FrameTimes::Add(double ms) {
    // Written as a negation so that NaN also becomes 0 and cannot spoil the sum.
    if (!(ms >= 0)) ms = 0;
    ++_count;
    _sum += ms;
    std::size_t bin = 0;
    if (ms > LowestMs) {
        // For 1 ms this gives about 141.58, so bin 142, which Percentile reports as about 0.996
        // ms. Times past the last edge share the last bin.
        const double at = std::log(ms / LowestMs) / std::log(BinRatio);
        bin = std::min(Bins - 1, static_cast<std::size_t>(at) + 1);
    }
    ++_bins[bin];
}

double FrameTimes::Percentile(double share) const {
    if (_count == 0) return 0;
    // The same rank as sorting and taking element floor(share * n).
    const auto rank = std::min<std::uint64_t>(
        _count - 1, static_cast<std::uint64_t>(share * static_cast<double>(_count)));
    std::uint64_t seen = 0;
    for (std::size_t b = 0; b < Bins; ++b) {
        seen += _bins[b];
        if (seen > rank) {
            if (b == 0) return LowestMs;
            // Bin b holds (LowestMs * r^(b-1), LowestMs * r^b].
            return LowestMs * std::pow(BinRatio, static_cast<double>(b) - 0.5);
        }
    }
    return LowestMs * std::pow(BinRatio, static_cast<double>(Bins) - 1.5);
}

void Stats::AddFrame(double frameMs, double simulationMs, std::uint64_t drawCalls) {
    _frame.Add(frameMs);
    _sim.Add(simulationMs);
    _drawCalls += drawCalls;
}

std::string Stats::Json() const {
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024 below.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double frames = static_cast<double>(_frame.Count());
    char line[512];
    std::snprintf(line, sizeof line,
                  "{\"frames\":%llu,\"frame_ms_mean\":%.4f,\"frame_ms_p99\":%.4f,"
                  "\"sim_ms_mean\":%.4f,\"sim_ms_p99\":%.4f,\"draw_calls_per_frame\":%.2f,"
                  "\"first_frame_ms\":%.1f,\"peak_rss_mb\":%.1f}",
                  static_cast<unsigned long long>(_frame.Count()), _frame.Mean(),
                  _frame.Percentile(0.99), _sim.Mean(), _sim.Percentile(0.99),
                  frames > 0 ? static_cast<double>(_drawCalls) / frames : 0.0, _firstFrameMs,
                  static_cast<double>(usage.ru_maxrss) / 1024.0);
    return line;
}

}  // namespace app
