// The vibration switch of the main menu and the buzzes it governs, in the real game: a hit on an
// obstacle and the tower landing are felt where the device can vibrate, the switch (under the
// sound switch, in the same settings file) turns them off, and the next launch remembers it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "content/ContentLoader.h"
#include "content/GameSession.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Haptics.h"
#include "engine/audio/IHapticsOutput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/SoundSettingsFile.h"
#include "screens/common/SoundButton.h"
#include "screens/common/VibrationButton.h"

namespace fs = std::filesystem;

namespace {

fs::path BundledContent() {
    if (const char* env = std::getenv("TD_CONTENT_DIR"); env && *env) return env;
    return TD_CONTENT_DIR;
}

struct Motor : engine::IHapticsOutput {
    bool present = true;
    std::vector<float> buzzes;
    bool CanVibrate() const override { return present; }
    void Vibrate(float seconds) override { buzzes.push_back(seconds); }
};

/// One launch of the game on a data folder, headless, on a device with or without a motor.
struct Launch {
    content::ContentSet set;
    engine::Scene scene{5};
    engine::HeadlessPlatform platform{scene};
    Motor motor;
    std::unique_ptr<content::GameSession> session;

    Launch(const content::ContentSet& content, const fs::path& dir, bool withMotor) : set(content) {
        motor.present = withMotor;
        scene.GetOrAddSystem<engine::Haptics>().SetOutput(&motor);
        scene.Errors().SetPrint(false);
        session = std::make_unique<content::GameSession>(scene, set, content::SessionSettings{dir});
    }
    ~Launch() {
        session.reset();
        scene.GetOrAddSystem<engine::Haptics>().SetOutput(nullptr);
    }
    VibrationButton* Switch() {
        for (auto& o : scene.Objects())
            if (auto* b = o->GetComponent<VibrationButton>()) return b;
        return nullptr;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            platform.Step();
            session->AfterFrame();
        }
    }
    void TapSwitch() {
        auto* rect = Switch()->GetGameObject().GetComponent<engine::RectTransform>();
        platform.Tap(rect->ScreenRect(scene.ScreenSize()).Center());
        Step();
    }
    /// Starts the run and lets the cart go straight down the middle of the road, into whatever
    /// stands there, to the end of the level.
    content::LevelEnd RunStraight() {
        Step(150);  // the fade from black
        platform.Tap(scene.ScreenSize() * glm::vec2(0.5f, 0.6f));
        std::vector<content::LevelEnd> ends;
        for (int i = 0; i < 6000 && ends.empty(); ++i) {
            Step();
            ends = session->TakeLevelEnds();
        }
        EXPECT_EQ(ends.size(), 1u);
        return ends.empty() ? content::LevelEnd{} : ends[0];
    }
    std::size_t Hits() { return scene.GetOrAddSystem<engine::AudioSystem>().CountPlayed("hit"); }
};

struct VibrationSwitch : ::testing::Test {
    fs::path dir = fs::temp_directory_path() /
                   ("td_vibration_" + std::to_string(std::random_device{}()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    content::ContentSet set = content::LoadContent(BundledContent());
    VibrationSwitch() { fs::create_directories(dir); }
    ~VibrationSwitch() override { fs::remove_all(dir); }
    std::string SettingsText() {
        std::ifstream in(dir / SoundSettingsFile::FileName);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace

// Every hit the cart takes is one short buzz, a won level's landing one firmer buzz; with the
// switch off the same run is not felt at all. Straight down the middle, the first level is won
// without a hit and the second ends on one.
TEST_F(VibrationSwitch, HitsAndTheLandingAreFeltUnlessTheSwitchIsOff) {
    auto felt = [](const Motor& motor, bool firm) {
        std::size_t n = 0;
        for (float s : motor.buzzes)
            n += firm ? s > engine::Haptics::Short : s == engine::Haptics::Short;
        return n;
    };
    {
        Launch game(set, dir, true);
        const content::LevelEnd end = game.RunStraight();
        ASSERT_TRUE(end.won);
        EXPECT_EQ(felt(game.motor, true), 1u) << "the landing";
        EXPECT_EQ(felt(game.motor, false), game.Hits());
    }
    const fs::path secondLevel = dir / "second-level.dat";
    fs::copy_file(dir / "Save.dat", secondLevel);
    std::size_t hits = 0;
    {
        Launch game(set, dir, true);
        const content::LevelEnd end = game.RunStraight();
        hits = game.Hits();
        ASSERT_GE(hits, 1u) << "the second level is meant to end on a hit";
        EXPECT_EQ(felt(game.motor, false), hits);
        EXPECT_EQ(felt(game.motor, true), end.won ? 1u : 0u);
        EXPECT_EQ(game.scene.GetOrAddSystem<engine::Haptics>().Pulses(), game.motor.buzzes.size());
    }
    fs::copy_file(secondLevel, dir / "Save.dat", fs::copy_options::overwrite_existing);
    std::ofstream(dir / SoundSettingsFile::FileName) << "vibration=off\n";
    Launch game(set, dir, true);
    game.RunStraight();
    EXPECT_EQ(game.Hits(), hits);            // the same run, heard
    EXPECT_TRUE(game.motor.buzzes.empty());  // and not felt
    EXPECT_EQ(game.scene.Errors().Count(), 0u) << "a file of only one switch is no fault";
}

// The switch shows under the sound switch where the device can vibrate, flips on a tap, keeps
// its line beside the sound's in the one settings file, and the next launch starts with it.
TEST_F(VibrationSwitch, ATapTurnsItOffKeptBesideTheSoundChoice) {
    {
        Launch game(set, dir, false);
        game.Step(2);
        ASSERT_NE(game.Switch(), nullptr);
        EXPECT_FALSE(game.Switch()->GetGameObject().ActiveInHierarchy()) << "no motor, no switch";
    }
    {
        Launch game(set, dir, true);
        game.Step(2);
        VibrationButton& sw = *game.Switch();
        ASSERT_TRUE(sw.GetGameObject().ActiveInHierarchy());
        EXPECT_EQ(sw.GetGameObject().GetComponentInChildren<engine::Text>()->GetText(),
                  VibrationButton::OnText);
        // Inside the sound switch's object, below it, and not over it.
        SoundButton& sound = *game.scene.FindFirstObjectOfType<SoundButton>();
        const auto screen = game.scene.ScreenSize();
        const auto a =
            sound.GetGameObject().GetComponent<engine::RectTransform>()->ScreenRect(screen);
        const auto b = sw.GetGameObject().GetComponent<engine::RectTransform>()->ScreenRect(screen);
        EXPECT_GE(b.Min().y, a.Max().y);

        sound.Toggle();
        game.TapSwitch();
        EXPECT_FALSE(sw.On());
        EXPECT_FALSE(game.scene.GetOrAddSystem<engine::Haptics>().Enabled());
        EXPECT_TRUE(sw.GetGameObject().ActiveInHierarchy()) << "the tap did not start the run";
        EXPECT_EQ(sw.GetGameObject().GetComponentInChildren<engine::Text>()->GetText(),
                  VibrationButton::OffText);
        EXPECT_EQ(SettingsText(), "sound=off\nvibration=off\n");
        game.scene.GetOrAddSystem<engine::Haptics>().Pulse(engine::Haptics::Short);
        EXPECT_TRUE(game.motor.buzzes.empty());
    }
    {
        Launch game(set, dir, true);
        game.Step(2);
        EXPECT_FALSE(game.Switch()->On());
        EXPECT_FALSE(game.scene.GetOrAddSystem<engine::Haptics>().Enabled());
        EXPECT_TRUE(game.scene.GetOrAddSystem<engine::AudioSystem>().Muted());
        game.TapSwitch();
        EXPECT_EQ(SettingsText(), "sound=off\nvibration=on\n");
    }
}

TEST(SettingsFileSwitches, EachFieldIsReadAndWrittenOnItsOwn) {
    struct Case {
        const char* text;
        bool sound, vibration;
        bool problem;
    };
    const fs::path dir =
        fs::temp_directory_path() / ("td_switches_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    for (const Case& c :
         {Case{"sound=off\n", false, true, false}, Case{"vibration=off\n", true, false, false},
          Case{"# mine\nvibration = off\nsound=on\n", true, false, false},
          Case{"vibration=maybe\nsound=off\n", false, true, true},
          Case{"volume=3\n", true, true, true}}) {
        SCOPED_TRACE(c.text);
        std::ofstream(dir / SoundSettingsFile::FileName, std::ios::trunc) << c.text;
        SoundSettingsFile file(dir);
        EXPECT_EQ(file.LoadSoundOn(), c.sound);
        const bool soundProblem = !file.Problem().empty();
        EXPECT_EQ(file.LoadSwitch("vibration").value_or(true), c.vibration);
        EXPECT_EQ(soundProblem || !file.Problem().empty(), c.problem);
    }
    // Writing one choice keeps the other's line and any comment.
    std::ofstream(dir / SoundSettingsFile::FileName, std::ios::trunc) << "# mine\nsound=off\n";
    SoundSettingsFile file(dir);
    ASSERT_TRUE(file.SaveSwitch("vibration", false)) << file.Problem();
    ASSERT_TRUE(file.SaveSwitch("sound", true)) << file.Problem();
    std::ifstream in(dir / SoundSettingsFile::FileName);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "# mine\nsound=on\nvibration=off\n");
    fs::remove_all(dir);
}
