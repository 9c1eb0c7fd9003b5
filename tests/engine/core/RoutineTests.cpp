/*
 * Starts routines, which are coroutines, on a component and moves the game time on by hand to see
 * how far each one gets. StartRoutine runs the body up to its first real wait; after that
 * platform.Step and RunSeconds drive the frames in which waits end and the next part runs.
 * Progress shows in a log or counter that the routine writes to, both for routines that finish and
 * for those ended early.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

struct Host : Component {};

// platform is built from scene, and object and host refer into it, so scene has to be declared
// first.
struct Routines : ::testing::Test {
    Scene scene;
    HeadlessPlatform platform{scene};
    GameObject& object = scene.CreateObject("host");
    Host& host = object.AddComponent<Host>();
};

Routine Steps(std::vector<int>& log, float seconds) {
    log.push_back(1);
    co_await Wait(seconds);
    log.push_back(2);
    co_await NextFrame();
    log.push_back(3);
}

}  // namespace

TEST_F(Routines, FirstStepRunsAtOnceThenWaitsScaledSeconds) {
    std::vector<int> log;
    host.StartRoutine(Steps(log, 0.05f));
    EXPECT_EQ(log, (std::vector<int>{1}));
    platform.Step(2);
    EXPECT_EQ(log.size(), 1u);
    platform.Step(1);  // 3 frames of 1/60 s make 0.05 s
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    platform.Step(1);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}

TEST_F(Routines, ReusedWaitObjectTicksEveryInterval) {
    std::vector<std::uint64_t> frames;
    // A coroutine lambda reads its captures through the lambda object, so that object has to
    // outlive the routine. The named local does; a temporary would be gone before the first
    // resume.
    auto routine = [&]() -> Routine {
        // One wait object serves four awaits, so each await has to start its own count. An end
        // time fixed in the object would let the later waits end too early.
        const WaitForSeconds wait = Wait(0.05f);
        for (int i = 0; i < 4; ++i) {
            frames.push_back(scene.GetTime().FrameCount());
            co_await wait;
        }
    };
    host.StartRoutine(routine());
    platform.Step(20);
    ASSERT_EQ(frames.size(), 4u);
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], 3u);
}

TEST_F(Routines, ScaledWaitStretchesButRealtimeWaitDoesNot) {
    int scaled = 0, real = 0;
    auto s = [&]() -> Routine {
        co_await Wait(1.0f);
        scaled = 1;
    };
    auto r = [&]() -> Routine {
        co_await WaitRealtime(1.0f);
        real = 1;
    };
    Time::SetTimeScale(0.4f);
    host.StartRoutine(s());
    host.StartRoutine(r());
    // RunSeconds counts unscaled time. After 1.05 s only 0.42 s of scaled time has passed; after
    // 1.6 s more it is 2.65 * 0.4 = 1.06 s, just over the wait.
    platform.RunSeconds(1.05f);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(scaled, 0);
    platform.RunSeconds(1.6f);
    EXPECT_EQ(scaled, 1);
    Time::SetTimeScale(1.0f);
}

TEST_F(Routines, StopHandleEndsRoutineAndIsHarmlessTwice) {
    std::vector<int> log;
    RoutineHandle h = host.StartRoutine(Steps(log, 0.1f));
    EXPECT_TRUE(h.IsRunning());
    h.Stop();
    h.Stop();
    platform.Step(20);
    EXPECT_EQ(log, (std::vector<int>{1}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, DeactivationAndDestructionEndRoutines) {
    std::vector<int> a, b;
    RoutineHandle ha = host.StartRoutine(Steps(a, 0.1f));
    object.SetActive(false);
    EXPECT_FALSE(ha.IsRunning());
    // Activating the object again does not revive the routine: a still holds only 1 at the end.
    object.SetActive(true);
    RoutineHandle hb = host.StartRoutine(Steps(b, 0.1f));
    scene.Destroy(object);
    platform.Step(20);
    EXPECT_EQ(a, (std::vector<int>{1}));
    EXPECT_EQ(b, (std::vector<int>{1}));
    EXPECT_FALSE(hb.IsRunning());
}

TEST_F(Routines, RoutineMayDestroyItsOwnObjectMidStep) {
    int after = 0;
    auto r = [&]() -> Routine {
        co_await NextFrame();
        scene.Destroy(object);
        object.SetActive(false);  // stops this very routine while it runs
        // Stopping does not cut off the step in progress. The body runs on to its next co_await
        // and is not resumed from there, which leaves after at 1.
        ++after;
        co_await NextFrame();
        ++after;
    };
    host.StartRoutine(r());
    platform.Step(5);
    EXPECT_EQ(after, 1);
}

TEST_F(Routines, AwaitedRoutineRunsToItsEndFirst) {
    std::vector<int> log;
    auto child = [&]() -> Routine {
        log.push_back(10);
        co_await Wait(0.1f);
        log.push_back(11);
    };
    auto parent = [&]() -> Routine {
        log.push_back(1);
        // child starts within the same call, so 10 is logged before StartRoutine returns.
        co_await child();
        log.push_back(2);
    };
    host.StartRoutine(parent());
    EXPECT_EQ(log, (std::vector<int>{1, 10}));
    platform.RunSeconds(0.2f);
    EXPECT_EQ(log, (std::vector<int>{1, 10, 11, 2}));
}

TEST_F(Routines, FailureInsideRoutineIsReportedAndEndsIt) {
    scene.Errors().SetPrint(false);
    int after = 0;
    auto child = [&]() -> Routine {
        co_await NextFrame();
        throw std::out_of_range("empty holder");
    };
    auto parent = [&]() -> Routine {
        co_await child();
        ++after;
    };
    host.StartRoutine(parent());
    platform.Step(3);
    EXPECT_EQ(after, 0);
    // One failure gives one report although two routines end: the exception leaves child, and
    // parent is not resumed.
    EXPECT_EQ(scene.Errors().Count(), 1u);
}

TEST_F(Routines, WaitsForTweenCompletionAndFixedStep) {
    int done = 0;
    std::uint64_t fixedAt = 0;
    auto r = [&]() -> Routine {
        co_await tween::LocalMove(object.GetTransform(), {0, 0, 1}, 0.5f);
        done = 1;
        co_await WaitFixedStep();
        fixedAt = scene.GetTime().FixedStepCount();
    };
    host.StartRoutine(r());
    platform.RunSeconds(0.45f);
    EXPECT_EQ(done, 0);
    platform.RunSeconds(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalPosition().z, 1.0f);
    platform.Step(3);
    EXPECT_GT(fixedAt, 0u);
}

TEST_F(Routines, StartOnInactiveObjectIsRefused) {
    scene.Errors().SetPrint(false);
    std::vector<int> log;
    object.SetActive(false);
    // Calling Steps only creates the coroutine; its body waits for StartRoutine. The refusal
    // therefore leaves the log without even the 1.
    RoutineHandle h = host.StartRoutine(Steps(log, 0.1f));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(scene.Errors().Count(), 1u);
}

namespace {

/// A routine bound to `target` that logs each step it reaches: 1 at once, then 2 after a wait,
/// 3 after an awaited routine, 4 after a tween.
Routine Bound(ObjectRef<GameObject> target, std::vector<int>& log, Transform& mover) {
    co_await EndWhenGone(target);
    log.push_back(1);
    co_await Wait(0.05f);
    log.push_back(2);
    co_await Steps(log, 0.05f);  // logs 1, 2, 3 of its own
    log.push_back(3);
    // mover is not the target and stays alive, so it is the binding that keeps 4 from being
    // logged.
    co_await tween::Move(mover, vec3(1, 0, 0), 0.1f);
    log.push_back(4);
}

}  // namespace

// A routine bound by EndWhenGone ends at the first wait after its target is destroyed, whatever
// it waits for, and never runs a step on a dead target; while the target lives it runs through.
TEST_F(Routines, ABoundRoutineEndsAtTheWaitAfterItsTargetIsGone) {
    struct Case {
        const char* name;
        float destroyAfter;  // seconds; negative: never
        std::vector<int> log;
    };
    // At 1/60 s a frame, the outer 2 comes at 0.05 s, the inner 2 at about 0.1 s, both 3s a frame
    // later and 4 at about 0.22 s. The destroy times fall between these. 0.07 s lies in the inner
    // wait, and the log stops at {1, 2, 1} although only the outer routine is bound.
    const Case cases[] = {
        {"never destroyed", -1, {1, 2, 1, 2, 3, 3, 4}},
        {"during the wait", 0.02f, {1}},
        {"during the awaited routine", 0.07f, {1, 2, 1}},
        {"during the tween", 0.15f, {1, 2, 1, 2, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        HeadlessPlatform p{s};
        Host& h = s.CreateObject("host").AddComponent<Host>();
        GameObject& target = s.CreateObject("target");
        GameObject& mover = s.CreateObject("mover");
        std::vector<int> log;
        h.StartRoutine(Bound(ObjectRef<GameObject>(target), log, mover.GetTransform()));
        if (c.destroyAfter >= 0) {
            p.RunSeconds(c.destroyAfter);
            s.Destroy(target);
        }
        p.RunSeconds(1.0f);
        EXPECT_EQ(log, c.log);
    }
}
