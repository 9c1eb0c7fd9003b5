// The adaptive render scale driven by simulated devices: frame times given per frame as a
// function of the scale drawn at (no clock, no sleeping).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

#include "engine/render/AdaptiveRenderScale.h"

using engine::AdaptiveRenderScale;

namespace {

/// What `seconds` of frames on a device whose frame at scale s takes device(s) ms did; the
/// share of time spent in frames that missed the target.
struct Outcome {
    float scale = 1;
    float lowest = 1;
    double missedShare = 0;
};

Outcome Play(AdaptiveRenderScale& a, double seconds, const std::function<double(float)>& device) {
    Outcome r{a.Scale(), a.Scale(), 0};
    double t = 0, missed = 0;
    const double target = 1000.0 / a.GetSettings().targetFps;
    while (t < seconds * 1000) {
        const double ms = device(a.Scale());
        t += ms;
        if (ms > target) missed += ms;
        a.Frame(ms);
        r.lowest = std::min(r.lowest, a.Scale());
    }
    r.scale = a.Scale();
    r.missedShare = missed / t;
    return r;
}

// A device limited by its pixels: a fixed cost plus a cost per pixel (the square of the scale).
std::function<double(float)> PixelBound(double fixedMs, double fullMs) {
    return [=](float s) { return fixedMs + fullMs * s * s; };
}

}  // namespace

TEST(AdaptiveRenderScale, SteadyDevicesSettleWhereTheyHoldTheirFrameRate) {
    struct Case {
        const char* device;
        std::function<double(float)> ms;
        float low, high;  // where the scale ends
    };
    for (const Case& c : {
             Case{"fast: 60 fps at full scale", [](float) { return 16.7; }, 1.0f, 1.0f},
             Case{"hopeless: 5 fps whatever the scale", [](float) { return 200.0; }, 0.5f, 0.5f},
             Case{"only stalls: every frame longer than a hitch", [](float) { return 400.0; }, 1.0f,
                  1.0f},
             // 4 + 20 s^2 ms holds 55 fps up to s = 0.84: 0.80 holds, 0.85 misses.
             Case{"pixel-bound mid phone", PixelBound(4, 20), 0.8f, 0.85f},
             // 17 fps at full scale, as the software renderer: nothing but the floor holds.
             Case{"software renderer", PixelBound(6, 54), 0.5f, 0.5f},
         }) {
        SCOPED_TRACE(c.device);
        AdaptiveRenderScale a;
        const Outcome r = Play(a, 120, c.ms);
        EXPECT_GE(r.scale, c.low - 1e-4f);
        EXPECT_LE(r.scale, c.high + 1e-4f);
        EXPECT_GE(r.lowest, 0.5f - 1e-4f) << "never below the floor";
    }
}

// Once settled, the step up that misses is tried less and less often: little time is lost to it.
TEST(AdaptiveRenderScale, AStepUpThatMissesIsTakenBackAndTriedLessOften) {
    AdaptiveRenderScale a;
    Play(a, 30, PixelBound(4, 20));  // settle
    const float waitBefore = a.Wait();
    const Outcome r = Play(a, 300, PixelBound(4, 20));
    EXPECT_GT(a.Wait(), waitBefore);
    EXPECT_LE(a.Wait(), a.GetSettings().maxWaitSeconds);
    EXPECT_LT(r.missedShare, 0.05) << "share of time in frames that missed";
    EXPECT_GE(r.lowest, 0.8f - 1e-4f) << "a failed step up goes back one step, no further";
}

// A heavy stretch (a busy level, a hot phone) lowers the scale; when it passes, the scale climbs
// back to full, one held step at a time.
TEST(AdaptiveRenderScale, TheScaleComesBackWhenTheFramesAreQuickAgain) {
    AdaptiveRenderScale a;
    const Outcome heavy = Play(a, 10, [](float s) { return 10 + 60.0 * s * s; });
    EXPECT_FLOAT_EQ(heavy.scale, 0.5f);
    const Outcome light = Play(a, 40, [](float) { return 16.7; });
    EXPECT_FLOAT_EQ(light.scale, 1.0f);
    // A missed window lowers by at least one step at once, by about what the pixels cost.
    AdaptiveRenderScale b;
    for (int i = 0; i < b.GetSettings().window - 1; ++i) EXPECT_FLOAT_EQ(b.Frame(40), 1.0f);
    const float after = b.Frame(40);
    EXPECT_LT(after, 0.7f);  // sqrt(18.2 / 40) = 0.67
    EXPECT_GE(after, 0.6f);
}

TEST(AdaptiveRenderScale, SettingsOutsideTheirRangeAreRefused) {
    auto make = [](auto edit) {
        AdaptiveRenderScale::Settings s;
        edit(s);
        return AdaptiveRenderScale(s);
    };
    using S = AdaptiveRenderScale::Settings;
    EXPECT_THROW(make([](S& s) { s.minScale = 0.4f; }), std::out_of_range);
    EXPECT_THROW(make([](S& s) { s.maxScale = 1.2f; }), std::out_of_range);
    EXPECT_THROW(make([](S& s) { s.maxScale = 0.6f, s.minScale = 0.7f; }), std::out_of_range);
    EXPECT_THROW(make([](S& s) { s.step = 0; }), std::out_of_range);
    EXPECT_THROW(make([](S& s) { s.targetFps = -1; }), std::out_of_range);
    EXPECT_THROW(make([](S& s) { s.window = 0; }), std::out_of_range);
    EXPECT_THROW(make([](S& s) { s.maxWaitSeconds = 1; }), std::out_of_range);
    EXPECT_NO_THROW(make([](S& s) { s.minScale = 1, s.maxScale = 1; }));
}
