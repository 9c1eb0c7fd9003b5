// Runs the built game in a window on SDL's offscreen video driver and looks at its screenshots
// by their pixel statistics. Skips where no GL context can be made.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/sdl/SdlPlatform.h"
#include "flow/BinarySaveSystem.h"
#include "render_gl/OffscreenWindow.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "render_gl/AppPng.h"

namespace fs = std::filesystem;

namespace {

struct GameRun {
    int exitCode = -1;
    std::string out, err;
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    /// Pixels by colour (5 bits a channel), and the share of the commonest.
    std::size_t DistinctColours(double& commonestShare) const {
        std::map<unsigned, std::size_t> counts;
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
            ++counts[(rgb[i] >> 3) << 10 | (rgb[i + 1] >> 3) << 5 | (rgb[i + 2] >> 3)];
        std::size_t top = 0;
        for (auto& [c, n] : counts) top = std::max(top, n);
        commonestShare =
            rgb.empty() ? 1.0 : static_cast<double>(top) * 3 / static_cast<double>(rgb.size());
        return counts.size();
    }
};

bool LoadPng(const fs::path& path, Png& png) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 3);
    if (!data) return false;
    png.rgb.assign(data, data + static_cast<std::size_t>(png.width) * png.height * 3);
    stbi_image_free(data);
    return true;
}

class AppWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("td-window-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Can this machine make a GL context at all?
        engine::SdlPlatform probe;
        if (!probe.Open(OffscreenWindow(64, 64))) GTEST_SKIP() << probe.Error();
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Runs the game binary in an offscreen window, with a time limit so nothing can hang.
    /// `wrapper` runs before the game, e.g. an X server for it.
    GameRun Game(const std::vector<std::string>& args, const std::string& videoDriver = "offscreen",
                 const std::string& wrapper = "") {
        std::string cmd = "env SDL_VIDEODRIVER=" + Quote(videoDriver) +
                          " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " + wrapper +
                          " timeout 300 " +
                          Quote((fs::path(TD_BINARY_DIR) / "trolley-dash").string());
        for (auto& a : args) cmd += " " + Quote(a);
        cmd += " >" + Quote((dir / "out").string()) + " 2>" + Quote((dir / "err").string()) +
               " </dev/null";
        int status = std::system(cmd.c_str());
        GameRun r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = ReadText(dir / "out");
        r.err = ReadText(dir / "err");
        return r;
    }
    std::string Data() const { return (dir / "data").string(); }
    fs::path dir;
};

}  // namespace

TEST_F(AppWindow, AnAutoplayedRunIsDrawnAndItsScreenshotIsNotBlank) {
    const fs::path shot = dir / "run.png";
    GameRun r = Game({"--autoplay", "--seed", "1", "--frames", "420", "--levels", "1", "--data-dir",
                      Data(), "--screenshot", shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Png png;
    ASSERT_TRUE(LoadPng(shot, png)) << "no PNG at " << shot;
    EXPECT_GE(png.width, 100);
    EXPECT_GT(png.height, png.width);  // portrait
    double commonest = 1;
    const std::size_t colours = png.DistinctColours(commonest);
    // Sky, road, the character, goods and the screen's text make many colours; a blank or
    // covered frame has one.
    EXPECT_GE(colours, 40u);
    EXPECT_LT(commonest, 0.6);
}

// A desktop-shaped window shows the game as a centred portrait column: the screenshot is the
// whole window, one fill colour beside the column and the game inside it.
TEST_F(AppWindow, ALandscapeWindowShowsTheGameInACentredColumn) {
    const fs::path shot = dir / "wide.png";
    GameRun r = Game({"--autoplay", "--seed", "1", "--frames", "240", "--window", "960x540",
                      "--data-dir", Data(), "--screenshot", shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Png png;
    ASSERT_TRUE(LoadPng(shot, png)) << "no PNG at " << shot;
    ASSERT_EQ(png.width, 960);
    ASSERT_EQ(png.height, 540);
    // The column: 540 x 9 / 16 = 304 pixels (rounded), from x 328.
    const int left = 328, right = 328 + 304;
    auto at = [&](int x, int y) {
        const unsigned char* p = &png.rgb[(static_cast<std::size_t>(y) * 960 + x) * 3];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto fill = at(0, 0);
    std::set<std::array<int, 3>> inside;
    int besideOther = 0;
    for (int y = 0; y < 540; y += 9)
        for (int x = 0; x < 960; x += 3) {
            if (x >= left && x < right)
                inside.insert(at(x, y));
            else if (at(x, y) != fill)
                ++besideOther;
        }
    EXPECT_EQ(besideOther, 0);
    EXPECT_GE(inside.size(), 40u);
    EXPECT_EQ(at(left - 1, 270), fill);
    EXPECT_NE(at(left, 270), fill);
    EXPECT_EQ(at(right, 270), fill);
}

// The same run in a real X window under Xvfb, drawn by Mesa as on a desktop without a GPU.
TEST_F(AppWindow, UnderXvfbARunIsDrawnAndItsScreenshotIsNotBlank) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const fs::path shot = dir / "xvfb.png";
    GameRun r = Game({"--autoplay", "--seed", "1", "--frames", "300", "--data-dir", Data(),
                      "--screenshot", shot.string()},
                     "x11", "xvfb-run -a -s '-screen 0 720x1280x24'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Png png;
    ASSERT_TRUE(LoadPng(shot, png)) << "no PNG at " << shot;
    EXPECT_EQ(png.width, 720);
    EXPECT_EQ(png.height, 1280);
    double commonest = 1;
    EXPECT_GE(png.DistinctColours(commonest), 40u);
    EXPECT_LT(commonest, 0.6);
}

TEST_F(AppWindow, QuittingMidRunSavesTheBalanceOfThatMoment) {
    // The level start writes this balance back; the run then takes cash and buys goods.
    BinarySaveSystem(Data()).Save(SaveData(0, 500));
    GameRun r = Game(
        {"--autoplay", "--seed", "1", "--frames", "1200", "--levels", "1", "--data-dir", Data()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    if (!r.out.empty()) GTEST_SKIP() << "the level ended before the quit: " << r.out;
    SaveData saved = BinarySaveSystem(Data()).Load();
    EXPECT_EQ(saved.Level(), 0);
    EXPECT_NE(saved.Money(), 500) << "the save still holds the level start's balance";
}

TEST_F(AppWindow, AScreenshotThatCannotBeWrittenFailsWithAClearLine) {
    GameRun r = Game({"--frames", "3", "--data-dir", Data(), "--screenshot",
                      (dir / "missing-folder" / "shot.png").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("missing-folder/shot.png"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cannot be written"), std::string::npos) << r.err;
}

TEST_F(AppWindow, NoUsableVideoDriverGivesOneClearLineAndNoHang) {
    GameRun r = Game({"--frames", "3", "--data-dir", Data()}, "no-such-driver");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot open a window"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}
