// The game itself on content that is not what it should be: exit 3 with one line naming the
// file and the reason, never a hang, an abort or a read until memory runs out.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/RunGame.h"

using namespace apptest;

TEST(ContentFiles, BadContentFilesExit3WithTheReason) {
    struct Case {
        const char* file;
        std::function<void(const std::filesystem::path&)> make;
        std::string reason;
    };
    // Builds an edit that swaps the first occurrence of `from` for `to`. Capturing the bare
    // pointers is fine because the callers pass string literals, which outlive the closure.
    auto replaceNumber = [](const char* from, const char* to) {
        return [from, to](const std::filesystem::path& p) {
            std::string text = ReadText(p);
            const auto at = text.find(from);
            // Fails the case if the bundled file no longer holds the expected text, instead of
            // running the game on unchanged content.
            ASSERT_NE(at, std::string::npos) << from;
            WriteText(p, text.replace(at, std::string(from).size(), to));
        };
    };
    // 1e400 is beyond the double range, which ends near 1.8e308. Some edits add a spare key to
    // take the old number: "price": 5 becomes "price": -1e400, "x": 5, which is still well-formed
    // JSON.
    const std::vector<Case> cases = {
        {"game.json", replaceNumber("\"_forwardSpeed\": 11.0", "\"_forwardSpeed\": 1e400"),
         "field \"_forwardSpeed\": number overflow"},
        {"items.json", replaceNumber("\"price\": ", "\"price\": -1e400, \"x\": "),
         "field \"price\": number overflow"},
        {"levels/04-first-jump.json", replaceNumber("\"z\": ", "\"z\": 1e400, \"q\": "),
         "field \"z\": number overflow"},
        {"levels/01-market-street.json",
         [](auto& p) {
             std::filesystem::remove(p);
             // Opening a pipe for reading blocks until a writer comes, and none ever does here.
             ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
         },
         "is a named pipe, not a regular file"},
        {"game.json",
         [](auto& p) {
             std::filesystem::remove(p);
             // /dev/zero never reaches an end of file. Cleaning up the TempDir removes the link,
             // not its target.
             std::filesystem::create_symlink("/dev/zero", p);
         },
         "is a device, not a regular file"},
        {"items.json",
         [](auto& p) {
             std::filesystem::remove(p);
             std::filesystem::create_directory(p);
         },
         "is a folder, not a regular file"},
    };
    for (const Case& c : cases) {
        // The reason is part of the trace because the file name alone repeats between cases.
        SCOPED_TRACE(std::string(c.file) + ": " + c.reason);
        TempDir dir;
        std::filesystem::copy(BundledContent(), dir.Path(),
                              std::filesystem::copy_options::recursive);
        c.make(dir.Path() / c.file);
        TempDir data;
        RunResult r = RunGame({"--headless", "--autoplay", "--levels", "1", "--content", dir.Str(),
                               "--data-dir", data.Str()});
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find((dir.Path() / c.file).string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}
