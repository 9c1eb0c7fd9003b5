#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/vec4.hpp>

#include "cargo/ColorsChanger.h"
#include "engine/core/Random.h"

namespace {

const glm::vec4 Black{0, 0, 0, 0};

void ExpectColor(const glm::vec4& actual, const glm::vec4& expected, const char* what) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << what << " channel " << i;
}

// Which palette colour a blend from black was heading for (a tenth of the way with f = 0.1).
int TargetOf(const glm::vec4& fromBlack, float f) {
    for (int i = 0; i < 6; ++i) {
        const glm::vec4 expected = ColorsChanger::Palette[static_cast<std::size_t>(i)] * f;
        bool same = true;
        for (int c = 0; c < 4; ++c) same &= std::fabs(fromBlack[c] - expected[c]) < 1e-6f;
        if (same) return i;
    }
    return -1;
}

}  // namespace

TEST(ColorsChanger, FirstCallBlendsATenthTowardsRed) {
    engine::Random random(1);
    ColorsChanger changer(random);
    ExpectColor(changer.GetColor({0, 0, 1, 1}, 3.0f), {0.1f, 0, 0.9f, 1}, "from blue");
    // The step argument does not matter.
    ColorsChanger other(random);
    ExpectColor(other.GetColor({0, 0, 1, 1}, 10.0f), {0.1f, 0, 0.9f, 1}, "step 10");
}

TEST(ColorsChanger, TargetMovesOnEveryTwentySecondCall) {
    engine::Random random(1);
    ColorsChanger changer(random);
    for (int call = 1; call <= 21; ++call) {
        changer.GetColor(Black, 3.0f);
        ASSERT_EQ(changer.ColorIndex(), 0) << "call " << call;
        ASSERT_GT(changer.Progress(), 0.0f);
    }
    // The 22nd call still blends towards red; only the next call sees orange.
    EXPECT_EQ(TargetOf(changer.GetColor(Black, 3.0f), 0.1f), 0);
    EXPECT_EQ(changer.ColorIndex(), 1);
    EXPECT_EQ(changer.Progress(), 0.0f);
    EXPECT_EQ(TargetOf(changer.GetColor(Black, 3.0f), 0.1f), 1);
}

TEST(ColorsChanger, RunsThroughTheRainbowAndBackToRed) {
    engine::Random random(1);
    ColorsChanger changer(random);
    // The tower feeds each answer back in; the targets come in palette order all the same.
    glm::vec4 color = ColorsChanger::Palette[4];
    for (int round = 0; round < 2; ++round) {
        for (int target = 0; target < 6; ++target) {
            for (int call = 0; call < 22; ++call) {
                ASSERT_EQ(changer.ColorIndex(), target) << "round " << round << " call " << call;
                const glm::vec4 next = changer.GetColor(color, 10.0f);
                const glm::vec4 goal = ColorsChanger::Palette[static_cast<std::size_t>(target)];
                ExpectColor(next, color + (goal - color) * 0.1f, "blend");
                color = next;
            }
        }
    }
    // After twelve targets the colour sits close to magenta, the last one.
    EXPECT_NEAR(color.r, 1.0f, 0.15f);
    EXPECT_NEAR(color.g, 0.0f, 0.15f);
    EXPECT_NEAR(color.b, 1.0f, 0.15f);
}

TEST(ColorsChanger, OtherStepTimesSwitchWhenTheRemainderFallsBelowATenth) {
    struct Case {
        float stepTime;
        int switchCall;  // the first n with (1 - f)^n < 0.1, f = 5 x step time
    };
    const Case cases[] = {{0.02f, 22}, {0.01f, 45}, {0.05f, 9}, {0.2f, 1}, {0.5f, 1}};
    for (const auto& c : cases) {
        engine::Random random(1);
        ColorsChanger changer(random, c.stepTime);
        int call = 0;
        while (changer.ColorIndex() == 0 && call < 1000) {
            changer.GetColor(Black, 0.0f);
            ++call;
        }
        EXPECT_EQ(call, c.switchCall) << "step " << c.stepTime;
    }
    // A blend factor above one is held at one: the answer is the target itself.
    engine::Random random(1);
    ColorsChanger changer(random, 0.5f);
    ExpectColor(changer.GetColor({0, 0, 1, 0.5f}, 0.0f), ColorsChanger::Palette[0], "clamped");
    ExpectColor(changer.GetColor({0, 0, 1, 0.5f}, 0.0f), ColorsChanger::Palette[1], "next");
}

TEST(ColorsChanger, RandomColorsAreSaturatedBrightAndOpaque) {
    engine::Random random(77);
    ColorsChanger changer(random);
    int dominant[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        const glm::vec4 c = changer.GetRandomColor();
        const float maxChannel = std::max({c.r, c.g, c.b});
        const float minChannel = std::min({c.r, c.g, c.b});
        ASSERT_GE(maxChannel, 0.5f - 1e-6f);  // value
        ASSERT_LE(maxChannel, 1.0f);
        ASSERT_NEAR(minChannel, 0.0f, 1e-6f);  // full saturation
        ASSERT_EQ(c.a, 1.0f);
        ++dominant[c.r == maxChannel ? 0 : (c.g == maxChannel ? 1 : 2)];
    }
    for (int d : dominant) EXPECT_GT(d, 700);  // hues all round the wheel

    // The run's state is untouched, and the same seed gives the same colours.
    EXPECT_EQ(changer.ColorIndex(), 0);
    engine::Random a(5), b(5);
    ColorsChanger ca(a), cb(b);
    for (int i = 0; i < 10; ++i) ExpectColor(ca.GetRandomColor(), cb.GetRandomColor(), "seeded");
}
