#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunGame.h"
#include "support/EventLines.h"

using namespace apptest;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// The level lines of three autoplayed levels on `seed`, with the `extra` flags.
std::string ThreeLevels(const std::string& seed, const std::vector<std::string>& extra) {
    TempDir dir;
    std::vector<std::string> args = {"--headless", "--autoplay", "--levels",   "3",
                                     "--seed",     seed,         "--data-dir", dir.Str()};
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult r = RunGame(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

}  // namespace

// The CI run: ten level ends, one JSON line each, and the autopilot wins at least eight.
TEST(Autoplay, TenLevelsPrintTenLinesAndMostlyWin) {
    TempDir data;
    RunResult r = RunGame(
        {"--headless", "--autoplay", "--levels", "10", "--seed", "1", "--data-dir", data.Str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 10u) << r.out;
    const std::regex format(
        R"re(\{"level":(\d+),"result":"(won|lost)","money":(-?\d+),"balance":(-?\d+),"frames":(\d+),"multiplier":(\d+\.\d)\})re");
    int wins = 0;
    int expectedLevel = 0;
    for (auto& line : lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, format)) << line;
        // A win moves on to the next level, a loss restarts the same one.
        EXPECT_EQ(std::stoi(m[1]), expectedLevel) << line;
        bool won = m[2] == "won";
        wins += won;
        if (won) ++expectedLevel;
        EXPECT_GT(std::stoll(m[5]), 0) << line;
        // A won level names the board it landed on; a lost one has none.
        if (won)
            EXPECT_GT(std::stod(m[6]), 0) << line;
        else
            EXPECT_EQ(m[6], "0.0") << line;
    }
    EXPECT_GE(wins, 8) << r.out;
}

// Same seed, same flags: the same run, byte for byte.
TEST(Autoplay, SameSeedSameRun) {
    TempDir a, b;
    std::vector<std::string> flags = {"--headless", "--autoplay", "--levels", "3", "--seed", "7"};
    auto run = [&](TempDir& dir) {
        std::vector<std::string> args = flags;
        args.insert(args.end(), {"--data-dir", dir.Str()});
        return RunGame(args);
    };
    RunResult first = run(a);
    RunResult second = run(b);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(Lines(first.out).size(), 3u) << first.out;
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(ReadText(a.Path() / "Save.dat"), ReadText(b.Path() / "Save.dat"));
    // The analytics carry ids and clocks of their own; what the game reported is the same.
    auto events = [](const TempDir& dir) {
        return testsupport::BridgeFields(Lines(ReadText(dir.Path() / "analytics.jsonl")));
    };
    EXPECT_EQ(events(a), events(b));
    EXPECT_EQ(events(a).size(), 5u);
}

// Skill 1 is the perfect player the autopilot has always been: the same lines, byte for byte,
// as a run without the flag; a careless player on the same seed plays a run of its own.
TEST(Autoplay, SkillOneIsThePerfectPlayer) {
    auto run = [](const std::vector<std::string>& extra) { return ThreeLevels("11", extra); };
    const std::string plain = run({});
    ASSERT_EQ(Lines(plain).size(), 3u) << plain;
    EXPECT_EQ(run({"--autoplay-skill", "1"}), plain);
    EXPECT_NE(run({"--autoplay-skill", "0"}), plain);
}

// In a window of any shape, the game's view a column or the whole window, the autopilot's
// finger lands in the view and its drags steer as they do on the reference screen: it wins the
// levels it wins in the reference window, with about the money.
TEST(Autoplay, EveryWindowShapePlaysTheLevelsAsWell) {
    auto run = [](const std::vector<std::string>& extra) { return Lines(ThreeLevels("4", extra)); };
    const std::regex field("\"result\":\"(\\w+)\",\"money\":(\\d+)");
    auto results = [&](const std::vector<std::string>& lines) {
        std::vector<std::pair<std::string, int>> out;
        for (const std::string& line : lines) {
            std::smatch m;
            if (std::regex_search(line, m, field)) out.emplace_back(m[1], std::stoi(m[2]));
        }
        return out;
    };
    const auto reference = results(run({}));
    ASSERT_EQ(reference.size(), 3u);
    for (const char* window : {"390x844", "1170x2532", "1640x2360", "2532x1170", "1280x720"}) {
        SCOPED_TRACE(window);
        const auto shaped = results(run({"--window", window}));
        ASSERT_EQ(shaped.size(), reference.size());
        for (std::size_t i = 0; i < shaped.size(); ++i) {
            EXPECT_EQ(shaped[i].first, reference[i].first) << "level " << i;
            EXPECT_NEAR(shaped[i].second, reference[i].second, 0.15 * reference[i].second + 2)
                << "level " << i;
        }
    }
}

// The autopilot's level lines for twelve levels on three seeds, recorded in tests/app/golden/.
// A change that means to keep the game as it plays (a refactor, a clean-up) must keep them byte
// for byte. A change that means to alter play re-records them with
//   build/release/trolley-dash --headless --autoplay --levels 12 --seed N --data-dir <empty dir>
// and says why in its commit.
TEST(Autoplay, TwelveLevelsMatchTheRecordedLines) {
    for (int seed : {1, 2, 3}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir data;
        RunResult r = RunGame({"--headless", "--autoplay", "--levels", "12", "--seed",
                               std::to_string(seed), "--data-dir", data.Str()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::filesystem::path golden = std::filesystem::path(TD_TESTS_DIR) / "app" / "golden" /
                                       ("autoplay-levels12-seed" + std::to_string(seed) + ".jsonl");
        ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
        EXPECT_EQ(r.out, ReadText(golden));
    }
}
