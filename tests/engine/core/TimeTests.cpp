#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

struct Host : Component {};

}  // namespace

// Slow frames (2 fps, 0.5 s each): the scaled time of a frame is cut to MaxFrameDelta, the real
// time is not, so waits in real time keep to the clock and waits in game time slow down.
TEST(Time, SlowFramesCapScaledTimeOnlyAndRealTimeWaitsKeepToTheClock) {
    struct Case {
        float frameTime, timeScale;
        int realtimeFrames, delayedFrames, scaledFrames;
    };
    // A 2 s real-time wait (the crash's Died), a 4 s delayed call (the fallen body's freeze),
    // a 1 s wait of game time.
    const Case cases[] = {
        {1.0f / 64, 1.0f, 128, 256, 64},
        {0.5f, 1.0f, 4, 8, 10},  // below 10 fps
        {1.0f, 1.0f, 2, 4, 10},  // one frame a second
        {0.5f, 0.4f, 4, 8, 25},  // in slow motion: real time unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frameTime << " s, scale " << c.timeScale);
        Scene scene;
        HeadlessPlatform platform(scene, c.frameTime);
        Time::SetTimeScale(c.timeScale);
        Host& host = scene.CreateObject("host").AddComponent<Host>();
        bool realtimeDone = false, delayedDone = false, scaledDone = false;
        host.StartRoutine([](bool& done) -> Routine {
            co_await WaitRealtime(2.0f);
            done = true;
        }(realtimeDone));
        host.StartRoutine([](bool& done) -> Routine {
            co_await Wait(1.0f);
            done = true;
        }(scaledDone));
        tween::DelayedCall(scene, 4.0f, [&] { delayedDone = true; });

        int frames = 0, realtimeAt = -1, delayedAt = -1, scaledAt = -1;
        while (frames < 1000 && (realtimeAt < 0 || delayedAt < 0 || scaledAt < 0)) {
            platform.Step();
            ++frames;
            if (realtimeDone && realtimeAt < 0) realtimeAt = frames;
            if (delayedDone && delayedAt < 0) delayedAt = frames;
            if (scaledDone && scaledAt < 0) scaledAt = frames;
        }
        EXPECT_EQ(realtimeAt, c.realtimeFrames);
        EXPECT_EQ(delayedAt, c.delayedFrames);
        EXPECT_EQ(scaledAt, c.scaledFrames);
        EXPECT_NEAR(scene.GetTime().RealtimeSinceStart(), static_cast<float>(frames) * c.frameTime,
                    1e-3);
        Time::SetTimeScale(1.0f);
    }
}

TEST(Time, AFrameBeyondTheCapReportsItsRealDeltaAndACappedScaledDelta) {
    Scene scene;
    HeadlessPlatform platform(scene, 0.75f);
    platform.Step();
    const Time& time = scene.GetTime();
    EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), 0.75f);
    EXPECT_FLOAT_EQ(time.DeltaTime(), Time::MaxFrameDelta);
    EXPECT_DOUBLE_EQ(time.TimeSinceStart(), Time::MaxFrameDelta);
    EXPECT_NEAR(time.RealtimeSinceStart(), 0.75, 1e-6);
}
