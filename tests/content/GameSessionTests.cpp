#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "cargo/ShopingCart.h"
#include "content/ContentLoader.h"
#include "content/GameSession.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "flow/Level.h"
#include "flow/PlayerWallet.h"
#include "player/Player.h"
#include "player/PlayerAudio.h"
#include "player/PlayerPriceDisplay.h"
#include "screens/AddedMoneyEffect.h"
#include "screens/UIManager.h"
#include "support/EventLines.h"
#include "track/Box.h"
#include "track/FinishZone.h"
#include "track/MultiplierBoardRoad.h"

using namespace content;
namespace fs = std::filesystem;

namespace {

fs::path BundledContent() {
    if (const char* env = std::getenv("TD_CONTENT_DIR"); env && *env) return env;
    return TD_CONTENT_DIR;
}

struct Session : ::testing::Test {
    fs::path dir = fs::temp_directory_path() /
                   ("td_session_" + std::to_string(std::random_device{}()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ContentSet set = LoadContent(BundledContent());
    engine::Scene scene{3};
    engine::HeadlessPlatform platform{scene};
    std::unique_ptr<GameSession> session;

    Session() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        session = std::make_unique<GameSession>(scene, set, SessionSettings{dir});
    }
    ~Session() override {
        session.reset();
        fs::remove_all(dir);
    }
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> found;
        for (auto& o : scene.Objects())
            if (auto* c = o->GetComponent<T>()) found.push_back(c);
        return found;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            platform.Step();
            session->AfterFrame();
        }
    }
};

}  // namespace

// The first frame builds one player with everything it needs, the first level and its finish
// zone at the end of the road, points the camera at the player and writes the save file.
TEST_F(Session, TheFirstFrameBuildsAPlayableLevel) {
    Step();
    ASSERT_EQ(All<Player>().size(), 1u);
    Player& player = *All<Player>()[0];
    ASSERT_NE(player.ShopingCart(), nullptr);
    EXPECT_NE(player.PriceDisplay(), nullptr);
    EXPECT_NE(player.GetGameObject().GetComponent<PlayerAudio>(), nullptr);
    EXPECT_NE(player.GetGameObject().GetComponent<engine::AudioSource>(), nullptr);
    ASSERT_EQ(All<Level>().size(), 1u);
    ASSERT_EQ(All<FinishZone>().size(), 1u);
    EXPECT_FLOAT_EQ(All<FinishZone>()[0]->GetTransform().Position().z,
                    20.0f * static_cast<float>(set.levels[0].platforms));
    EXPECT_EQ(All<Box>().size(), 1u);
    EXPECT_EQ(All<MultiplierBoardRoad>().size(), 1u);

    auto brains = All<engine::CameraBrain>();
    ASSERT_EQ(brains.size(), 1u);
    engine::VirtualCamera* live = brains[0]->ActiveVirtualCamera();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->Follow(), &player.GetTransform());

    EXPECT_TRUE(fs::exists(dir / "Save.dat"));
    std::ifstream analytics(dir / "analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(analytics, line));
    EXPECT_EQ(testsupport::BridgeFields(line), R"({"event":"game_started","level":"level_0"})");

    AutopilotView view = session->View();
    EXPECT_EQ(view.level, &set.levels[0]);
    EXPECT_TRUE(view.waitingForFirstTap);
    EXPECT_FALSE(view.running);
    EXPECT_TRUE(view.cargo.empty());
    EXPECT_FALSE(view.endButton);
    EXPECT_TRUE(session->TakeLevelEnds().empty());
    EXPECT_EQ(scene.Errors().Count(), 0u);
}

// Hugging the right edge runs the cart into trouble: one lost level end, the lose screen's
// restart button to press, and a fresh player once it is pressed.
TEST_F(Session, ALostRunEndsTheLevelAndRestartBuildsItAgain) {
    Step(150);  // the fade from black
    const glm::vec2 centre = scene.ScreenSize() * 0.5f;
    platform.PointerDown(centre);
    Step(10);
    ASSERT_TRUE(session->View().running);
    for (int i = 0; i < 30; ++i) {
        platform.Drag({30, 0});
        Step();
    }
    platform.PointerUp();
    std::vector<LevelEnd> ends;
    for (int i = 0; i < 600 && ends.empty(); ++i) {
        Step();
        ends = session->TakeLevelEnds();
    }
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].level, 0);
    EXPECT_FALSE(ends[0].won);
    EXPECT_GT(ends[0].frames, 100u);
    Player* fallen = All<Player>()[0];
    EXPECT_TRUE(fallen->IsFell() || fallen->ShopingCart()->IsCrashed());

    std::optional<glm::vec2> restart;
    for (int i = 0; i < 300 && !restart; ++i) {
        Step();
        restart = session->View().endButton;
    }
    ASSERT_TRUE(restart);
    platform.Tap(*restart);
    Step(2);
    ASSERT_EQ(All<Player>().size(), 1u);
    EXPECT_NE(All<Player>()[0], fallen);
    EXPECT_TRUE(session->View().waitingForFirstTap);
    EXPECT_EQ(session->View().level, &set.levels[0]);
}

// The tap that sets the cart going sounds once; steering after it does not.
TEST_F(Session, TheTapThatStartsARunSoundsOnce) {
    Step(150);  // the fade from black
    const auto& audio = scene.GetOrAddSystem<engine::AudioSystem>();
    EXPECT_EQ(audio.CountPlayed("start"), 0u);
    platform.PointerDown(scene.ScreenSize() * 0.5f);
    Step();
    ASSERT_TRUE(session->View().running);
    EXPECT_EQ(audio.CountPlayed("start"), 1u);
    for (int i = 0; i < 10; ++i) {
        platform.Drag({4, 0});
        Step();
    }
    platform.PointerUp();
    platform.PointerDown(scene.ScreenSize() * 0.5f);
    Step();
    EXPECT_EQ(audio.CountPlayed("start"), 1u);
}

// Coins of a level that has ended, in the air or still waiting for a free coin of the pool,
// never count for the level that follows.
TEST_F(Session, CoinsOfAnEndedLevelNeverCountInTheNextOne) {
    Step(2);
    auto* effect = scene.FindFirstObjectOfType<AddedMoneyEffect>();
    auto* ui = scene.FindFirstObjectOfType<UIManager>();
    auto* wallet = scene.FindFirstObjectOfType<PlayerWallet>();
    ASSERT_TRUE(effect && ui && wallet);
    ui->OnPlayerDied();
    std::optional<glm::vec2> restart;
    for (int i = 0; i < 300 && !restart; ++i) {
        Step();
        restart = session->View().endButton;
    }
    ASSERT_TRUE(restart);
    // More coins than the pool holds: 40 fly, the rest wait for a free one.
    effect->Play(static_cast<int>(effect->Pool().size()) + 6);
    Step(3);
    ASSERT_GT(effect->Waiting(), 0);
    const int balance = wallet->AmountMoney();
    platform.Tap(*restart);
    Step(600);  // long enough for any coin to land
    EXPECT_EQ(wallet->AmountMoneyPerLevel(), 0);
    EXPECT_EQ(wallet->AmountMoney(), balance);
    EXPECT_EQ(effect->Waiting(), 0);
    // The effect still works for the new level.
    effect->Play(2);
    Step(200);
    EXPECT_EQ(wallet->AmountMoneyPerLevel(), 4);
}
