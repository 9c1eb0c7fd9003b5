/*
 * Exercises a tower of score boards in a headless scene: how it is built, how it climbs with a
 * target, which board a height selects, and how that board then moves, pulses and throws confetti.
 * The shared fixture steps the platform once before each test body, because the road fills its
 * list of boards during that step. From there a test places the target or passes a height to
 * ActivateBoard, steps on, and reads the results back through the road. The last tests use a bare
 * display, a bare board and a road without a template instead of the fixture.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TrackSupport.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "track/MultiplierBoard.h"
#include "track/MultiplierBoardDisplay.h"
#include "track/MultiplierBoardRoad.h"

using namespace engine;

namespace {

/// Boards whose confetti would play by itself if the board did not stop it.
Template BoardTemplate() {
    return tracktest::BoardTemplate(true);
}

std::string Label(const MultiplierBoard& b) {
    return b.Display()->MultiplierHeader()->GetText();
}

// Members initialise in declaration order, and that order matters here: the platform and the
// objects need the scene, and MakeRoad runs as an initialiser that already uses both scene and
// zone. The zone is not moved, so a board's local height is also its world height in these tests.
struct Tower : ::testing::Test {
    Scene scene{3};
    HeadlessPlatform platform{scene};
    GameObject& zone = scene.CreateObject("zone");
    MultiplierBoardRoad& road = MakeRoad();
    GameObject& target = scene.CreateObject("character");

    MultiplierBoardRoad& MakeRoad() {
        auto& r =
            scene.CreateObject("tower", &zone.GetTransform()).AddComponent<MultiplierBoardRoad>();
        // The template has to be in place before SetUp steps the platform, since that step builds
        // the boards from it.
        r.SetMultiplierBoard(BoardTemplate());
        return r;
    }
    void SetUp() override { platform.Step(); }  // the tower builds before its first frame
    /// Runs exactly `n` physics steps (frames of one fixed step each).
    void FixedSteps(int n) {
        platform.SetFrameTime(Time::FixedStep);
        platform.Step(n);
    }
    std::size_t IndexOf(const MultiplierBoard* b) const {
        const auto& all = road.Boards();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] == b) return i;
        // A board that is not in the list yields the list's size, which no valid index equals, so
        // a comparison with an expected index fails.
        return all.size();
    }
};

}  // namespace

TEST_F(Tower, BuildsThirtyBoardsFromZeroToTwoPointNine) {
    const auto& boards = road.Boards();
    ASSERT_EQ(boards.size(), 30u);
    for (std::size_t i = 0; i < boards.size(); ++i) {
        EXPECT_EQ(&boards[i]->GetTransform().Parent()->GetGameObject(), &road.GetGameObject());
        EXPECT_FLOAT_EQ(boards[i]->GetTransform().LocalPosition().y, 2.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(boards[i]->GetTransform().LocalPosition().z, 0);
    }
    std::vector<std::string> labels;
    for (auto* b : boards) labels.push_back(Label(*b));
    EXPECT_EQ(labels.front(), "0x");
    EXPECT_EQ(labels[1], "0.1x");
    EXPECT_EQ(labels[10], "1x");
    EXPECT_EQ(labels[13], "1.3x");
    EXPECT_EQ(labels[24], "2.4x");
    EXPECT_EQ(labels.back(), "2.9x");
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string whole = std::to_string(i / 10), tenth = std::to_string(i % 10);
        // Whole values carry no decimal part: i = 20 gives "2x", while i = 24 gives "2.4x".
        EXPECT_EQ(labels[i], i % 10 == 0 ? whole + "x" : whole + "." + tenth + "x");
    }
    // The stored value is the running single-precision sum, not the label.
    EXPECT_EQ(boards[0]->MultiplierValue(), 0.0f);
    // The sum is built by the same repeated addition, because rounding error depends on it; 24 *
    // 0.1f need not give the same bits. EXPECT_EQ compares exactly, where EXPECT_FLOAT_EQ would
    // accept a neighbouring value and hide the difference from 2.4f.
    float sum = 0;
    for (int i = 0; i < 24; ++i) sum += 0.1f;
    EXPECT_EQ(boards[24]->MultiplierValue(), sum);
    EXPECT_NE(boards[24]->MultiplierValue(), 2.4f);
    // The middle board's world height is where the tower starts moving boards.
    EXPECT_FLOAT_EQ(road.CenterRoad(), 30.0f);
}

TEST_F(Tower, BoardsRunThroughTheRainbowFromBlue) {
    const auto& boards = road.Boards();
    const Color first = boards[0]->GetColor();
    // The first board is already one step away from pure blue. Each step covers a tenth of what
    // remains, not a fixed amount: red goes 0, 0.1, then 0.1 + 0.9 * 0.1 = 0.19, and blue goes 1,
    // 0.9, 0.81.
    EXPECT_NEAR(first.r, 0.1f, 1e-6f);
    EXPECT_NEAR(first.b, 0.9f, 1e-6f);
    const Color second = boards[1]->GetColor();  // a tenth further toward red
    EXPECT_NEAR(second.r, 0.19f, 1e-6f);
    EXPECT_NEAR(second.b, 0.81f, 1e-6f);
    EXPECT_NEAR(second.g, 0.0f, 1e-6f);
    // Past the 21st call the run heads for orange: green starts to rise.
    EXPECT_GT(boards[25]->GetColor().g, boards[20]->GetColor().g);
}

TEST_F(Tower, NoConfettiBeforeItIsAsked) {
    for (auto* b : road.Boards()) EXPECT_FALSE(b->Confetti()[0]->IsPlaying());
}

TEST_F(Tower, StaysPutWithoutATargetOrBelowTheMiddle) {
    FixedSteps(10);
    EXPECT_FLOAT_EQ(road.Boards().front()->GetTransform().LocalPosition().y, 0);
    // Just under the middle at 30. The next test puts the target at exactly 30, so the two
    // together pin the comparison as "at or above".
    target.GetTransform().SetPosition(vec3(0, 29.9f, 0));
    road.SetTarget(&target.GetTransform());
    FixedSteps(10);
    EXPECT_FLOAT_EQ(road.Boards().front()->GetTransform().LocalPosition().y, 0);
    EXPECT_FLOAT_EQ(road.CenterRoad(), 30.0f);
}

TEST_F(Tower, MovesOneBoardPerStepToTheTopWhileTheTargetIsAboveTheMiddle) {
    MultiplierBoard* lowest = road.Boards().front();
    target.GetTransform().SetPosition(vec3(0, 30, 0));  // at the middle board counts
    road.SetTarget(&target.GetTransform());
    FixedSteps(1);
    EXPECT_EQ(road.Boards().back(), lowest);
    // The top board stood at 58, so the moved one lands 2 higher and takes the next value in the
    // run, 2.9 + 0.1.
    EXPECT_FLOAT_EQ(lowest->GetTransform().LocalPosition().y, 60);
    EXPECT_EQ(Label(*lowest), "3x");
    EXPECT_FLOAT_EQ(road.CenterRoad(), 32.0f);
    EXPECT_FLOAT_EQ(road.Boards().front()->GetTransform().LocalPosition().y, 2);
    // Far above: still one board per step, and the list stays ordered.
    target.GetTransform().SetPosition(vec3(0, 500, 0));
    FixedSteps(5);
    // Six boards have moved by now, each raising the middle by 2: 30 + 6 * 2 = 42. The labels ran
    // from 3x to 3.5x.
    EXPECT_FLOAT_EQ(road.CenterRoad(), 42.0f);
    EXPECT_EQ(Label(*road.Boards().back()), "3.5x");
    for (std::size_t i = 1; i < road.Boards().size(); ++i)
        EXPECT_FLOAT_EQ(road.Boards()[i]->GetTransform().LocalPosition().y,
                        road.Boards()[i - 1]->GetTransform().LocalPosition().y + 2);
    EXPECT_EQ(road.Boards().size(), 30u);
}

TEST_F(Tower, ForgetsATargetThatIsDestroyed) {
    target.GetTransform().SetPosition(vec3(0, 100, 0));
    road.SetTarget(&target.GetTransform());
    scene.Destroy(target);
    FixedSteps(3);  // the first step may still see it
    // Read after the steps in which the target may still count. If the road went on following a
    // height of 100, three more steps would lift the middle by 6.
    const float center = road.CenterRoad();
    FixedSteps(3);
    EXPECT_FLOAT_EQ(road.CenterRoad(), center);
}

TEST_F(Tower, ChoosesTheBoardTwoBelowTheFirstAtOrAboveTheHeight) {
    struct Case {
        float height;
        std::size_t chosen;
    };
    // For 21, board 10 stands at 20 and is too low, board 11 at 22 is the first to reach, and 11 -
    // 2 = 9. Heights above the middle are treated like the middle itself, index 15, hence 13.
    const Case cases[] = {
        {-5.0f, 0},    // below the lowest board
        {0.0f, 0},     // board 0 reaches: two below is clamped to 0
        {3.0f, 0},     // first at or above is board 2
        {4.5f, 1},     // first at or above is board 3
        {20.0f, 8},    // equal to board 10's height: board 10 counts
        {21.0f, 9},    // board 11
        {30.0f, 13},   // the middle board
        {500.0f, 13},  // anything above the middle
    };
    for (const Case& c : cases) {
        // A fresh scene for each case, so a board chosen and set moving by one height cannot
        // affect the next.
        Scene s(1);
        HeadlessPlatform p(s);
        auto& r = s.CreateObject("tower").AddComponent<MultiplierBoardRoad>();
        r.SetMultiplierBoard(BoardTemplate());
        p.Step();
        r.ActivateBoard(c.height);
        ASSERT_NE(r.CurrentBoard(), nullptr);
        EXPECT_EQ(r.CurrentBoard(), r.Boards()[c.chosen]) << "height " << c.height;
        EXPECT_EQ(r.GetMultiplier(), r.Boards()[c.chosen]->MultiplierValue());
    }
}

TEST_F(Tower, ChoosesByListOrderAfterBoardsMoved) {
    target.GetTransform().SetPosition(vec3(0, 1000, 0));
    road.SetTarget(&target.GetTransform());
    FixedSteps(4);              // boards 0..3 are now at 60..66, at the end of the list
    road.ActivateBoard(64.0f);  // board placed 32nd (3.2x) stands at 64
    // The list now spans 8 to 66 with its middle at 38. The board at 64 has index 28, so without
    // the cap at the middle the choice would be 26.
    EXPECT_EQ(IndexOf(road.CurrentBoard()), 13u);  // not above the middle: the middle rule
    road.ActivateBoard(12.0f);                     // first at or above: list index 2 (12)
    EXPECT_EQ(IndexOf(road.CurrentBoard()), 0u);
    // Index 0 is now the board built fifth, standing at 8, so an index no longer tells the value.
    EXPECT_EQ(Label(*road.CurrentBoard()), "0.4x");
}

TEST_F(Tower, TheChosenBoardSlidesOutAndItsLabelPulses) {
    road.ActivateBoard(20.0f);
    MultiplierBoard* chosen = road.CurrentBoard();
    Transform& label = chosen->Display()->MultiplierHeader()->GetTransform();
    // Taken before any time passes, as the pulse is measured against the label's resting scale.
    const float scale = label.LocalScale().x;
    platform.RunSeconds(0.25f);
    EXPECT_FLOAT_EQ(chosen->GetTransform().LocalPosition().z, -3.0f);
    EXPECT_FLOAT_EQ(chosen->GetTransform().LocalPosition().y, 16.0f);
    EXPECT_GT(label.LocalScale().x, scale);
    platform.RunSeconds(0.3f);  // about the peak
    EXPECT_NEAR(label.LocalScale().x, scale + 0.15f, 0.01f);
    // Running time is now 0.25 + 0.3 + 0.5 = 1.05 s. Peaks are expected near 0.55 and 1.55 s with
    // the low point between them, so one pulse lasts about a second.
    platform.RunSeconds(0.5f);  // back down near the start, then up again
    EXPECT_LT(label.LocalScale().x, scale + 0.03f);
    platform.RunSeconds(0.5f);
    EXPECT_NEAR(label.LocalScale().x, scale + 0.15f, 0.02f);
    EXPECT_TRUE(chosen->Display()->IsFlashing());
    // The other boards stay in line.
    EXPECT_FLOAT_EQ(road.Boards()[9]->GetTransform().LocalPosition().z, 0);
}

TEST_F(Tower, ConfettiPlaysOnlyOnTheChosenBoard) {
    road.ActivateBoard(10.0f);
    road.ActivateConfetti();
    // Height 10 is board 5, so board 3 is the chosen one and the other 29 must stay still.
    for (auto* b : road.Boards())
        EXPECT_EQ(b->Confetti()[0]->IsPlaying(), b == road.CurrentBoard());
}

TEST_F(Tower, MultiplierAndConfettiNeedAChosenBoard) {
    scene.Errors().SetPrint(false);
    EXPECT_THROW(road.GetMultiplier(), std::logic_error);
    EXPECT_THROW(road.ActivateConfetti(), std::logic_error);
}

TEST(MultiplierBoardDisplay, ShowsTheValueRoundedToOneDecimal) {
    Scene scene;
    auto& label = scene.CreateObject("label").AddComponent<Text>();
    auto& display = label.GetGameObject().AddComponent<MultiplierBoardDisplay>();
    display.SetMultiplierHeader(&label);
    // 2.39999986 must round up to 2.4, where cutting off digits would show 2.3. 0.25 is exact in
    // binary, a true tie, and goes down to 0.2.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0x"},          {1.3000002f, "1.3x"}, {1.0000001f, "1x"},
        {2.39999986f, "2.4x"}, {0.25f, "0.2x"},      {12.0f, "12x"},
    };
    for (const auto& [value, text] : cases) {
        display.SetMultiplier(value);
        EXPECT_EQ(label.GetText(), text) << value;
    }
}

TEST(MultiplierBoardDisplay, PulsingTwiceDoesNotStack) {
    Scene scene;
    HeadlessPlatform platform(scene);
    auto& label = scene.CreateObject("label").AddComponent<Text>();
    auto& display = label.GetGameObject().AddComponent<MultiplierBoardDisplay>();
    display.SetMultiplierHeader(&label);
    display.Flashing();
    platform.RunSeconds(0.2f);
    display.Flashing();
    platform.RunSeconds(0.3f);
    // This is 0.5 s after the first call, near the peak of 1 + 0.15. A second pulse adding its
    // growth on top of the first would read higher.
    EXPECT_NEAR(label.GetTransform().LocalScale().x, 1.15f, 0.01f);
}

TEST(MultiplierBoard, ATemplateWithoutRendererIsReported) {
    Scene scene;
    auto& board = scene.CreateObject("board").AddComponent<MultiplierBoard>();
    EXPECT_THROW(board.SetColor(Color(1, 0, 0, 1)), std::invalid_argument);
    EXPECT_THROW(board.SetDisplayMultiplier(1.0f), std::invalid_argument);
}

TEST(MultiplierBoardRoad, WithoutABoardTemplateTheTowerReportsBadContent) {
    Scene scene;
    HeadlessPlatform platform(scene);
    scene.Errors().SetPrint(false);
    auto& road = scene.CreateObject("tower").AddComponent<MultiplierBoardRoad>();
    platform.Step();
    // The failed build is recorded in the scene's error list and does not escape Step, whereas
    // ActivateBoard on the empty tower throws straight to its caller.
    EXPECT_EQ(scene.Errors().Count(), 1u);
    EXPECT_TRUE(road.Boards().empty());
    EXPECT_THROW(road.ActivateBoard(0), std::logic_error);
}
