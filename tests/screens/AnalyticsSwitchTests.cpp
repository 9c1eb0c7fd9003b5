// The analytics switch of the main menu in the real game: there only where the game uploads its
// analytics, on until the player turns it off; off, the game writes no more analytics lines and
// the unsent ones are deleted, and the choice is kept beside the sound's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "content/ContentLoader.h"
#include "content/GameSession.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/SoundSettingsFile.h"
#include "screens/common/AnalyticsButton.h"
#include "support/LoopbackPort.h"

namespace fs = std::filesystem;

namespace {

fs::path BundledContent() {
    if (const char* env = std::getenv("TD_CONTENT_DIR"); env && *env) return env;
    return TD_CONTENT_DIR;
}

/// An address where nothing answers: a port of 127.0.0.1 just freed.
std::string DeadEndpoint() {
    return "http://127.0.0.1:" + std::to_string(testsupport::FreeLoopbackPort()) + "/";
}

/// One launch of the game on a data folder: the real session, headless.
struct Launch {
    content::ContentSet set;
    engine::Scene scene{5};
    engine::HeadlessPlatform platform{scene};
    content::GameSession session;

    Launch(const content::ContentSet& content, const fs::path& dir, const std::string& url)
        : set(content), session(scene, set, Settings(dir, url)) {
        scene.Errors().SetPrint(false);
    }
    static content::SessionSettings Settings(const fs::path& dir, const std::string& url) {
        content::SessionSettings settings{dir};
        settings.analytics.url = url;
        return settings;
    }
    AnalyticsButton* Switch() { return scene.FindFirstObjectOfType<AnalyticsButton>(); }
    std::string Caption() {
        return Switch()->GetGameObject().GetComponentInChildren<engine::Text>()->GetText();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            platform.Step();
            session.AfterFrame();
        }
    }
    void TapSwitch() {
        auto* rect = Switch()->GetGameObject().GetComponent<engine::RectTransform>();
        platform.Tap(rect->ScreenRect(scene.ScreenSize()).Center());
        Step();
    }
};

struct AnalyticsSwitch : ::testing::Test {
    fs::path dir = fs::temp_directory_path() /
                   ("td_analytics_switch_" + std::to_string(std::random_device{}()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    content::ContentSet set = content::LoadContent(BundledContent());
    std::string url = DeadEndpoint();
    AnalyticsSwitch() { fs::create_directories(dir); }
    ~AnalyticsSwitch() override { fs::remove_all(dir); }
    std::string Read(const char* name) {
        std::ifstream in(dir / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::size_t AnalyticsLines() {
        std::istringstream in(Read("analytics.jsonl"));
        std::size_t n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    }
};

}  // namespace

TEST_F(AnalyticsSwitch, OnlyAGameThatUploadsHasIt) {
    Launch local(set, dir, "");
    local.Step(2);
    EXPECT_EQ(local.Switch(), nullptr);
    EXPECT_EQ(AnalyticsLines(), 1u);  // the level start, kept on the device
}

TEST_F(AnalyticsSwitch, OffDeletesTheUnsentLinesWritesNoMoreAndIsKeptBesideTheSound) {
    std::ofstream(dir / SoundSettingsFile::FileName) << "sound=off\n";
    {
        Launch game(set, dir, url);
        game.Step(2);
        ASSERT_NE(game.Switch(), nullptr);
        EXPECT_EQ(game.Caption(), AnalyticsButton::OnText);
        EXPECT_EQ(AnalyticsLines(), 1u);  // written, not sent: nothing answers there

        game.TapSwitch();
        EXPECT_EQ(game.Caption(), AnalyticsButton::OffText);
        EXPECT_EQ(Read(SoundSettingsFile::FileName), "sound=off\nanalytics=off\n");
        EXPECT_TRUE(game.scene.GetOrAddSystem<engine::AudioSystem>().Muted());  // sound kept
        // The tap did not start the run: the switch caught it, not the touch surface.
        EXPECT_TRUE(game.Switch()->GetGameObject().ActiveInHierarchy());
    }
    EXPECT_EQ(AnalyticsLines(), 0u);  // the unsent line is gone
    {
        // The next launch starts off: its level start is not written.
        Launch game(set, dir, url);
        game.Step(2);
        EXPECT_EQ(game.Caption(), AnalyticsButton::OffText);
        EXPECT_EQ(AnalyticsLines(), 0u);
        game.TapSwitch();
        EXPECT_EQ(game.Caption(), AnalyticsButton::OnText);
        EXPECT_EQ(Read(SoundSettingsFile::FileName), "sound=off\nanalytics=on\n");
    }
    // On again: the next launch's level start is written (to be sent).
    Launch game(set, dir, url);
    game.Step(2);
    EXPECT_EQ(AnalyticsLines(), 1u);
}
