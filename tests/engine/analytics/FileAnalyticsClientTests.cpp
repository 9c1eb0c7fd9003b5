#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/analytics/FileAnalyticsClient.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct AnalyticsFile : ::testing::Test {
    fs::path dir;
    AnalyticsFile() {
        dir = fs::temp_directory_path() /
              ("td_analytics_" + std::to_string(std::random_device{}()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    ~AnalyticsFile() override { fs::remove_all(dir); }
    std::vector<std::string> Lines() const { return Lines(dir); }
    std::vector<std::string> Lines(const fs::path& folder) const {
        std::ifstream in(folder / FileAnalyticsClient::FileName);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
};

}  // namespace

TEST_F(AnalyticsFile, AppendsOneJsonLinePerCallCreatingTheFolder) {
    const fs::path nested = dir / "nested";
    FileAnalyticsClient client(nested);
    client.GameStarted("level_0");
    client.GameFinished(true, 130, "level_0");
    client.GameFinished(false, 0, "level_7");
    client.GameFinished(false, -2.5f, "level_1");
    EXPECT_EQ(client.LinesWritten(), 4u);
    EXPECT_EQ(client.FailedWrites(), 0u);
    const std::vector<std::string> expected = {
        R"({"event":"game_started","level":"level_0"})",
        R"({"event":"game_finished","completed":true,"score":130,"level":"level_0"})",
        R"({"event":"game_finished","completed":false,"score":0,"level":"level_7"})",
        R"({"event":"game_finished","completed":false,"score":-2.5,"level":"level_1"})",
    };
    EXPECT_EQ(Lines(nested), expected);

    FileAnalyticsClient later(nested);  // a later launch appends to the same file
    later.GameStarted("level_1");
    EXPECT_EQ(Lines(nested).size(), 5u);
}

TEST_F(AnalyticsFile, PropertiesAndOddTextStayValidJson) {
    FileAnalyticsClient client(dir);
    client.GameFinished(true, std::numeric_limits<float>::quiet_NaN(), "a\"b\\c\n\x01",
                        {{"k", "v"}, {"z", "\t"}});
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(
        Lines()[0],
        R"({"event":"game_finished","completed":true,"score":null,"level":"a\"b\\c\n\u0001","properties":{"k":"v","z":"\t"}})");
}

TEST_F(AnalyticsFile, AWriteThatFailsIsCountedAndNeverThrows) {
    fs::create_directories(dir);
    fs::create_directory(dir / FileAnalyticsClient::FileName);  // a folder where the file goes
    FileAnalyticsClient client(dir);
    EXPECT_NO_THROW(client.GameStarted("level_0"));
    EXPECT_NO_THROW(client.GameFinished(true, 1, "level_0"));
    EXPECT_EQ(client.FailedWrites(), 2u);
    EXPECT_EQ(client.LinesWritten(), 0u);

    std::ofstream(dir / "plain") << "x";
    FileAnalyticsClient underAFile(dir / "plain" / "sub");  // the folder cannot be made
    EXPECT_NO_THROW(underAFile.GameStarted("level_0"));
    EXPECT_EQ(underAFile.FailedWrites(), 1u);
}
