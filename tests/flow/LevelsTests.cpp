/*
 * Checks how levels are built, replaced, measured and played in order, on a scene without a
 * window. The fixture registers templates with a spawner, hands the spawner to the control and
 * logs the control's events as text, so a test can compare both the event order and the level
 * index. Button presses are simulated by raising the events of a fake UI, which the control
 * listens to after Initialize. Objects replaced or destroyed stay in the scene until platform.Step
 * ends the frame, so tests that count objects do so before or after that call on purpose.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "flow/IUIEventsHandler.h"
#include "flow/Level.h"
#include "flow/LevelSpawner.h"
#include "flow/LevelsControl.h"
#include "flow/Platform.h"
#include "flow/Road.h"

using namespace engine;

namespace {

struct FakeUI : IUIEventsHandler {};

/// A level whose road has `platforms` active platforms and `inactive` switched-off ones.
Template LevelTemplate(std::string name, int platforms, int inactive = 0) {
    // The lambda captures by value because the template is run later, when a spawner builds the
    // level, and the arguments of this function are gone by then.
    return Template(name, [=](Scene& scene, Transform* parent) -> GameObject& {
        GameObject& root = scene.CreateObject(name, parent);
        root.AddComponent<Level>();
        GameObject& road = scene.CreateObject("Road", &root.GetTransform());
        road.AddComponent<Road>();
        for (int i = 0; i < platforms + inactive; ++i) {
            GameObject& p = scene.CreateObject("Platform", &road.GetTransform());
            // Platforms are placed 20 apart with centres at 10, 30, 50 and so on, which matches
            // the length of 20 per active platform that the road test expects.
            p.GetTransform().SetLocalPosition({0, 0, 20.0f * static_cast<float>(i) + 10});
            p.AddComponent<Platform>();
            // The switched-off platforms are the last ones on the road. With 12 active and 3
            // inactive, indices 12 to 14 are switched off.
            if (i >= platforms) p.SetActive(false);
        }
        return root;
    });
}

// Counts what the scene still holds, so an object that has been replaced is included until the
// next Step.
int CountObjects(Scene& scene, const std::string& name) {
    int n = 0;
    for (auto& o : scene.Objects())
        if (o->Name() == name) ++n;
    return n;
}

struct Levels : ::testing::Test {
    Scene scene{7};
    HeadlessPlatform platform{scene};
    FakeUI ui;
    GameObject& flow = scene.CreateObject("flow");
    LevelSpawner& spawner = flow.AddComponent<LevelSpawner>();
    LevelsControl& control = flow.AddComponent<LevelsControl>();
    std::vector<std::string> log;

    // Level i gets 2 + i platforms, so L0 has two and L2 has four. The listeners are added before
    // a test calls Initialize, because Initialize itself already raises a start event.
    explicit Levels(int levels = 3) {
        for (int i = 0; i < levels; ++i)
            spawner.AddLevel(LevelTemplate("L" + std::to_string(i), 2 + i));
        control.SetSpawner(spawner);
        control.LevelStart.Add([this](int l) { log.push_back("start " + std::to_string(l)); });
        control.LevelChanges.Add([this](int l) { log.push_back("changes " + std::to_string(l)); });
        control.LevelRestarted.Add(
            [this](int l) { log.push_back("restarted " + std::to_string(l)); });
    }
};

// The test framework creates fixtures without arguments, so a different number of levels needs a
// derived type that passes it on.
struct OneLevel : Levels {
    OneLevel() : Levels(1) {}
};
struct FiveLevels : Levels {
    FiveLevels() : Levels(5) {}
};

}  // namespace

TEST_F(Levels, InitializeStartsTheSavedLevelAndNextGoesOn) {
    control.Initialize(ui, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"start 1"}));
    log.clear();
    ui.PressedNextButton.Raise();
    // The change event carries the index being left and comes first; the start event carries the
    // index being entered.
    EXPECT_EQ(log, (std::vector<std::string>{"changes 1", "start 2"}));
    EXPECT_EQ(control.CurrentLevelID(), 2);
    control.StartLevel();
    EXPECT_EQ(log.back(), "start 2");
}

TEST_F(FiveLevels, RestartRepeatsTheLevelWithoutMovingOn) {
    control.Initialize(ui, 4);
    log.clear();
    ui.PressedRestartButton.Raise();
    // Index 4 is the last of five levels, so a restart that moved on by mistake would leave the
    // list and show up as another index.
    EXPECT_EQ(log, (std::vector<std::string>{"restarted 4", "start 4"}));
    EXPECT_EQ(control.CurrentLevelID(), 4);
}

TEST_F(Levels, PastTheLastLevelARandomLevelIsDrawnAndPlayOnGoesOnFromIt) {
    control.Initialize(ui, 2);
    std::set<int> drawn;
    // If the three levels are equally likely, the chance that 60 draws miss one of them is below
    // one in a billion.
    for (int round = 0; round < 60; ++round) {
        // Goes back to the last index, so that the next press runs past the end again whatever was
        // drawn in the round before.
        control.Initialize(ui, 2);
        log.clear();
        ui.PressedNextButton.Raise();
        // The fatal check stops the test here if an event is absent, before the log is indexed
        // below.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0], "changes 2");
        const int id = control.CurrentLevelID();
        ASSERT_GE(id, 0);
        ASSERT_LT(id, 3);
        EXPECT_EQ(log[1], "start " + std::to_string(id));
        drawn.insert(id);
        // Index 2 is left out because a press from there draws at random again, which gives no
        // fixed result to compare.
        if (id < 2) {  // from a drawn index, next goes on one by one
            log.clear();
            ui.PressedNextButton.Raise();
            EXPECT_EQ(log[1], "start " + std::to_string(id + 1));
        }
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2}));  // the level just played can come again
}

TEST_F(OneLevel, EveryNextStartsTheOnlyLevelAgain) {
    control.Initialize(ui, 0);
    for (int i = 0; i < 5; ++i) {
        log.clear();
        ui.PressedNextButton.Raise();
        EXPECT_EQ(log, (std::vector<std::string>{"changes 0", "start 0"}));
    }
}

TEST_F(Levels, ASavedIndexOutsideTheListIsBroughtBackIntoIt) {
    // With three levels the valid indices are 0 to 2: negative values become 0, 3 and 99 become 2,
    // and 1 stays as it is.
    const std::pair<int, int> cases[] = {{-1, 0}, {-500, 0}, {3, 2}, {99, 2}, {1, 1}};
    for (auto [saved, expected] : cases) {
        SCOPED_TRACE(saved);
        log.clear();
        control.Initialize(ui, saved);
        EXPECT_EQ(control.CurrentLevelID(), expected);
        EXPECT_EQ(log, (std::vector<std::string>{"start " + std::to_string(expected)}));
    }
}

TEST_F(Levels, ButtonsAreHeardOnceAndNotAfterTheControlIsGone) {
    control.Initialize(ui, 0);
    control.Initialize(ui, 0);  // a second initialise does not double the subscriptions
    log.clear();
    ui.PressedRestartButton.Raise();
    // One press logs "restarted 0" and "start 0". A doubled subscription would give four entries.
    EXPECT_EQ(log.size(), 2u);
    scene.Destroy(flow);
    // Destruction is completed by the frame step, so the listener counts are read after it.
    platform.Step();
    EXPECT_EQ(ui.PressedRestartButton.Count(), 0u);
    EXPECT_EQ(ui.PressedNextButton.Count(), 0u);
}

TEST_F(Levels, TheRoadLengthCountsActivePlatformsOnly) {
    LevelSpawner& other = scene.CreateObject("other").AddComponent<LevelSpawner>();
    other.AddLevel(LevelTemplate("twelve", 12, 3));
    other.AddLevel(LevelTemplate("one", 1));
    // Twelve active platforms of 20 give 240; counting the three inactive ones too would give 300.
    EXPECT_EQ(other.Spawn(0).LengthLevelRoad(), 240);
    EXPECT_EQ(other.Spawn(1).LengthLevelRoad(), 20);

    GameObject& bare = scene.CreateObject("no road");
    Level& noRoad = bare.AddComponent<Level>();
    EXPECT_THROW(noRoad.LengthLevelRoad(), std::invalid_argument);
}

TEST_F(Levels, SpawningReplacesThePreviousLevelAtTheEndOfTheFrame) {
    Level& first = spawner.Spawn(0);
    Level& second = spawner.Spawn(1);
    // No frame has ended between the two spawns, so both levels still exist and their addresses
    // can be compared.
    EXPECT_NE(&first, &second);
    EXPECT_EQ(spawner.CurrentLevel(), &second);
    EXPECT_EQ(CountObjects(scene, "L0") + CountObjects(scene, "L1"), 2);  // side by side
    platform.Step();
    EXPECT_EQ(CountObjects(scene, "L0"), 0);
    EXPECT_EQ(CountObjects(scene, "L1"), 1);
}

TEST_F(Levels, AnAuthoredLevelInTheSceneIsReplacedByTheFirstSpawn) {
    GameObject& authored = scene.CreateObject("authored");
    // Hands the spawner a level it did not create, which the next spawn must then treat as the
    // previous one.
    spawner.SetLevel(&authored.AddComponent<Level>());
    spawner.Spawn(2);
    platform.Step();
    EXPECT_EQ(CountObjects(scene, "authored"), 0);
    EXPECT_EQ(CountObjects(scene, "L2"), 1);
}

TEST_F(Levels, AnIndexOutsideTheListFailsAfterTheOldLevelIsGone) {
    spawner.Spawn(0);
    // Index 3 is the first one past the end of the three levels. The failed call has already let
    // go of the old level, which is why the current level is null below.
    EXPECT_THROW(spawner.Spawn(3), std::out_of_range);
    EXPECT_THROW(spawner.Spawn(-1), std::out_of_range);
    EXPECT_EQ(spawner.CurrentLevel(), nullptr);
    platform.Step();
    EXPECT_EQ(CountObjects(scene, "L0"), 0);

    LevelSpawner& bad = scene.CreateObject("bad").AddComponent<LevelSpawner>();
    bad.AddLevel(Template(
        "plain", [](Scene& s, Transform* p) -> GameObject& { return s.CreateObject("plain", p); }));
    // The template builds an object without a Level, so the spawn is refused; the object it made
    // must also be gone after the step.
    EXPECT_THROW(bad.Spawn(0), std::invalid_argument);
    platform.Step();
    EXPECT_EQ(CountObjects(scene, "plain"), 0);
}
