#include "Stats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace app {

namespace {

double Mean(const std::vector<double>& v) {
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

double Percentile99(std::vector<double> v) {
    if (v.empty()) return 0;
    std::size_t k =
        std::min(v.size() - 1, static_cast<std::size_t>(0.99 * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

}  // namespace

void Stats::AddFrame(double frameMs, double simulationMs, std::uint64_t drawCalls) {
    _frameMs.push_back(frameMs);
    _simMs.push_back(simulationMs);
    _drawCalls += drawCalls;
}

std::string Stats::Json() const {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    double frames = static_cast<double>(_frameMs.size());
    char line[512];
    std::snprintf(line, sizeof line,
                  "{\"frames\":%zu,\"frame_ms_mean\":%.4f,\"frame_ms_p99\":%.4f,"
                  "\"sim_ms_mean\":%.4f,\"sim_ms_p99\":%.4f,\"draw_calls_per_frame\":%.2f,"
                  "\"peak_rss_mb\":%.1f}",
                  _frameMs.size(), Mean(_frameMs), Percentile99(_frameMs), Mean(_simMs),
                  Percentile99(_simMs), frames > 0 ? static_cast<double>(_drawCalls) / frames : 0.0,
                  static_cast<double>(usage.ru_maxrss) / 1024.0);
    return line;
}

}  // namespace app
