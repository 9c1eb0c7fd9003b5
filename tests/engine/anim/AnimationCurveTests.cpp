#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/anim/AnimationCurve.h"

using namespace engine;

TEST(AnimationCurve, EaseInOutFollowsTheSmoothstepShapeAndHoldsItsEnds) {
    const AnimationCurve c = AnimationCurve::EaseInOut(0, 5, 1, 27);
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(c.Evaluate(t), 5 + 22 * (3 * t * t - 2 * t * t * t), 1e-4f);
    }
    EXPECT_FLOAT_EQ(c.Evaluate(-3), 5);
    EXPECT_FLOAT_EQ(c.Evaluate(1.02f), 27);
    EXPECT_FLOAT_EQ(c.Evaluate(100), 27);
}

TEST(AnimationCurve, EaseInOutOverAnyTimeSpan) {
    const AnimationCurve c = AnimationCurve::EaseInOut(2, 0, 4, 10);
    EXPECT_NEAR(c.Evaluate(3), 5, 1e-5f);
    EXPECT_NEAR(c.Evaluate(2.5f), 10 * (3 * 0.0625f - 2 * 0.015625f), 1e-4f);
}

TEST(AnimationCurve, AMiddleKeyGetsTheSlopeOfItsNeighbours) {
    // Flat neighbours: the added top has zero slope, each half is an ease in and out.
    AnimationCurve arc = AnimationCurve::EaseInOut(0, 2, 1, 2);
    EXPECT_EQ(arc.AddKey(0.5f, 11), 1);
    EXPECT_FLOAT_EQ(arc.Keys()[1].inTangent, 0);
    EXPECT_FLOAT_EQ(arc.Evaluate(0.5f), 11);
    EXPECT_NEAR(arc.Evaluate(0.25f), 2 + 9 * 0.5f, 1e-4f);
    EXPECT_NEAR(arc.Evaluate(0.75f), arc.Evaluate(0.25f), 1e-5f);
    float peak = 0;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, arc.Evaluate(static_cast<float>(i) / 100.0f));
    EXPECT_FLOAT_EQ(peak, 11);
    EXPECT_FLOAT_EQ(arc.Keys()[0].outTangent, 0);  // the end keys keep their slopes
    EXPECT_FLOAT_EQ(arc.Keys()[2].inTangent, 0);

    // Rising neighbours: the slope of the line through them.
    AnimationCurve ramp = AnimationCurve::EaseInOut(0, 0, 4, 8);
    ramp.AddKey(1, 3);
    EXPECT_FLOAT_EQ(ramp.Keys()[1].outTangent, 2);
    EXPECT_FLOAT_EQ(ramp.Evaluate(1), 3);
}

TEST(AnimationCurve, KeysAtTheEndsOrAtATakenTime) {
    AnimationCurve c;
    EXPECT_FLOAT_EQ(c.Evaluate(1), 0);  // empty
    EXPECT_EQ(c.AddKey(1, 4), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 4);  // a lone key is a constant
    EXPECT_FLOAT_EQ(c.Evaluate(9), 4);
    EXPECT_EQ(c.AddKey(1, 7), -1);  // taken: unchanged
    EXPECT_FLOAT_EQ(c.Evaluate(1), 4);
    EXPECT_EQ(c.AddKey(0, 0), 0);  // before the first key: sorted in, slope 0 at the end
    EXPECT_FLOAT_EQ(c.Keys()[0].outTangent, 0);
    EXPECT_EQ(c.Length(), 2);
    EXPECT_THROW(AnimationCurve({Keyframe{1, 0}, Keyframe{1, 2}}), std::invalid_argument);
}

TEST(AnimationCurve, LinearAndAuthoredSlopes) {
    const AnimationCurve line = AnimationCurve::Linear(0, 1, 2, 5);
    EXPECT_NEAR(line.Evaluate(0.5f), 2, 1e-5f);
    EXPECT_NEAR(line.Evaluate(1.5f), 4, 1e-5f);
    // Unordered keys are sorted.
    const AnimationCurve c({Keyframe{1, 1, 1, 1}, Keyframe{0, 0, 1, 1}});
    EXPECT_NEAR(c.Evaluate(0.3f), 0.3f, 1e-5f);
}
