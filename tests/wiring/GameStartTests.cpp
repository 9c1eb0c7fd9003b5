#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "cargo/ShopingCart.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "flow/BinarySaveSystem.h"
#include "flow/Level.h"
#include "flow/LevelSpawner.h"
#include "flow/LevelsControl.h"
#include "flow/Platform.h"
#include "flow/PlayerWallet.h"
#include "flow/Road.h"
#include "player/BoostSpeedEffect.h"
#include "player/CameraHendler.h"
#include "player/Player.h"
#include "player/TouchHandler.h"
#include "support/EventLines.h"
#include "support/GameScene.h"
#include "track/FinishSpawner.h"
#include "track/FinishZone.h"
#include "wiring/GameInitializer.h"
#include "wiring/PlayerSpawner.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

/// The game scene as the content builds it, with the game's player and finish zone and three
/// test levels of 2, 3 and 4 platforms.
struct Game : ::testing::Test, testsupport::GameScene {
    fs::path dir;
    // The session's camera rig without lenses and sky: these tests check whom the views follow.
    GameObject& rig = scene.CreateObject("Camera rig");
    VirtualCamera& vcam1 =
        scene.CreateObject("vcam 1", &rig.GetTransform()).AddComponent<VirtualCamera>();
    VirtualCamera& vcam2 =
        scene.CreateObject("vcam 2", &rig.GetTransform()).AddComponent<VirtualCamera>();
    CameraBrain& brain =
        scene.CreateObject("Main camera", &rig.GetTransform()).AddComponent<CameraBrain>();
    CameraHendler& cameraHendler = rig.AddComponent<CameraHendler>();
    GameObject& spawners = scene.CreateObject("Spawners");
    PlayerSpawner& playerSpawner = spawners.AddComponent<PlayerSpawner>();
    LevelSpawner& levelSpawner = spawners.AddComponent<LevelSpawner>();
    FinishSpawner& finishSpawner = spawners.AddComponent<FinishSpawner>();
    LevelsControl* levelsControl = nullptr;
    GameInitializer* initializer = nullptr;
    std::vector<std::string> events;
    int moneyEvents = 0;

    Game() : GameScene(11) {
        dir = fs::temp_directory_path() /
              ("td_game_" + std::to_string(std::random_device{}()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        cameraHendler.SetVirtualCamera1(&vcam1);
        cameraHendler.SetVirtualCamera2(&vcam2);
        cameraHendler.SetMainCamera(&brain);
        playerSpawner.SetPlayerTemplate(PlayerTemplate());
        for (int i = 0; i < 3; ++i) {
            content::LevelDef level = testsupport::TestLevel(2 + i);
            level.name = std::to_string(i);
            levelSpawner.AddLevel(LevelTemplate(level));
        }
        finishSpawner.SetFinishZoneTemplace(FinishTemplate());
        wallet.AmountMoneyChanged.Add([this](int) { ++moneyEvents; });
    }
    ~Game() override { fs::remove_all(dir); }

    /// Puts the handlers and the composition root in place; the start runs on the next frame.
    void Compose(const std::function<void()>& beforeRoot = {}) {
        GameObject& handlers = scene.CreateObject("Handlers");
        levelsControl = &handlers.AddComponent<LevelsControl>();
        levelsControl->SetSpawner(levelSpawner);
        if (beforeRoot) beforeRoot();
        initializer = &scene.CreateObject("Game").AddComponent<GameInitializer>();
        initializer->SetUIManager(screens.uiManager);
        initializer->SetTouchHandler(&touch);
        initializer->SetMoneyEffect(screens.moneyEffect);
        initializer->SetSpeedEffect(&boost);
        initializer->SetPlayerSpawner(&playerSpawner);
        initializer->SetLevelSpawner(&levelSpawner);
        initializer->SetFinishSpawner(&finishSpawner);
        initializer->SetLevelsControl(levelsControl);
        initializer->SetCameraHendler(&cameraHendler);
        initializer->SetWallet(&wallet);
        initializer->SetDataDirectory(dir);
        // Heard after the composition root, as every later subscriber.
        levelsControl->LevelStart.Add(
            [this](int l) { events.push_back("start " + std::to_string(l)); });
        levelsControl->LevelChanges.Add(
            [this](int l) { events.push_back("changes " + std::to_string(l)); });
        levelsControl->LevelRestarted.Add(
            [this](int l) { events.push_back("restarted " + std::to_string(l)); });
    }
    void Launch() {
        Compose();
        platform.Step();
    }
    void WriteSave(int level, int money) { BinarySaveSystem(dir).Save(SaveData(level, money)); }
    SaveData ReadSave() const { return BinarySaveSystem(dir).Load(); }
    bool SaveExists() const { return fs::exists(dir / BinarySaveSystem::FileName); }
    std::vector<std::string> Analytics() const {
        std::ifstream in(dir / "analytics.jsonl");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(testsupport::BridgeFields(l));
        return lines;
    }
    template <class T>
    int Count() const {
        int n = 0;
        for (auto& o : scene.Objects())
            if (o->GetComponent<T>()) ++n;
        return n;
    }
    void ExpectOneOfEach() const {
        EXPECT_EQ(Count<Player>(), 1);
        EXPECT_EQ(Count<Level>(), 1);
        EXPECT_EQ(Count<FinishZone>(), 1);
    }
    float FinishZ() const { return finishSpawner.CurrentZone()->GetTransform().Position().z; }
};

}  // namespace

TEST_F(Game, AFirstLaunchBuildsLevelZeroOnceOverAndSavesIt) {
    EXPECT_FALSE(SaveExists());
    Launch();

    EXPECT_EQ(events, (std::vector<std::string>{"start 0", "start 0"}));
    ExpectOneOfEach();
    EXPECT_EQ(levelSpawner.CurrentLevel()->GetGameObject().Name(), "Level 0");
    EXPECT_FLOAT_EQ(FinishZ(), 40);
    EXPECT_EQ(Analytics(),
              (std::vector<std::string>{R"({"event":"game_started","level":"level_0"})"}));
    ASSERT_TRUE(SaveExists());
    EXPECT_EQ(ReadSave(), SaveData(0, 0));
    EXPECT_EQ(wallet.AmountMoney(), 0);
    Player* player = playerSpawner.CurrentPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(vcam1.Follow(), &player->GetTransform());
    EXPECT_EQ(vcam2.Follow(), &player->GetTransform());
    EXPECT_EQ(brain.ActiveVirtualCamera(), &vcam1);
    EXPECT_EQ(scene.Errors().Count(), 0u);
}

TEST_F(Game, TheStartSequenceRaisesLevelStartTwiceInItsFrame) {
    // A listener ahead of the composition root hears both raises.
    std::vector<std::uint64_t> frames;
    std::vector<std::size_t> analyticsLines;
    Compose([&] {
        levelsControl->LevelStart.Add([&](int) {
            frames.push_back(scene.GetTime().FrameCount());
            analyticsLines.push_back(Analytics().size());
        });
    });
    platform.Step();
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 1}));
    EXPECT_EQ(analyticsLines, (std::vector<std::size_t>{0, 0}));  // reported after the builds
    ExpectOneOfEach();
    EXPECT_EQ(Analytics().size(), 1u);
    platform.Step(10);
    ExpectOneOfEach();
    EXPECT_EQ(Analytics().size(), 1u);
}

TEST_F(Game, ASavedGameContinuesWithItsLevelAndBalance) {
    WriteSave(2, 130);
    Launch();
    EXPECT_EQ(levelsControl->CurrentLevelID(), 2);
    EXPECT_EQ(wallet.AmountMoney(), 130);
    EXPECT_EQ(screens.balanceLabel->GetText(), "130");
    EXPECT_FLOAT_EQ(FinishZ(), 80);
    EXPECT_EQ(ReadSave(), SaveData(2, 130));
    ExpectOneOfEach();
}

TEST_F(Game, ASavedLevelBeyondTheListStartsTheLastLevel) {
    WriteSave(57, 12);
    Launch();
    EXPECT_EQ(scene.Errors().Count(), 0u);
    EXPECT_EQ(levelsControl->CurrentLevelID(), 2);
    EXPECT_EQ(ReadSave(), SaveData(2, 12));
    ExpectOneOfEach();
    EXPECT_EQ(Analytics().back(), R"({"event":"game_started","level":"level_2"})");
}

TEST_F(Game, NextReportsTheCompletionStartsTheNextLevelAndSaves) {
    Launch();
    wallet.AddMoney(130);
    events.clear();
    moneyEvents = 0;
    screens.uiManager->PressedNextButton.Raise();
    EXPECT_EQ(events, (std::vector<std::string>{"changes 0", "start 1"}));
    EXPECT_EQ(ReadSave(), SaveData(1, 130));
    EXPECT_EQ(wallet.AmountMoneyPerLevel(), 0);
    EXPECT_EQ(moneyEvents, 0);  // the reset is silent
    const auto lines = Analytics();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1],
              R"({"event":"game_finished","completed":true,"score":130,"level":"level_0"})");
    EXPECT_EQ(lines[2], R"({"event":"game_started","level":"level_1"})");
    platform.Step();
    ExpectOneOfEach();
    EXPECT_FLOAT_EQ(FinishZ(), 60);
    EXPECT_FALSE(touch.IsFirstClick());  // re-armed after the new level was built
}

TEST_F(Game, RestartReportsAFailureAndRebuildsTheSameLevel) {
    WriteSave(1, 5);
    Launch();
    Player* before = playerSpawner.CurrentPlayer();
    events.clear();
    screens.uiManager->PressedRestartButton.Raise();
    EXPECT_EQ(events, (std::vector<std::string>{"restarted 1", "start 1"}));
    EXPECT_NE(playerSpawner.CurrentPlayer(), before);
    EXPECT_EQ(Analytics()[1],
              R"({"event":"game_finished","completed":false,"score":5,"level":"level_1"})");
    EXPECT_EQ(ReadSave(), SaveData(1, 5));
    platform.Step();
    ExpectOneOfEach();
}

TEST_F(Game, PastTheLastLevelTheDrawnLevelIsBuiltReportedAndSaved) {
    WriteSave(2, 0);
    Launch();
    events.clear();
    screens.uiManager->PressedNextButton.Raise();
    const int drawn = levelsControl->CurrentLevelID();
    ASSERT_GE(drawn, 0);
    ASSERT_LT(drawn, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"changes 2", "start " + std::to_string(drawn)}));
    EXPECT_EQ(ReadSave(), SaveData(drawn, 0));
    EXPECT_EQ(Analytics().back(),
              R"({"event":"game_started","level":"level_)" + std::to_string(drawn) + R"("})");
    EXPECT_FLOAT_EQ(FinishZ(), 20.0f * static_cast<float>(2 + drawn));
}

TEST_F(Game, ASaveThatCannotBeWrittenIsReportedAndTheGameGoesOn) {
    std::ofstream(dir / "blocked") << "a file where the data folder should be";
    scene.Errors().SetPrint(false);
    Compose();
    initializer->SetDataDirectory(dir / "blocked");
    platform.Step();
    ExpectOneOfEach();
    // The launch builds its level twice and both saves fail the same way: said once.
    // Analytics fail silently.
    EXPECT_EQ(scene.Errors().Count(), 1u);
    EXPECT_EQ(initializer->SavesTried(), 2);
    EXPECT_EQ(initializer->SavesWritten(), 0);
    EXPECT_NE(initializer->LastSaveError().find("blocked"), std::string::npos)
        << initializer->LastSaveError();
    // The start sequence ran to its end: the screens know the level, the first tap is armed.
    EXPECT_EQ(touch.IsFirstClick(), false);
    screens.uiManager->PressedNextButton.Raise();
    EXPECT_EQ(levelsControl->CurrentLevelID(), 1);
    EXPECT_EQ(scene.Errors().Count(), 1u);
    EXPECT_EQ(initializer->SavesTried(), 3);

    // Once the disk takes a save again, the next failure is news and is said again.
    fs::remove(dir / "blocked");
    EXPECT_TRUE(initializer->SaveNow());
    EXPECT_EQ(initializer->LastSaveError(), "");
    fs::remove_all(dir / "blocked");
    std::ofstream(dir / "blocked") << "a file again";
    EXPECT_FALSE(initializer->SaveNow());
    EXPECT_EQ(scene.Errors().Count(), 2u);
    EXPECT_EQ(initializer->SavesWritten(), 1);
}

TEST_F(Game, ADeathReachesTheLoseScreenThroughThePlayerSpawner) {
    Launch();
    playerSpawner.CurrentPlayer()->Died.Raise();
    platform.Step(120);
    EXPECT_TRUE(screens.loseScreen->GetGameObject().ActiveInHierarchy());
}

TEST_F(Game, SavingMidLevelKeepsTheMoneyEarnedSinceTheLevelStarted) {
    WriteSave(1, 20);
    Launch();
    wallet.AddMoney(37);                     // picked up and sold during the run
    ASSERT_EQ(ReadSave(), SaveData(1, 20));  // the level start's save lacks it
    EXPECT_TRUE(initializer->SaveNow());
    EXPECT_EQ(ReadSave(), SaveData(1, 57));
    wallet.WithdrawMoney(7);
    EXPECT_TRUE(initializer->SaveNow());
    EXPECT_EQ(ReadSave(), SaveData(1, 50));
    EXPECT_EQ(scene.Errors().Count(), 0u);
}

TEST_F(Game, SavingBeforeTheStartSequenceLeavesTheOldSaveAlone) {
    WriteSave(2, 130);
    Compose();  // the start sequence runs on the first frame, not yet
    EXPECT_FALSE(initializer->SaveNow());
    EXPECT_EQ(ReadSave(), SaveData(2, 130));
}

TEST_F(Game, ASaveNowThatCannotBeWrittenIsReportedNotThrown) {
    std::ofstream(dir / "blocked") << "a file where the data folder should be";
    scene.Errors().SetPrint(false);
    Compose();
    initializer->SetDataDirectory(dir / "blocked");
    platform.Step();
    const int tried = initializer->SavesTried();
    EXPECT_FALSE(initializer->SaveNow());
    EXPECT_EQ(initializer->SavesTried(), tried + 1);
    EXPECT_EQ(initializer->SavesWritten(), 0);
    EXPECT_EQ(scene.Errors().Count(), 1u);  // the same failure as at the launch
}

// The finish credits the level's reward to the balance. From then on a save (the app quits on
// the win screen, or goes to the background) holds the level the next button leads to, so a
// relaunch does not offer the finished level again with its reward kept. Next then goes on as
// always: LevelChanges of the finished level, LevelStart of the new one.
struct RewardCase {
    int savedLevel;
    int expectedNext;
};

struct RewardSave : Game, ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardSave, OnceTheRewardIsCreditedTheSaveHoldsTheNextLevel) {
    const RewardCase c = GetParam();
    WriteSave(c.savedLevel, 40);
    Launch();
    ASSERT_EQ(levelsControl->CurrentLevelID(), c.savedLevel);
    wallet.AddMoney(25);  // the multiplied money of the level
    finishSpawner.LevelCompleted.Raise();
    EXPECT_EQ(ReadSave(), SaveData(c.expectedNext, 65));  // saved at once
    wallet.AddMoney(3);                                   // a late coin of the fly effect
    EXPECT_TRUE(initializer->SaveNow());
    EXPECT_EQ(ReadSave(), SaveData(c.expectedNext, 68));
    EXPECT_EQ(levelsControl->CurrentLevelID(), c.savedLevel);  // nothing else moved on

    events.clear();
    screens.uiManager->PressedNextButton.Raise();
    const int now = levelsControl->CurrentLevelID();
    EXPECT_EQ(events, (std::vector<std::string>{"changes " + std::to_string(c.savedLevel),
                                                "start " + std::to_string(now)}));
    if (c.expectedNext != 0) {
        EXPECT_EQ(now, c.expectedNext);
    }
    EXPECT_EQ(ReadSave(), SaveData(now, 68));
    // Quitting in the new level keeps the new level.
    EXPECT_TRUE(initializer->SaveNow());
    EXPECT_EQ(ReadSave(), SaveData(now, 68));
}

// Three levels: after the last, the next button draws one; the save holds the first.
INSTANTIATE_TEST_SUITE_P(Levels, RewardSave,
                         ::testing::Values(RewardCase{0, 1}, RewardCase{1, 2}, RewardCase{2, 0}));

TEST_F(Game, ALostLevelStillSavesItsOwnIndex) {
    WriteSave(1, 10);
    Launch();
    playerSpawner.CurrentPlayer()->Died.Raise();
    EXPECT_TRUE(initializer->SaveNow());
    EXPECT_EQ(ReadSave(), SaveData(1, 10));
    screens.uiManager->PressedRestartButton.Raise();
    EXPECT_EQ(ReadSave(), SaveData(1, 10));
}

TEST_F(Game, WhileDisabledTheInitializerBuildsNothingAndAfterwardsItBuildsAgain) {
    Launch();
    Player* first = playerSpawner.CurrentPlayer();
    initializer->SetEnabled(false);
    screens.uiManager->PressedRestartButton.Raise();
    platform.Step();
    EXPECT_EQ(playerSpawner.CurrentPlayer(), first);
    EXPECT_EQ(levelsControl->LevelStart.Count(), 2u);  // the test's and the bridge's
    initializer->SetEnabled(true);
    screens.uiManager->PressedRestartButton.Raise();
    platform.Step();
    EXPECT_NE(playerSpawner.CurrentPlayer(), first);
    ExpectOneOfEach();
}

TEST_F(Game, AMissingReferenceIsReportedByNameInsteadOfCrashing) {
    scene.Errors().SetPrint(false);
    Compose();
    initializer->SetWallet(nullptr);
    initializer->SetCameraHendler(nullptr);
    platform.Step();
    ASSERT_EQ(scene.Errors().Count(), 1u);
    const std::string what = scene.Errors().Recent().front();
    EXPECT_NE(what.find("_cameraHendler, _wallet"), std::string::npos) << what;
    EXPECT_EQ(Count<Player>(), 0);
    EXPECT_FALSE(SaveExists());
    platform.Step(5);
    EXPECT_EQ(scene.Errors().Count(), 1u);
}

// A crash on a machine that draws two frames a second: slow motion ends after one second and
// the level is lost after two seconds of the clock, not of the capped frame time.
TEST_F(Game, ACrashKeepsItsRealTimeWaitsWhenFramesAreSlow) {
    Launch();
    int diedAtFrame = -1, frame = 0;
    playerSpawner.PlayerDied.Add([&] { diedAtFrame = frame; });
    platform.SetFrameTime(0.5f);
    playerSpawner.CurrentPlayer()->ShopingCart()->Crashed.Raise();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.4f);
    std::vector<float> scales;
    for (frame = 1; frame <= 6; ++frame) {
        platform.Step();
        scales.push_back(Time::TimeScale());
    }
    EXPECT_EQ(diedAtFrame, 4);
    EXPECT_EQ(scales, (std::vector<float>{0.4f, 1, 1, 1, 1, 1}));
}
