/*
 * Checks when a game session writes the save file and what it puts there. The fixture places a
 * known save in a temporary directory before it creates the session, and the tests then compare
 * the file on disk with the wallet's changes. A save on demand takes effect only once frames have
 * run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "content/ContentLoader.h"
#include "content/GameSession.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "flow/BinarySaveSystem.h"
#include "flow/PlayerWallet.h"

using namespace content;
namespace fs = std::filesystem;

namespace {

// The session refers to the scene and the content, so both are declared ahead of it. The
// destructor ends the session before it deletes the directory the session was given.
struct SessionSave : ::testing::Test {
    fs::path dir = fs::temp_directory_path() /
                   ("td_session_save_" + std::to_string(std::random_device{}()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ContentSet set = LoadContent(TD_CONTENT_DIR);
    engine::Scene scene{5};
    engine::HeadlessPlatform platform{scene};
    std::unique_ptr<GameSession> session;

    SessionSave() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The second number is the balance: adding 45 to the 200 saved here must give 245.
        BinarySaveSystem(dir).Save(SaveData(3, 200));
        session = std::make_unique<GameSession>(scene, set, SessionSettings{dir});
    }
    ~SessionSave() override {
        session.reset();
        fs::remove_all(dir);
    }
    // Reads the file anew on each call, so the tests see what is on disk and not the session's own
    // state.
    SaveData Saved() const { return BinarySaveSystem(dir).Load(); }
};

}  // namespace

TEST_F(SessionSave, TheBalanceOfTheMomentIsSavedWithTheLevelBeingPlayed) {
    // The wallet is looked up only after frames have run, as the session sets up the game in them.
    platform.Step(2);
    auto* wallet = scene.FindFirstObjectOfType<PlayerWallet>();
    ASSERT_NE(wallet, nullptr);
    wallet->AddMoney(45);
    EXPECT_EQ(Saved(), SaveData(3, 200));  // written at the level start only
    EXPECT_TRUE(session->SaveNow());
    EXPECT_EQ(Saved(), SaveData(3, 245));
    EXPECT_EQ(scene.Errors().Count(), 0u);
}

TEST_F(SessionSave, BeforeTheFirstFrameTheSavedGameIsLeftAsItIs) {
    // No frame has run, so there is no game to save: the call must report false and leave the file
    // untouched.
    EXPECT_FALSE(session->SaveNow());
    EXPECT_EQ(Saved(), SaveData(3, 200));
}
