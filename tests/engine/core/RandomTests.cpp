/*
 * Checks that a seed fixes the whole sequence, that the int range leaves out its upper end, that
 * the float range stays within both ends, and that HSV colours keep to their limits. Seeds are
 * constants, so the counting checks give the same result on every run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Random.h"

using engine::Random;

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const float x = a.Range(0.0f, 1.0f);
        EXPECT_EQ(x, b.Range(0.0f, 1.0f));
        // The |= does not short-circuit, so c draws on every pass and stays in step with a.
        differs |= x != c.Range(0.0f, 1.0f);
    }
    EXPECT_TRUE(differs);
}

TEST(Random, IntRangeExcludesUpperEnd) {
    Random r(7);
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        const int v = r.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++seen[v];
    }
    // 3000 draws over 3 values average 1000 each; 800 leaves room for uneven counts.
    for (int s : seen) EXPECT_GT(s, 800);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(-3, -2), -3);
}

TEST(Random, FloatRangeStaysInsideBothEnds) {
    Random r(9);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.Range(-1.5f, 2.5f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, -1.5f);
    EXPECT_LE(hi, 2.5f);
    // The range is 4 wide, so about 50 of 20000 draws fall in the last 0.01 at each end.
    EXPECT_LT(lo, -1.49f);
    EXPECT_GT(hi, 2.49f);
}

TEST(Random, ColorHSVMatchesRanges) {
    Random r(3);
    for (int i = 0; i < 500; ++i) {
        const glm::vec4 c = r.ColorHSV(0, 1, 1, 1, 0.5f, 1);
        const float mx = std::max({c.r, c.g, c.b});
        const float mn = std::min({c.r, c.g, c.b});
        EXPECT_GE(mx, 0.5f - 1e-5f);   // value
        EXPECT_NEAR(mn, 0.0f, 1e-5f);  // full saturation
        EXPECT_EQ(c.a, 1.0f);
    }
}

TEST(Random, HsvToRgbPrimaries) {
    struct Case {
        float h;
        glm::vec4 rgb;
    } cases[] = {{0, {1, 0, 0, 1}},
                 {1.0f / 3, {0, 1, 0, 1}},
                 {2.0f / 3, {0, 0, 1, 1}},
                 {1.0f / 6, {1, 1, 0, 1}}};
    for (const Case& c : cases) {
        const glm::vec4 got = engine::HsvToRgb(c.h, 1, 1);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.rgb[i], 1e-5f) << "h=" << c.h;
    }
}
