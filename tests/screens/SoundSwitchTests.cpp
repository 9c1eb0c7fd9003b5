// The sound switch of the main menu in the real game: a tap turns all sound off, the choice is
// kept in its own file next to the save, and the next launch starts muted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "content/ContentLoader.h"
#include "content/GameSession.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/IAudioOutput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/SoundSettingsFile.h"
#include "screens/common/SoundButton.h"

namespace fs = std::filesystem;

namespace {

fs::path BundledContent() {
    if (const char* env = std::getenv("TD_CONTENT_DIR"); env && *env) return env;
    return TD_CONTENT_DIR;
}

struct CountingOutput : engine::IAudioOutput {
    int oneShots = 0;
    bool muted = false;
    engine::AudioClipPtr music;
    void PlayOneShot(const engine::AudioClipPtr&, float) override { ++oneShots; }
    void SetMusic(const engine::AudioClipPtr& clip, float) override { music = clip; }
    void SetMuted(bool m) override { muted = m; }
};

/// One launch of the game on a data folder: the real session, headless.
struct Launch {
    content::ContentSet set;
    engine::Scene scene{5};
    engine::HeadlessPlatform platform{scene};
    CountingOutput output;
    content::GameSession session;

    Launch(const content::ContentSet& content, const fs::path& dir)
        : set(content), session(scene, set, content::SessionSettings{dir}) {
        scene.GetOrAddSystem<engine::AudioSystem>().SetOutput(&output);
        scene.Errors().SetPrint(false);
    }
    ~Launch() { scene.GetOrAddSystem<engine::AudioSystem>().SetOutput(nullptr); }
    SoundButton& Switch() { return *scene.FindFirstObjectOfType<SoundButton>(); }
    std::string Caption() {
        return Switch().GetGameObject().GetComponentInChildren<engine::Text>()->GetText();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            platform.Step();
            session.AfterFrame();
        }
    }
    void TapSwitch() {
        auto* rect = Switch().GetGameObject().GetComponent<engine::RectTransform>();
        platform.Tap(rect->ScreenRect(scene.ScreenSize()).Center());
        Step();
    }
    bool Muted() { return scene.GetOrAddSystem<engine::AudioSystem>().Muted(); }
};

struct SoundSwitch : ::testing::Test {
    fs::path dir = fs::temp_directory_path() /
                   ("td_sound_" + std::to_string(std::random_device{}()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    content::ContentSet set = content::LoadContent(BundledContent());
    SoundSwitch() { fs::create_directories(dir); }
    ~SoundSwitch() override { fs::remove_all(dir); }
    std::string SettingsText() {
        std::ifstream in(dir / SoundSettingsFile::FileName);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace

TEST_F(SoundSwitch, ATapTurnsSoundOffAndTheNextLaunchStartsMuted) {
    {
        Launch game(set, dir);
        game.Step(2);
        EXPECT_FALSE(game.Muted());
        EXPECT_EQ(game.Caption(), SoundButton::OnText);
        EXPECT_TRUE(game.output.music);  // the music loop plays from the start
        EXPECT_FALSE(fs::exists(dir / SoundSettingsFile::FileName));  // nothing chosen yet

        game.TapSwitch();
        EXPECT_TRUE(game.Muted());
        EXPECT_TRUE(game.output.muted);
        EXPECT_EQ(game.Caption(), SoundButton::OffText);
        EXPECT_EQ(SettingsText(), "sound=off\n");
        // The tap did not start the run: the switch caught it, not the touch surface.
        EXPECT_TRUE(game.Switch().GetGameObject().ActiveInHierarchy());
        // Muted, a sound is recorded but the output hears nothing.
        const int before = game.output.oneShots;
        engine::AudioClipPtr clip =
            std::make_shared<engine::AudioClip>("x", std::vector<float>(10, 0.1f), 44100);
        game.scene.GetOrAddSystem<engine::AudioSystem>().PlayOneShot(clip, 1, "test");
        EXPECT_EQ(game.output.oneShots, before);
    }
    // Save.dat is untouched by the switch: its own file only.
    EXPECT_TRUE(fs::exists(dir / "Save.dat"));
    {
        Launch game(set, dir);
        game.Step(2);
        EXPECT_TRUE(game.Muted());
        EXPECT_TRUE(game.output.muted);
        EXPECT_EQ(game.Caption(), SoundButton::OffText);
        game.TapSwitch();
        EXPECT_FALSE(game.Muted());
        EXPECT_EQ(SettingsText(), "sound=on\n");
    }
    Launch game(set, dir);
    game.Step(2);
    EXPECT_FALSE(game.Muted());
}

TEST_F(SoundSwitch, ABrokenSettingsFileLeavesSoundOnAndSaysWhichFile) {
    for (const char* text : {"sound=loud\n", "", "\x01\x02garbage", "volume=3\n"}) {
        SCOPED_TRACE(text);
        {
            std::ofstream out(dir / SoundSettingsFile::FileName, std::ios::binary);
            out << text;
        }
        Launch game(set, dir);
        game.Step(2);
        EXPECT_FALSE(game.Muted());
        ASSERT_GE(game.scene.Errors().Count(), 1u);
        EXPECT_NE(game.scene.Errors().Recent().back().find(SoundSettingsFile::FileName),
                  std::string::npos);
    }
    // A folder where the file should be: sound on, and a tap reports that it cannot be kept.
    fs::remove(dir / SoundSettingsFile::FileName);
    fs::create_directory(dir / SoundSettingsFile::FileName);
    Launch game(set, dir);
    game.Step(2);
    EXPECT_FALSE(game.Muted());
    game.TapSwitch();
    EXPECT_TRUE(game.Muted());  // off for this run all the same
    EXPECT_NE(game.scene.Errors().Recent().back().find("cannot"), std::string::npos);
}

TEST(SoundSettingsFile, KeepsTheChoiceAndReadsWhatItWrote) {
    fs::path dir =
        fs::temp_directory_path() / ("td_soundfile_" + std::to_string(std::random_device{}()));
    SoundSettingsFile file(dir);  // the folder does not exist yet
    EXPECT_TRUE(file.LoadSoundOn());
    EXPECT_TRUE(file.Problem().empty());
    ASSERT_TRUE(file.SaveSoundOn(false)) << file.Problem();
    EXPECT_FALSE(SoundSettingsFile(dir).LoadSoundOn());
    ASSERT_TRUE(file.SaveSoundOn(true));
    EXPECT_TRUE(SoundSettingsFile(dir).LoadSoundOn());
    // No temporary file left behind.
    int files = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 1);
    fs::remove_all(dir);
}
