/*
 * Checks an animator's named flags and its playback clock, which moves with the platform's frames
 * while the component is enabled.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"

using namespace engine;

TEST(Animator, DeclaredBoolsAreSetAndReadUnknownNamesAreIgnored) {
    Scene scene;
    Animator& a = scene.CreateObject("a").AddComponent<Animator>();
    a.DefineBool("IsCarrying");
    EXPECT_FALSE(a.GetBool("IsCarrying"));
    a.SetBool("IsCarrying", true);
    EXPECT_TRUE(a.GetBool("IsCarrying"));
    a.SetBool("iscarrying", true);  // names are exact
    EXPECT_FALSE(a.HasBool("iscarrying"));
    EXPECT_FALSE(a.GetBool("iscarrying"));
    // Defining a name again resets its value and adds no second entry.
    a.DefineBool("IsCarrying", false);
    EXPECT_FALSE(a.GetBool("IsCarrying"));
    EXPECT_EQ(a.Bools().size(), 1u);
}

TEST(Animator, PlaysAtItsSpeedWhileEnabled) {
    Scene scene;
    HeadlessPlatform platform(scene);
    Animator& a = scene.CreateObject("a").AddComponent<Animator>();
    platform.Step(60);
    EXPECT_NEAR(a.PlaybackTime(), 1.0, 1e-4);
    a.SetSpeed(2);
    // Thirty frames are half a second, which speed 2 turns into one: the clock goes from 1.0 to
    // 2.0.
    platform.Step(30);
    EXPECT_NEAR(a.PlaybackTime(), 2.0, 1e-4);
    a.SetEnabled(false);
    platform.Step(30);
    EXPECT_NEAR(a.PlaybackTime(), 2.0, 1e-4);
}
