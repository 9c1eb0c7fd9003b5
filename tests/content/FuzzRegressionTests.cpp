// Every input a fuzzer once broke the content loader with (fuzz/regressions/) now loads or is
// refused as bad content naming its file; nothing else escapes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "content/ContentLoader.h"

using namespace content;
namespace fs = std::filesystem;

TEST(FuzzRegressions, EveryFoundInputIsBadContentNamingItsFile) {
    // The key of each parser is both the name of its folder under the root and the first part of
    // the file name it is given, such as "Items/" plus the input's own name. ParseLevel also needs
    // the loaded items, which its lambda holds by reference.
    const fs::path root = fs::path(TD_FUZZ_DIR) / "regressions";
    const std::vector<ItemDef> items = LoadContent(TD_CONTENT_DIR).items;
    const std::map<std::string, std::function<void(const std::string&, const std::string&)>>
        parsers = {
            {"GameSettings", [](auto& t, auto& f) { ParseGameSettings(t, f); }},
            {"Items", [](auto& t, auto& f) { ParseItems(t, f); }},
            {"Level", [&](auto& t, auto& f) { ParseLevel(t, f, items); }},
        };
    int inputs = 0;
    for (const auto& [target, parse] : parsers) {
        // directory_iterator throws on a missing path, so a parser that has no folder of inputs is
        // skipped here.
        if (!fs::is_directory(root / target)) continue;
        for (const auto& entry : fs::directory_iterator(root / target)) {
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            const std::string file = target + "/" + entry.path().filename().string();
            // A parse that returns normally passes as it is. Only ContentError is caught, so any
            // other exception leaves the loop and fails the test.
            try {
                parse(text.str(), file);
            } catch (const ContentError& e) {
                EXPECT_EQ(e.File(), file);
                EXPECT_FALSE(e.Problem().empty());
            }
            ++inputs;
        }
    }
    // A wrong root would skip every folder and check nothing, so at least one input must have been
    // read.
    EXPECT_GE(inputs, 1) << "no inputs under " << root;
}
