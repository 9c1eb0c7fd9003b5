/*
 * Runs the built screens on a headless platform and checks what is visible, what the labels say
 * and which requests go out. Each test calls Start and then drives the UI by taps or by raising
 * the player, finish and wallet events directly. Platform steps advance fades, pop-ups and
 * counters in simulated time, so a check between two steps sees a known moment. Button presses
 * come back through the fixture's requests list, and taps that reach the touch surface through
 * firstTouches.
 */
#include <algorithm>

#include "ScreensFixture.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"

using engine::vec3;

namespace {

class ScreenFlow : public ScreensFixture {};

TEST_F(ScreenFlow, StartFadesFromBlackWithTheMenuUp) {
    Start();
    engine::Image* cover = s.transitionScreen->ImageTransition();
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(Active(s.transitionScreen));
    EXPECT_FLOAT_EQ(cover->Alpha(), 1.0f);
    EXPECT_TRUE(Active(s.levelHeader) && Active(s.controlHeader) && Active(s.shopButton));
    EXPECT_TRUE(Active(s.walletDisplay));
    EXPECT_FALSE(Active(s.loseScreen));
    EXPECT_FALSE(Active(s.winScreen));
    EXPECT_EQ(s.balanceLabel->GetText(), "120");
    EXPECT_EQ(s.levelHeaderText->GetText(), "Level 1");

    platform.RunSeconds(1.0f);
    EXPECT_TRUE(Active(s.transitionScreen));
    EXPECT_GT(cover->Alpha(), 0.0f);
    EXPECT_LT(cover->Alpha(), 1.0f);
    platform.RunSeconds(1.05f);
    EXPECT_FALSE(Active(s.transitionScreen));
    EXPECT_EQ(cover->GetColor(), engine::Color(0, 0, 0, 1));  // ready for the next time
}

TEST_F(ScreenFlow, TheCoverLetsTheFirstTapThroughDuringTheFade) {
    Start();
    // One frame after Start the cover is still up, so this tap is counted only if the cover does
    // not catch it.
    platform.Step();
    Tap(OpenSpot());
    EXPECT_EQ(firstTouches, 1);
}

TEST_F(ScreenFlow, FirstTapHidesHeaderHintAndShopButOnlyOnce) {
    Start();
    platform.RunSeconds(2.1f);
    Tap(OpenSpot());
    EXPECT_EQ(firstTouches, 1);
    EXPECT_FALSE(Active(s.levelHeader));
    EXPECT_FALSE(Active(s.controlHeader));
    EXPECT_FALSE(Active(s.shopButton));
    EXPECT_TRUE(Active(s.walletDisplay));
    Tap(OpenSpot());
    EXPECT_EQ(firstTouches, 1);
}

TEST_F(ScreenFlow, ShopButtonRevealsItsNoticeAndIsNoFirstTap) {
    Start();
    EXPECT_FALSE(Active(s.shopNotice));
    // The button must react while the touch surface behind it hears nothing, hence firstTouches
    // stays 0 and the menu stays up. The second tap shows that a press reveals the notice and does
    // not toggle it.
    TapOn(*s.shopButton);
    EXPECT_TRUE(Active(s.shopNotice));
    EXPECT_EQ(firstTouches, 0);
    EXPECT_TRUE(Active(s.levelHeader));
    TapOn(*s.shopButton);
    EXPECT_TRUE(Active(s.shopNotice));
    // Hidden and shown with the menu, the notice (inside the button) comes back with it.
    s.mainMenu->Hide();
    EXPECT_FALSE(Active(s.shopNotice));
    s.mainMenu->Show();
    EXPECT_TRUE(Active(s.shopNotice));
}

TEST_F(ScreenFlow, MenuShowAndHideTwiceChangeNothingFurther) {
    Start();
    s.mainMenu->Hide();
    s.mainMenu->Hide();
    EXPECT_FALSE(Active(s.levelHeader) || Active(s.controlHeader) || Active(s.shopButton));
    s.mainMenu->Show();
    s.mainMenu->Show();
    EXPECT_TRUE(Active(s.levelHeader) && Active(s.controlHeader) && Active(s.shopButton));
    EXPECT_TRUE(Active(s.walletDisplay));
}

// The hint grows to 1.1 in one second and shrinks back in the next, so at 2.5 s it is growing
// again. The restart button appears 1 s after the death; when it is tapped 1.2 s after it, the
// hint is about 3.7 s into its pulse, between its two extremes.
TEST_F(ScreenFlow, ControlsHintPulsesUntilTheKill) {
    Start();
    const float before = s.controlHeader->GetTransform().LocalScale().x;
    platform.RunSeconds(1.0f);
    EXPECT_NEAR(s.controlHeader->GetTransform().LocalScale().x, 1.1f, 0.01f);
    platform.RunSeconds(1.0f);
    EXPECT_NEAR(s.controlHeader->GetTransform().LocalScale().x, before, 0.01f);
    platform.RunSeconds(0.5f);
    const vec3 mid = s.controlHeader->GetTransform().LocalScale();
    EXPECT_GT(mid.x, 1.0f);

    // A death, then the restart: the kill of all tweens stops the pulse where it is.
    playerEvents.PlayerDied.Raise();
    platform.RunSeconds(1.2f);
    // Read before the tap, because TapOn also runs a frame. It must differ from 1: had the hint
    // been at rest size, a frozen pulse and one put back to its start would look alike.
    const vec3 atPress = s.controlHeader->GetTransform().LocalScale();
    TapOn(*s.restartButton);
    ASSERT_EQ(requests, (std::vector<std::string>{"restart"}));
    const vec3 afterKill = s.controlHeader->GetTransform().LocalScale();
    platform.RunSeconds(1.0f);
    EXPECT_EQ(s.controlHeader->GetTransform().LocalScale(), afterKill);
    EXPECT_NE(atPress, vec3(1));
}

TEST_F(ScreenFlow, DeathShowsTheLoseScreenAndRestartGoesBackToTheMenu) {
    Start();
    platform.RunSeconds(2.1f);
    Tap(OpenSpot());
    wallet.AddMoney(7);
    playerEvents.PlayerDied.Raise();
    EXPECT_TRUE(Active(s.loseScreen));
    EXPECT_FALSE(Active(s.levelFailedTitle));

    // Counted from the death, 0.45 s is before the title, 0.55 s just after it and 0.9 s still
    // before the restart button. The tap there costs a frame, so the next wait ends near 1.07 s
    // with the button up, and the last near 1.67 s with its pop-up finished.
    platform.RunSeconds(0.45f);
    EXPECT_FALSE(Active(s.levelFailedTitle));
    platform.RunSeconds(0.1f);
    ASSERT_TRUE(Active(s.levelFailedTitle));
    EXPECT_EQ(s.titleLevel->GetText(), "level 1");
    EXPECT_EQ(s.titleFailed->GetText(), "Failed");
    EXPECT_GT(s.titleLevel->GetTransform().LocalScale().x, 0.0f);
    EXPECT_EQ(s.titleFailed->GetTransform().LocalScale(), vec3(0));  // its turn comes at 1 s

    // Up to 1 s the restart button is not there: a tap on its place does nothing.
    platform.RunSeconds(0.35f);
    EXPECT_FALSE(Active(s.restartButton));
    Tap(CentreOf(*s.restartButton->GetComponent<engine::RectTransform>()));
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(firstTouches, 1);  // the backdrop keeps the tap from the touch surface

    platform.RunSeconds(0.15f);
    EXPECT_TRUE(Active(s.restartButton));
    platform.RunSeconds(0.6f);
    EXPECT_NEAR(s.restartButton->GetTransform().LocalScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(s.titleFailed->GetTransform().LocalScale().x, 1.0f, 1e-4f);

    // At the request the screens are already switched and the level is not yet restarted.
    bool menuUpAtRequest = false, coverUpAtRequest = false, loseUpAtRequest = true;
    s.uiManager->PressedRestartButton.Add([&] {
        menuUpAtRequest = Active(s.levelHeader) && Active(s.controlHeader);
        coverUpAtRequest = Active(s.transitionScreen);
        loseUpAtRequest = Active(s.loseScreen);
    });
    TapOn(*s.restartButton);
    EXPECT_EQ(requests, (std::vector<std::string>{"restart"}));
    EXPECT_TRUE(menuUpAtRequest);
    EXPECT_TRUE(coverUpAtRequest);
    EXPECT_FALSE(loseUpAtRequest);
    EXPECT_EQ(s.levelHeaderText->GetText(), "Level 1");

    // The cover fades again, the touch handler is armed again.
    platform.RunSeconds(2.1f);
    EXPECT_FALSE(Active(s.transitionScreen));
    Tap(OpenSpot());
    EXPECT_EQ(firstTouches, 2);
    EXPECT_FALSE(Active(s.levelHeader));
}

TEST_F(ScreenFlow, CompletionShowsTheWinScreenCountingUpTheReward) {
    Start();
    platform.RunSeconds(2.1f);
    Tap(OpenSpot());
    // Clearing the per-level count makes the reward exactly 40. The balance is 160 by then, so
    // ending at 40 shows that the counter uses the level's money.
    wallet.ResetMoneyPerLevel();
    wallet.AddMoney(40);
    finishEvents.LevelCompleted.Raise();
    EXPECT_TRUE(Active(s.winScreen));

    platform.RunSeconds(0.55f);
    ASSERT_TRUE(Active(s.levelCompletedTitle));
    EXPECT_EQ(s.levelCompletedTitle->GetComponent<engine::Text>()->GetText(), "level \ncompleted");
    EXPECT_FALSE(Active(s.rewardDisplay));
    platform.RunSeconds(0.5f);  // 1.05 s
    ASSERT_TRUE(Active(s.rewardDisplay));
    EXPECT_EQ(s.rewardLabel->GetText(), "0");

    // From 1.5 s to 2.5 s the counter runs up through whole numbers to exactly 40.
    std::vector<int> seen;
    // Ninety frames of 1/60 s lead from 1.05 s to 2.55 s. The next button is due at 2.5 s; the
    // check for its absence ends at about 2.38 s to leave some slack.
    for (int i = 0; i < 90; ++i) {  // to 2.55 s
        platform.Step();
        const std::string& t = s.rewardLabel->GetText();
        // The digit check has to come before stoi, which stops at the first character it cannot
        // use: "12.5" would pass as 12.
        ASSERT_TRUE(!t.empty() && std::all_of(t.begin(), t.end(), ::isdigit)) << t;
        seen.push_back(std::stoi(t));
        if (i < 80) {
            EXPECT_FALSE(Active(s.nextButton)) << "frame " << i;
        }
    }
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.front(), 0);
    EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](int v) { return v > 0 && v < 40; }), 5);
    EXPECT_EQ(seen.back(), 40);
    EXPECT_TRUE(Active(s.nextButton));

    TapOn(*s.nextButton);
    EXPECT_EQ(requests, (std::vector<std::string>{"next"}));
    EXPECT_FALSE(Active(s.winScreen));
    EXPECT_TRUE(Active(s.levelHeader));
    EXPECT_TRUE(Active(s.transitionScreen));
    // The header follows the level that is now played.
    platform.Step();
    EXPECT_EQ(s.levelHeaderText->GetText(), "Level 2");
    platform.RunSeconds(2.1f);
    Tap(OpenSpot());
    EXPECT_EQ(firstTouches, 2);
}

TEST_F(ScreenFlow, RewardOfNothingStaysAtZero) {
    Start();
    finishEvents.LevelCompleted.Raise();
    // 180 frames are 3 s, past the next button's moment at 2.5 s. No money is added after Start,
    // so the label must read 0 in each frame that shows it.
    for (int i = 0; i < 180; ++i) {
        platform.Step();
        if (Active(s.rewardDisplay)) {
            EXPECT_EQ(s.rewardLabel->GetText(), "0");
        }
    }
    EXPECT_TRUE(Active(s.nextButton));
}

TEST_F(ScreenFlow, ScreensShowTheLevelNumberNotTheIndex) {
    Start();
    levels.id = 4;
    playerEvents.PlayerDied.Raise();
    platform.RunSeconds(0.6f);
    EXPECT_EQ(s.titleLevel->GetText(), "level 5");
    platform.Step();
    EXPECT_EQ(s.levelHeaderText->GetText(), "Level 5");
}

TEST_F(ScreenFlow, ButtonsSwitchScreensWithNoOneListening) {
    Start(false);
    finishEvents.LevelCompleted.Raise();
    platform.RunSeconds(2.6f);
    // Hiding the menu by hand stands in for the first tap; with the header already up, the press
    // could not be seen to bring it back.
    s.mainMenu->Hide();
    TapOn(*s.nextButton);
    EXPECT_FALSE(Active(s.winScreen));
    EXPECT_TRUE(Active(s.levelHeader));
    EXPECT_TRUE(Active(s.transitionScreen));
    playerEvents.PlayerDied.Raise();
    platform.RunSeconds(1.1f);
    TapOn(*s.restartButton);
    EXPECT_FALSE(Active(s.loseScreen));
    EXPECT_EQ(scene.Errors().Count(), 0u);
}

TEST_F(ScreenFlow, HidingAScreenEndsItsShowSequence) {
    Start();
    playerEvents.PlayerDied.Raise();
    // 0.3 s is before the first element is due at 0.5 s. The wait after switching the object back
    // on runs to 1.8 s, past the restart button's moment at 1 s, so a sequence that had survived
    // Hide would be noticed.
    platform.RunSeconds(0.3f);
    s.loseScreen->Hide();
    s.loseScreen->GetGameObject().SetActive(true);  // even switched on again, nothing pops up
    platform.RunSeconds(1.5f);
    EXPECT_FALSE(Active(s.levelFailedTitle));
    EXPECT_FALSE(Active(s.restartButton));
}

TEST_F(ScreenFlow, WalletDisplayWritesPlainWholeNumbers) {
    Start();
    const std::pair<int, const char*> cases[] = {
        {0, "0"}, {-5, "-5"}, {1234567, "1234567"}, {2147483647, "2147483647"}};
    for (auto [amount, text] : cases) {
        wallet.Initialize(amount);
        EXPECT_EQ(s.balanceLabel->GetText(), text);
    }
    s.walletDisplay->SetEnabled(false);
    // While disabled, the display misses the change to 9 and keeps the text of the last case
    // above. The next change after enabling writes 9 + 1 = 10.
    wallet.Initialize(9);
    EXPECT_EQ(s.balanceLabel->GetText(), "2147483647");
    s.walletDisplay->SetEnabled(true);
    wallet.AddMoney(1);
    EXPECT_EQ(s.balanceLabel->GetText(), "10");
}

TEST_F(ScreenFlow, DestroyedUIStopsListening) {
    Start();
    scene.Destroy(s.canvas->GetGameObject());
    // This frame comes before the events are raised so that the destruction has taken effect.
    // Afterwards the events must have no subscribers left and the scene no errors.
    platform.Step();
    playerEvents.PlayerDied.Raise();
    finishEvents.LevelCompleted.Raise();
    touch = nullptr;
    wallet.AddMoney(5);
    platform.Step();
    EXPECT_EQ(playerEvents.PlayerDied.Count(), 0u);
    EXPECT_EQ(finishEvents.LevelCompleted.Count(), 0u);
    EXPECT_EQ(wallet.AmountMoneyChanged.Count(), 0u);
    EXPECT_EQ(scene.Errors().Count(), 0u);
}

// Every element pops up from zero with an out-back overshoot over half a second, each at its
// own moment after Show: on the lose screen the level line at 0.5 s, the "Failed" line and the
// restart button at 1 s; on the win screen the title at 0.5 s, the reward at 1 s and the next
// button at 2.5 s.
TEST_F(ScreenFlow, ElementsPopUpAtTheirMomentsWithAnOvershoot) {
    Start();
    struct Case {
        const char* name;
        const engine::Component* element;
        float start;
    };
    const Case lose[] = {{"level line", s.titleLevel, 0.5f},
                         {"failed line", s.titleFailed, 1.0f},
                         {"restart button", s.restartButton, 1.0f}};
    const Case win[] = {{"title", s.levelCompletedTitle, 0.5f},
                        {"reward", s.rewardDisplay, 1.0f},
                        {"next button", s.nextButton, 2.5f}};
    const float frame = 1.0f / 60;
    // Runs 200 frames, about 3.33 s, enough for the latest element, which starts at 2.5 s and
    // settles at 3 s. Frames next to a boundary are left unchecked to absorb rounding: with a
    // start of 0.5 s the scale must be exactly 0 before 0.483 s, positive from 0.517 s and 1 after
    // 1.033 s.
    auto check = [&](const Case* cases, std::size_t n) {
        std::vector<float> peak(n, 0.0f);
        for (int i = 1; i <= 200; ++i) {
            platform.Step();
            const float t = static_cast<float>(i) * frame;
            for (std::size_t c = 0; c < n; ++c) {
                const float x = cases[c].element->GetTransform().LocalScale().x;
                if (t < cases[c].start - frame) {
                    EXPECT_EQ(x, 0.0f) << cases[c].name << " at " << t;
                }
                if (t > cases[c].start + frame && t < cases[c].start + 0.5f - 2 * frame) {
                    EXPECT_GT(x, 0.0f) << cases[c].name << " at " << t;
                }
                if (t <= cases[c].start + 0.5f + frame) peak[c] = std::max(peak[c], x);
                if (t > cases[c].start + 0.5f + 2 * frame) {
                    EXPECT_NEAR(x, 1.0f, 1e-4f) << cases[c].name << " at " << t;
                }
            }
        }
        // The peak proves the overshoot; a plain ease from 0 to 1 would meet the checks above but
        // not exceed 1.02.
        for (std::size_t c = 0; c < n; ++c) EXPECT_GT(peak[c], 1.02f) << cases[c].name;
    };
    playerEvents.PlayerDied.Raise();
    check(lose, std::size(lose));
    s.loseScreen->Hide();
    finishEvents.LevelCompleted.Raise();
    check(win, std::size(win));
}

TEST_F(ScreenFlow, TheWinTitleIsTheSameForEveryLevel) {
    Start();
    engine::Text* title = s.levelCompletedTitle->GetComponent<engine::Text>();
    for (int id : {0, 6}) {
        levels.id = id;
        // Without clearing, the text left from index 0 would satisfy the check for index 6.
        title->SetText("");
        finishEvents.LevelCompleted.Raise();
        platform.RunSeconds(0.6f);
        EXPECT_EQ(title->GetText(), "level \ncompleted") << id;
        s.winScreen->Hide();
    }
}

TEST_F(ScreenFlow, ThePressKillsEveryTweenWithoutCompletingIt) {
    Start();
    playerEvents.PlayerDied.Raise();
    platform.RunSeconds(1.6f);
    // Tweens of the game that are still running at the press, a delayed call among them.
    bool called = false, moved = false;
    engine::Transform& thing = scene.CreateObject("Thing").GetTransform();
    // Both tweens last 0.5 s and are barely under way at the press. The 1 s wait would let either
    // finish, so false flags show that they were dropped without their callbacks, and x below 10
    // rules out a jump to the end.
    engine::tween::DelayedCall(scene, 0.5f, [&] { called = true; });
    engine::tween::Move(thing, vec3(10, 0, 0), 0.5f).OnComplete([&] { moved = true; });
    platform.Step();
    TapOn(*s.restartButton);
    ASSERT_EQ(requests, (std::vector<std::string>{"restart"}));
    const vec3 atPress = thing.Position();
    platform.RunSeconds(1.0f);
    EXPECT_FALSE(called);
    EXPECT_FALSE(moved);
    EXPECT_EQ(thing.Position(), atPress);
    EXPECT_LT(atPress.x, 10.0f);
}

TEST_F(ScreenFlow, HidingTheCoverMakesItOpaqueAndSwitchesItOff) {
    Start();
    platform.RunSeconds(2.1f);
    ASSERT_FALSE(Active(s.transitionScreen));
    engine::Image* cover = s.transitionScreen->ImageTransition();
    // The finished fade has already left the cover opaque, so a low alpha is needed to see Hide
    // reset it. Hide leaves the object active until the next frame, which is why it is checked on
    // both sides of the step.
    cover->SetAlpha(0.25f);
    s.transitionScreen->Hide();
    EXPECT_TRUE(Active(s.transitionScreen));
    platform.Step();
    EXPECT_FALSE(Active(s.transitionScreen));
    EXPECT_FLOAT_EQ(cover->Alpha(), 1.0f);
    // The next transition fades from there.
    s.transitionScreen->Show();
    EXPECT_TRUE(Active(s.transitionScreen));
    platform.RunSeconds(1.0f);
    EXPECT_GT(cover->Alpha(), 0.0f);
    EXPECT_LT(cover->Alpha(), 1.0f);
}

}  // namespace
