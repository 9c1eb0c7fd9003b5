/*
 * Checks easing curves and the tweens built on them by stepping a headless platform and reading
 * the transform at chosen moments. Builder calls create a tween and chained calls set its ease,
 * loops and callbacks; the scene's tween list then advances it each frame and drops it once
 * finished, killed or left without its object. The sequence, jump, int and rotation cases check
 * the path between start and end as well as the end value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {
struct Tweens : ::testing::Test {
    Scene scene;
    HeadlessPlatform platform{scene};
    GameObject& object = scene.CreateObject("o");
    Transform& t = object.GetTransform();
};
}  // namespace

TEST(Ease, EndsAndKnownPoints) {
    // Relies on the enumerators running without gaps from 0 to InOutBounce; one added after it
    // would not be visited.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_FLOAT_EQ(EaseValue(static_cast<Ease>(e), 0.0f), 0.0f) << e;
        EXPECT_FLOAT_EQ(EaseValue(static_cast<Ease>(e), 1.0f), 1.0f) << e;
    }
    EXPECT_NEAR(EaseValue(Ease::InCubic, 0.5f), 0.125f, 1e-6f);
    // The out curves mirror the in curves: 1 - 0.5^3 = 0.875, and for the square 1 - 0.5^2 = 0.75.
    EXPECT_NEAR(EaseValue(Ease::OutCubic, 0.5f), 0.875f, 1e-6f);
    EXPECT_NEAR(EaseValue(Ease::OutQuad, 0.5f), 0.75f, 1e-6f);
    // Out-back with overshoot 1.70158 peaks above 1 near t = 0.6.
    EXPECT_GT(EaseValue(Ease::OutBack, 0.6f), 1.09f);
    EXPECT_LT(EaseValue(Ease::InBack, 0.3f), 0.0f);
}

TEST_F(Tweens, MoveReachesTargetAfterDurationAndCallsBack) {
    int completes = 0, updates = 0;
    tween::LocalMove(t, {0, 0, 6}, 0.5f)
        .SetEase(Ease::Linear)
        .OnUpdate([&] { ++updates; })
        .OnComplete([&] { ++completes; });
    platform.Step(15);
    // 15 frames of 1/60 s are 0.25 s, half the duration, so a linear move is at 3 of 6.
    EXPECT_NEAR(t.LocalPosition().z, 3.0f, 1e-3f);
    platform.Step(15);
    EXPECT_FLOAT_EQ(t.LocalPosition().z, 6.0f);
    EXPECT_EQ(completes, 1);
    // OnUpdate runs once a frame, including the frame that completes the tween.
    EXPECT_EQ(updates, 30);
    platform.Step(5);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(scene.Tweens().Count(), 0u);
}

TEST_F(Tweens, YoyoLoopsReturnToStart) {
    t.SetLocalScale(vec3(1));
    // The duration is for one loop, so the two take 0.14 s: up to 1.25, then back to 1. The checks
    // at 0.07 s and 0.17 s see the peak and the finished tween.
    auto h = tween::Scale(t, 1.25f, 0.07f).SetLoops(2, LoopType::Yoyo);
    platform.RunSeconds(0.07f);
    EXPECT_GT(t.LocalScale().x, 1.2f);
    EXPECT_TRUE(h.IsActive());
    platform.RunSeconds(0.1f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1.0f);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(Tweens, EndlessRestartLoopNeverCompletes) {
    int completes = 0;
    // A loop count of -1 repeats without end, so OnComplete is not reached in 5 s, which is 25
    // times the duration.
    auto h = tween::LocalMoveZ(t, 1.0f, 0.2f).SetLoops(-1).OnComplete([&] { ++completes; });
    platform.RunSeconds(5.0f);
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(completes, 0);
    EXPECT_LT(t.LocalPosition().z, 1.0f);
}

TEST_F(Tweens, DelayedCallCountsRealTimeAndRestartIncludesDelay) {
    int calls = 0;
    Time::SetTimeScale(0.4f);
    auto h = tween::DelayedCall(scene, 1.0f, [&] { ++calls; });
    platform.RunSeconds(0.5f);
    h.Restart();
    platform.RunSeconds(0.9f);
    EXPECT_EQ(calls, 0);  // restarted at 0.5 s: due at 1.5 s
    platform.RunSeconds(0.2f);
    // 1.1 s have passed since the restart. In scaled time that would be only 0.44 s, so the call
    // must count real time.
    EXPECT_EQ(calls, 1);
    Time::SetTimeScale(1.0f);
}

TEST_F(Tweens, KillAllRunsNoCompletion) {
    int completes = 0;
    tween::LocalMove(t, {1, 1, 1}, 0.3f).OnComplete([&] { ++completes; });
    tween::DelayedCall(scene, 0.2f, [&] { ++completes; });
    auto seq = tween::Sequence(scene);
    seq.AppendInterval(0.1f).AppendCallback([&] { ++completes; });
    // Two frames are about 0.03 s, before the earliest of the three is due at 0.1 s, so none has
    // completed when KillAll runs.
    platform.Step(2);
    tween::KillAll(scene);
    platform.RunSeconds(1.0f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(scene.Tweens().Count(), 0u);
}

TEST_F(Tweens, TweenOfDestroyedObjectDiesSilently) {
    int calls = 0;
    auto h = tween::LocalMove(t, {0, 5, 0}, 1.0f).OnUpdate([&] { ++calls; }).OnComplete([&] {
        ++calls;
    });
    platform.Step(2);
    const int before = calls;
    scene.Destroy(object);
    platform.Step(1);  // destroyed at the end of this frame
    platform.RunSeconds(2.0f);
    EXPECT_FALSE(h.IsActive());
    // The object lives until the end of the frame, so one more update may still come; after that
    // neither callback runs.
    EXPECT_LE(calls, before + 1);
}

TEST_F(Tweens, SequenceRunsItemsInOrderWithCallbacks) {
    std::vector<std::string> log;
    auto seq = tween::Sequence(scene);
    // The move takes 0 to 0.5 s, the callback follows at 0.5 s, the pause lasts until 1 s and the
    // scaling until 1.5 s. The checks fall at 0.25, 1.05 and 1.55 s.
    seq.Append(tween::LocalMoveZ(t, 2.0f, 0.5f).OnComplete([&] { log.push_back("move"); }))
        .AppendCallback([&] { log.push_back("callback"); })
        .AppendInterval(0.5f)
        .Append(tween::Scale(t, 2.0f, 0.5f))
        .OnComplete([&] { log.push_back("done"); });
    platform.RunSeconds(0.25f);
    EXPECT_GT(t.LocalPosition().z, 0.5f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1.0f);
    platform.RunSeconds(0.8f);
    EXPECT_FLOAT_EQ(t.LocalPosition().z, 2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"move", "callback"}));
    platform.RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 2.0f);
    EXPECT_EQ(log.back(), "done");
}

TEST_F(Tweens, JumpArcsOverHopsAndLands) {
    t.SetLocalPosition({0, 0, 0});
    float peak = 0;
    // Two hops share the 1 s, so y peaks at 2 near 0.25 s and 0.75 s and touches the ground at 0.5
    // s.
    tween::LocalJump(t, {0, 0, 4}, 2.0f, 2, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
        peak = std::max(peak, t.LocalPosition().y);
    });
    platform.RunSeconds(0.5f);
    EXPECT_NEAR(t.LocalPosition().y, 0.0f, 0.05f);  // between the two hops
    platform.RunSeconds(0.6f);
    EXPECT_NEAR(peak, 2.0f, 0.05f);
    EXPECT_FLOAT_EQ(t.LocalPosition().z, 4.0f);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 0.0f);
}

TEST_F(Tweens, IntTweenRoundsAndRotationTakesShortestWay) {
    int value = 0;
    std::vector<int> seen;
    tween::Int(
        scene, [&] { return value; },
        [&](int v) {
            value = v;
            seen.push_back(v);
        },
        37, 1.0f)
        .SetEase(Ease::Linear);
    t.SetEulerAngles({0, 350, 0});
    tween::Rotate(t, EulerToQuat({0, 10, 0}), 1.0f).SetEase(Ease::Linear);
    platform.RunSeconds(0.5f);
    // Half of 37 is 18.5, so the tolerance accepts rounding either way.
    EXPECT_NEAR(value, 18, 1);
    const float y = t.EulerAngles().y;
    // From 350 to 10 degrees is 20 degrees through 0, so halfway lies at 0, which may read as just
    // under 360.
    EXPECT_TRUE(y < 1.0f || y > 359.0f) << y;  // through 0, not through 180
    platform.RunSeconds(0.6f);
    EXPECT_EQ(value, 37);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(Tweens, BadArgumentsThrow) {
    EXPECT_THROW(tween::LocalMove(t, {0, 0, 0}, -1.0f), std::out_of_range);
    // The tween itself is valid here; the chained SetLoops call refuses a count of 0.
    EXPECT_THROW(tween::LocalMove(t, {0, 0, 0}, 1.0f).SetLoops(0), std::out_of_range);
    EXPECT_THROW(tween::LocalJump(t, {0, 0, 0}, 1.0f, 0, 1.0f), std::out_of_range);
}
