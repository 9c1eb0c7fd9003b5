// The analytics file read as the upload's queue: which lines go, in batches after the
// acknowledged cursor, and what the cursor file and the switch's drop do to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/analytics/AnalyticsQueue.h"
#include "engine/analytics/FileAnalyticsClient.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Queue : ::testing::Test {
    fs::path dir = fs::temp_directory_path() /
                   ("td_queue_" + std::to_string(std::random_device{}()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path file = dir / "analytics.jsonl";
    AnalyticsQueue queue{file, dir / "analytics.cursor"};
    Queue() { fs::create_directories(dir); }
    ~Queue() override { fs::remove_all(dir); }
    void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
};

const std::string Stamp = R"(,"event_id":"0123456789abcdef0123456789abcdef"})";

}  // namespace

TEST(AnalyticsQueueLines, OnlyWholeEventLinesWithAnIdAreSent) {
    const struct {
        std::string line;
        bool sent;
    } cases[] = {
        {R"({"event":"game_started","level":"level_0")" + Stamp, true},
        {R"({"event":"game_started","level":"level_0"})", false},  // written before ids
        {R"({"event":"game_finished","completed":tr)", false},     // cut off
        {R"({"event":"game_started","level":"level_0","event_id":"01)", false},
        {"", false},
        {"garbage" + Stamp, false},
    };
    for (const auto& c : cases) EXPECT_EQ(AnalyticsQueue::IsSendable(c.line), c.sent) << c.line;
}

// Whole lines only, at most the batch's count, the unsendable ones passed over but counted.
TEST_F(Queue, ABatchIsTheWholeLinesAfterTheCursor) {
    const std::string a = R"({"event":"game_started","level":"level_0")" + Stamp;
    const std::string cut = R"({"event":"game_fin)";
    const std::string b = R"({"event":"game_started","level":"level_1")" + Stamp;
    Write(a + "\n" + cut + "\n" + b + "\n" + b + "\n" + R"({"event":"half)");
    std::uint64_t cursor = 0;
    AnalyticsQueue::Batch batch = queue.Read(cursor, 3);
    EXPECT_EQ(batch.passed, 3u);
    EXPECT_EQ(batch.lines, 2u);
    EXPECT_EQ(batch.body, a + "\n" + b + "\n");
    EXPECT_EQ(batch.end, a.size() + cut.size() + b.size() + 3);

    cursor = batch.end;
    batch = queue.Read(cursor, 500);
    EXPECT_EQ(batch.lines, 1u);  // the line still being written is not taken
    EXPECT_EQ(batch.body, b + "\n");

    // A cursor past the end: the file is another one, read from its start.
    cursor = 100000;
    batch = queue.Read(cursor, 500);
    EXPECT_EQ(cursor, 0u);
    EXPECT_EQ(batch.lines, 3u);
}

TEST_F(Queue, TheCursorFileKeepsTheOffsetAndADamagedOneStartsOver) {
    std::string why;
    ASSERT_TRUE(queue.SaveCursor(1234, why)) << why;
    EXPECT_EQ(queue.LoadCursor(), 1234u);
    for (const char* damaged : {"", "12x\n", "-5\n", "99999999999999999999999\n"}) {
        std::ofstream(dir / "analytics.cursor", std::ios::binary) << damaged;
        EXPECT_EQ(queue.LoadCursor(), 0u) << damaged;
    }
}

TEST_F(Queue, DroppingCutsTheUnsentLinesAndKeepsTheSentOnes) {
    Write("sent\nunsent\n");
    std::string why;
    ASSERT_TRUE(queue.DropAfter(5, why)) << why;
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "sent\n");
    fs::remove(file);
    EXPECT_TRUE(queue.DropAfter(0, why));  // no file: nothing to drop
}
