/*
 * Checks the player's display, sound, overlay and animation helpers one at a time, without a whole
 * player. Each test builds a small scene, adds the engine component that the helper drives, calls
 * the helper and reads the result from the engine side. Only the audio test needs a platform,
 * because it has to let time pass between sounds. Animator flags are defined before they are set.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/ui/Text.h"
#include "player/BoostSpeedEffect.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerAudio.h"
#include "player/PlayerPriceDisplay.h"

using namespace engine;

TEST(PlayerPriceDisplay, ShowsTheCargoValueAsShortScaleDollars) {
    Scene scene;
    GameObject& label = scene.CreateObject("price");
    Text& text = label.AddComponent<Text>();
    PlayerPriceDisplay& display = label.AddComponent<PlayerPriceDisplay>();
    display.SetPriceHeader(&text);
    // Thousands and millions are cut, not rounded: 1999 gives $1K and 2500000 gives $2M. 999 and
    // 1000 sit on either side of the first change of unit, and a negative value keeps its sign
    // after the dollar sign.
    const std::pair<int, const char*> cases[] = {
        {0, "$0"},     {250, "$250"},    {999, "$999"}, {1000, "$1K"},
        {1999, "$1K"}, {2500000, "$2M"}, {-20, "$-20"},
    };
    for (auto [price, expected] : cases) {
        SCOPED_TRACE(price);
        display.UpdatePrice(price);
        EXPECT_EQ(text.GetText(), expected);
    }
    // Hiding switches off the label's whole object and not just its text.
    display.Hide();
    EXPECT_FALSE(label.ActiveSelf());
}

TEST(PlayerAudio, EachCallPlaysItsClipAndRepeatsOverlap) {
    Scene scene;
    HeadlessPlatform platform(scene);
    GameObject& player = scene.CreateObject("player");
    AudioSource& source = player.AddComponent<AudioSource>();
    PlayerAudio& audio = player.AddComponent<PlayerAudio>();
    audio.SetAudioSource(&source);
    // Each clip lasts 0.3 s, well beyond the 50 ms stepped below, so all of them are still
    // sounding when they are counted.
    audio.SetCollectedItemClip(synth::Tone("collect", 880, 0.3f));
    audio.SetCollectedMoneyClip(synth::Tone("money", 1200, 0.3f));
    audio.SetSoldClip(synth::Tone("sold", 660, 0.3f));
    audio.SetLostClip(synth::Noise("lost", 0.3f));

    audio.PlayCollectedItemClip();
    platform.Step(3);  // 50 ms: the first one still sounds
    // The same clip again while the first is playing: it must add a second voice and not restart
    // or replace the first.
    audio.PlayCollectedItemClip();
    audio.PlayCollectedMoeyClip();
    audio.PlaySoldClip();
    audio.PlayLostClip();

    const AudioSystem& system = *scene.GetSystem<AudioSystem>();
    EXPECT_EQ(system.CountPlayed("collect"), 2u);
    EXPECT_EQ(system.CountPlayed("money"), 1u);
    EXPECT_EQ(system.CountPlayed("sold"), 1u);
    EXPECT_EQ(system.CountPlayed("lost"), 1u);
    // Two collect sounds and one of each other clip make five at once, all through a single
    // source.
    EXPECT_EQ(system.PlayingCount(), 5u);
}

TEST(BoostSpeedEffect, ShowAndHideSwitchItsObject) {
    Scene scene;
    GameObject& overlay = scene.CreateObject("boost");
    BoostSpeedEffect& effect = overlay.AddComponent<BoostSpeedEffect>();
    // Starts inactive, so Show has to work on a component whose object is switched off.
    overlay.SetActive(false);
    effect.Show();
    // A repeated Show changes nothing, and one Hide is enough to undo both.
    effect.Show();
    EXPECT_TRUE(overlay.ActiveSelf());
    effect.Hide();
    EXPECT_FALSE(effect.IsShown());
}

TEST(PlayerAnimator, PassesFlagsAndSpeedToTheStateMachine) {
    Scene scene;
    GameObject& player = scene.CreateObject("player");
    Animator& animator = player.AddComponent<Animator>();
    for (const char* name :
         {PlayerAnimator::Push, PlayerAnimator::Jump, PlayerAnimator::Falling,
          PlayerAnimator::Grounded, PlayerAnimator::FlatImpact, PlayerAnimator::Sad})
        animator.DefineBool(name);
    PlayerAnimator& pa = player.AddComponent<PlayerAnimator>();
    pa.OnSad(true);
    pa.OnFlatImpact(true);
    pa.OnJumping(true);
    // The later call wins, so the jumping flag ends false while the other two stay set.
    pa.OnJumping(false);
    EXPECT_TRUE(animator.GetBool("IsSad"));
    EXPECT_TRUE(animator.GetBool("IsFlatImpact"));
    EXPECT_FALSE(animator.GetBool("IsJumping"));
    pa.SetSpeedAnimation(2);
    // The speed is set, not multiplied: two calls with 2 leave 2 and not 4.
    pa.SetSpeedAnimation(2);
    EXPECT_FLOAT_EQ(animator.Speed(), 2);
    pa.SetSpeedAnimation(1);
    EXPECT_FLOAT_EQ(animator.Speed(), 1);
    // Switches off the animator component itself; the flags are not involved.
    pa.DisableAnimation();
    EXPECT_FALSE(animator.Enabled());
}

TEST(PlayerAnimator, EachOperationSetsItsOwnParameterOnly) {
    using Operation = void (PlayerAnimator::*)(bool);
    // Pairs each operation with the parameter it should write, as member pointers, so that one
    // loop can check them all the same way.
    const std::pair<Operation, const char*> cases[] = {
        {&PlayerAnimator::OnPushAnimation, "IsPush"},    {&PlayerAnimator::OnJumping, "IsJumping"},
        {&PlayerAnimator::OnGrounded, "IsGrounded"},     {&PlayerAnimator::OnFalling, "IsFalling"},
        {&PlayerAnimator::OnFlatImpact, "IsFlatImpact"}, {&PlayerAnimator::OnSad, "IsSad"},
    };
    for (auto [operation, name] : cases) {
        SCOPED_TRACE(name);
        // A new scene for every operation, so a flag left by the previous pass cannot hide a wrong
        // write.
        Scene scene;
        GameObject& player = scene.CreateObject("player");
        Animator& animator = player.AddComponent<Animator>();
        // All six flags are defined, not just the expected one, so that a write to the wrong flag
        // can be seen.
        for (auto [other, otherName] : cases) animator.DefineBool(otherName);
        PlayerAnimator& pa = player.AddComponent<PlayerAnimator>();
        (pa.*operation)(true);
        // Exactly one flag may be true: for OnSad that is IsSad, and the other five must still be
        // false.
        for (auto [other, otherName] : cases)
            EXPECT_EQ(animator.GetBool(otherName), otherName == std::string(name)) << otherName;
        (pa.*operation)(false);
        // The value is passed through in both directions: the same operation also clears its flag.
        EXPECT_FALSE(animator.GetBool(name));
    }
}
