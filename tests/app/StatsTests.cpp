#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "app/Stats.h"

namespace {

/// What sorting every sample gives: element floor(share * n).
double ExactPercentile(std::vector<double> v, double share) {
    const auto k =
        std::min(v.size() - 1, static_cast<std::size_t>(share * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

}  // namespace

// The fixed-size figures agree with keeping every frame: the mean exactly, the 99th percentile
// within the 5% width of a bin, for the shapes frame times take.
TEST(FrameTimes, MeanAndP99AgreeWithKeepingEveryFrame) {
    struct Case {
        const char* name;
        std::function<double(std::mt19937&)> sample;
    };
    const std::vector<Case> cases = {
        {"steady 60 fps", [](std::mt19937&) { return 16.667; }},
        {"uniform 1 to 100 ms",
         [](std::mt19937& r) { return std::uniform_real_distribution<double>(1, 100)(r); }},
        {"1% stalls of half a second",
         [](std::mt19937& r) {
             return std::uniform_int_distribution<int>(0, 99)(r) == 0
                        ? 500.0
                        : std::uniform_real_distribution<double>(15, 17)(r);
         }},
        {"sub-millisecond headless frames",
         [](std::mt19937& r) { return std::lognormal_distribution<double>(-3, 0.5)(r); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(7);
        app::FrameTimes times;
        std::vector<double> all;
        for (int i = 0; i < 20000; ++i) {
            const double ms = c.sample(random);
            times.Add(ms);
            all.push_back(ms);
        }
        double sum = 0;
        for (double v : all) sum += v;
        EXPECT_EQ(times.Count(), all.size());
        const double count = static_cast<double>(all.size());
        EXPECT_NEAR(times.Mean(), sum / count, 1e-9 * sum / count);
        for (double share : {0.5, 0.99}) {
            const double exact = ExactPercentile(all, share);
            EXPECT_NEAR(times.Percentile(share), exact, 0.026 * exact) << "share " << share;
        }
    }
}

TEST(FrameTimes, EmptyAndOutOfRangeSamples) {
    app::FrameTimes times;
    EXPECT_EQ(times.Mean(), 0);
    EXPECT_EQ(times.Percentile(0.99), 0);
    times.Add(0);
    times.Add(-1);   // a clock that went back counts as zero
    times.Add(1e9);  // eleven days: in the last bin, not past the end
    EXPECT_EQ(times.Count(), 3u);
    EXPECT_GT(times.Percentile(0.99), 1e5);
    EXPECT_LE(times.Percentile(0.5), 0.001);
}
