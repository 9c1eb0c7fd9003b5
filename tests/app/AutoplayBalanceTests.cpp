// The shape of the bundled levels' difficulty, on a few seeds: the autopilot plays the first, a
// middle and the last level on its own at three skills, as scripts/balance.sh does on more.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/RunGame.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

constexpr int Seeds = 10;

struct Tally {
    int won = 0;
    long money = 0;                     // of the won runs
    std::set<std::string> multipliers;  // landed on by the won runs
    double MeanMoney() const { return won ? static_cast<double>(money) / won : 0; }
};

/// A content folder holding the bundled settings, goods and one level of them.
fs::path OneLevel(const TempDir& dir, const std::string& level) {
    const fs::path content = dir.Path() / "content";
    fs::create_directories(content / "levels");
    for (const char* file : {"game.json", "items.json"})
        fs::copy_file(BundledContent() / file, content / file);
    fs::copy_file(BundledContent() / "levels" / level, content / "levels" / level);
    return content;
}

Tally Play(const fs::path& content, const char* skill) {
    const std::regex line(R"re("result":"(won|lost)","money":(-?\d+).*"multiplier":([0-9.]+))re");
    Tally t;
    for (int seed = 1; seed <= Seeds; ++seed) {
        TempDir data;
        RunResult r = RunGame({"--headless", "--autoplay", "--autoplay-skill", skill, "--levels",
                               "1", "--seed", std::to_string(seed), "--content", content.string(),
                               "--data-dir", data.Str()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::smatch m;
        if (!std::regex_search(r.out, m, line)) {
            ADD_FAILURE() << "no level line: " << r.out;
            continue;
        }
        if (m[1] == "won") {
            ++t.won;
            t.money += std::stol(m[2]);
            t.multipliers.insert(m[3]);
        }
    }
    return t;
}

}  // namespace

// A careless player wins nearly every first level and about half of the last, an average one
// about two in three of the last, a careful one nearly all, and a careful one always earns more
// than a careless one on the same level. Where a careful run can reach the top board, whether it
// does depends on the run: the last level's careful runs land on more than one board.
TEST(AutoplayBalance, CarelessWinsFallAlongTheLevelsAndCarePaysEverywhere) {
    TempDir dir;
    std::map<std::string, std::map<std::string, Tally>> table;
    const std::vector<std::string> levels = {"01-market-street.json", "06-gap-in-the-road.json",
                                             "12-grand-bazaar.json"};
    for (const std::string& level : levels) {
        TempDir levelDir;
        const fs::path content = OneLevel(levelDir, level);
        for (const char* skill : {"0.2", "0.5", "0.85"}) table[level][skill] = Play(content, skill);
    }
    const auto& first = table[levels[0]];
    const auto& middle = table[levels[1]];
    const auto& last = table[levels[2]];
    EXPECT_GE(first.at("0.2").won, Seeds - 1);
    EXPECT_LT(middle.at("0.2").won, first.at("0.2").won);
    EXPECT_LT(last.at("0.2").won, middle.at("0.2").won);
    EXPECT_GE(last.at("0.2").won, Seeds * 3 / 10);
    EXPECT_LE(last.at("0.2").won, Seeds * 7 / 10);
    EXPECT_GE(last.at("0.5").won, Seeds / 2);
    EXPECT_LE(last.at("0.5").won, Seeds * 9 / 10);
    EXPECT_GE(last.at("0.85").multipliers.size(), 2u);
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        const auto& row = table[level];
        EXPECT_GE(row.at("0.85").won, Seeds - 1);
        EXPECT_GT(row.at("0.85").MeanMoney(), row.at("0.2").MeanMoney());
        EXPECT_GT(row.at("0.85").MeanMoney(), row.at("0.5").MeanMoney() * 0.9);
    }
}
