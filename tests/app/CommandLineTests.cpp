/*
 * Runs the game through RunGame, or calls app::ParseOptions directly, and checks what the command
 * line accepts and how it fails. Exit codes separate the outcomes: 0 for a good run, 1 for a valid
 * request this environment can't serve, 2 for a usage error, 3 for bad content. Help and stats go
 * to stdout and error messages to stderr, so several tests also check that the other stream is
 * empty. The tests share no state; those that write or look for files use temporary folders of
 * their own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/RunGame.h"

using namespace apptest;

TEST(CommandLine, HelpListsEveryFlag) {
    RunResult r = RunGame({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* flag : {"--headless", "--fps", "--data-dir", "--content", "--autoplay",
                             "--autoplay-skill", "--levels", "--frames", "--seed", "--screenshot",
                             "--stats", "--render-scale", "--analytics-url", "--window", "--help"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
    // Help that was asked for is normal output on stdout; a usage error prints its text on stderr
    // instead.
    EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST(CommandLine, BadFlagsAndValuesGiveUsageAndExit2) {
    // Most cases add --headless and a valid --frames 1, so the remaining argument is the one thing
    // wrong. The long seed, 99999999999999999999, is above 18446744073709551615, the largest
    // 64-bit unsigned value, and must be refused rather than wrapped or clamped.
    std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--headless", "--frames"},
        {"--headless", "--frames", "0"},
        {"--headless", "--frames", "ten"},
        {"--headless", "--frames", "-5"},
        {"--headless", "--levels", "2.5"},
        {"--headless", "--fps", "0", "--frames", "1"},
        {"--headless", "--fps", "fast", "--frames", "1"},
        {"--headless", "--seed", "-1", "--frames", "1"},
        {"--headless", "--seed", "99999999999999999999", "--frames", "1"},
        {"--headless", "--frames=1", "--autoplay=yes"},
        {"--headless", "--frames", "1", "stray"},
        {"--headless", "--frames", "1", "--autoplay-skill", "1.5"},
        {"--headless", "--frames", "1", "--autoplay-skill", "-0.1"},
        {"--headless", "--frames", "1", "--autoplay-skill", "good"},
        {"--headless", "--frames", "1", "--render-scale", "0.4"},
        {"--headless", "--frames", "1", "--render-scale", "1.01"},
        {"--headless", "--frames", "1", "--render-scale", "half"},
        {"--headless", "--frames", "1", "--window", "720"},
        {"--headless", "--frames", "1", "--window", "720x"},
        {"--headless", "--frames", "1", "--window", "x1280"},
        {"--headless", "--frames", "1", "--window", "720X1280"},
        {"--headless", "--frames", "1", "--window", "63x1280"},
        {"--headless", "--frames", "1", "--window", "720x8193"},
        {"--headless", "--frames", "1", "--window", "+720x1280"},
        {"--headless", "--frames", "1", "--analytics-url", "127.0.0.1:8123"},
        {"--headless", "--frames", "1", "--analytics-url", "file:///etc/passwd"},
        {"--headless", "--frames", "1", "--analytics-url"},
        {"--headless"},  // nothing says when to stop
    };
    for (auto& args : cases) {
        std::string line;
        for (auto& a : args) line += a + " ";
        SCOPED_TRACE(line);
        RunResult r = RunGame(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("usage: trolley-dash"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// One reader for every number: the spellings a whole-number flag refuses, a decimal one
// refuses too, and each flag says which one it was.
TEST(CommandLine, EveryNumberFlagRefusesTheSameSpellings) {
    const std::vector<std::string> numberFlags = {"--fps",    "--autoplay-skill", "--render-scale",
                                                  "--levels", "--frames",         "--seed"};
    // Several of these are valid to the standard library: strtod takes a leading space, a plus
    // sign, hex, exponents, inf, nan, ".5" and "1.". A parser that hands the text straight to it
    // would fail here. The non-ASCII digit and the embedded newline check that nothing but plain
    // ASCII digits passes.
    const std::vector<std::string> spellings = {" 60", "60 ", "+60", "-0",  "0x10", "1e-400",
                                                "1e2", "inf", "nan", ".5",  "1.",   "1,5",
                                                "",    "٣",   "1_0", "0b1", "6\n0"};
    for (const std::string& flag : numberFlags) {
        for (const std::string& value : spellings) {
            SCOPED_TRACE(flag + " '" + value + "'");
            try {
                // Joining with an equals sign keeps an empty value, or one that starts with a
                // dash, attached to its flag.
                app::ParseOptions({"--headless", "--frames=3", flag + "=" + value});
                ADD_FAILURE() << "accepted";
            } catch (const app::UsageError& e) {
                // rfind with position 0 matches at the very start or not at all, so the message
                // has to begin with the flag.
                EXPECT_EQ(e.message.rfind(flag, 0), 0u) << e.message;
            }
        }
    }
    // What they do take.
    const app::Options o =
        app::ParseOptions({"--headless", "--fps", "30.5", "--autoplay-skill", "0.25", "--levels",
                           "007", "--seed", "18446744073709551615"});
    // 30.5 and 0.25 are exact in binary, so comparing floats for equality is sound here.
    EXPECT_EQ(o.fps, 30.5f);
    EXPECT_EQ(o.autoplaySkill, 0.25f);
    // Leading zeros are allowed and the number stays decimal: "007" is 7.
    EXPECT_EQ(o.levels, 7);
    // The largest 64-bit unsigned value must come through whole; a detour through a signed or
    // floating type would lose it.
    EXPECT_EQ(o.seed, 18446744073709551615ull);
}

// A flag given twice is a mistake, whichever way each is spelled: the run stops naming it,
// rather than taking the last one silently.
TEST(CommandLine, AFlagGivenTwiceIsAnErrorNamingIt) {
    // The pairs mix the spaced and the equals form, and --help with -h shows that an alias counts
    // as the same flag.
    const std::vector<std::vector<std::string>> cases = {
        {"--seed", "1", "--seed", "2"},      {"--seed=1", "--seed", "1"},
        {"--autoplay", "--autoplay"},        {"--help", "-h"},
        {"--data-dir", "a", "--data-dir=b"}, {"--fps", "30", "--fps=30"},
    };
    for (const auto& args : cases) {
        // Cuts "--seed=1" down to "--seed". With no equals sign find returns npos, and substr then
        // keeps the whole argument.
        const std::string flag = args[0].substr(0, args[0].find('='));
        SCOPED_TRACE(flag);
        std::vector<std::string> all = {"--headless", "--frames", "3"};
        all.insert(all.end(), args.begin(), args.end());
        try {
            app::ParseOptions(all);
            ADD_FAILURE() << "accepted";
        } catch (const app::UsageError& e) {
            EXPECT_NE(e.message.find(flag), std::string::npos) << e.message;
            EXPECT_NE(e.message.find("twice"), std::string::npos) << e.message;
        }
    }
    // The same mistake through the whole program: the parser's error has to arrive as exit 2 with
    // its text on stderr.
    RunResult r = RunGame({"--headless", "--frames", "3", "--frames", "5"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--frames is given twice"), std::string::npos) << r.err;
}

TEST(CommandLine, ValuesMayFollowAnEqualsSign) {
    TempDir data;
    RunResult r =
        RunGame({"--headless", "--frames=5", "--fps=30", "--seed=7", "--data-dir=" + data.Str()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(CommandLine, WindowWithoutDisplaySaysHowToRun) {
    // The flags are valid, so a window that can't be opened gives exit 1, not the usage code 2.
    RunResult r = RunGame({"--frames", "1"}, {"-DISPLAY", "-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("xvfb-run"), std::string::npos) << r.err;
    // The first newline must also be the last character, as in "ab\n", where find gives 2 and the
    // size is 3. A second line or a missing newline fails.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

TEST(CommandLine, ScreenshotHeadlessIsAClearError) {
    TempDir data;
    RunResult r = RunGame({"--headless", "--frames", "1", "--screenshot",
                           (data.Path() / "shot.png").string(), "--data-dir", data.Str()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("GL context"), std::string::npos) << r.err;
    // A refused screenshot must not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "shot.png"));
}

// Broken content stops the game before anything is built: exit 3, one message that names the
// file, the entry and the field.
TEST(CommandLine, BrokenContentExits3NamingFileAndField) {
    // entry and field are texts the message must contain. field stays empty for the cut-off JSON,
    // where there is a line to report but no field.
    struct Case {
        const char* file;
        std::string text;
        std::string entry;
        std::string field;
    };
    std::vector<Case> cases = {
        {"levels/02-corner-shop.json",
         R"({"platforms": 9, "holes": [], "objects": [{"type": "obstacle", "z": 40, "x": 0, "damage": 9}]})",
         "objects[0] (obstacle)", "\"damage\""},
        {"levels/03-two-lanes.json", R"({"platforms": 10, "holes": [], "objects": [{"type": "sh)",
         "line 1", ""},
        {"levels/04-first-jump.json",
         R"({"platforms": 10, "holes": [{"z": 100, "length": 10}], "objects": []})", "holes[0]",
         "\"z\""},
        {"levels/05-rush-hour.json",
         R"({"platforms": 11, "holes": [], "objects": [{"type": "buyer", "z": 50, "side": "left", "item": "Caviar", "price": 1, "amount": 1}]})",
         "objects[0] (buyer)", "\"item\""},
        {"items.json", R"({"items": [{"name": "Tomatoes", "price": "ten"}]})", "items[0]",
         "\"price\""},
        {"game.json", R"({"player": {}})", "player", "\"_forwardSpeed\""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        // The rest of the content stays as bundled, so the error can come only from the file
        // replaced next. The copy has to come first: without an overwrite option it fails on a
        // file that already exists.
        std::filesystem::copy(BundledContent(), dir.Path(),
                              std::filesystem::copy_options::recursive);
        WriteText(dir.Path() / c.file, c.text);
        TempDir data;
        // One level is asked for, yet faults in the files of levels 02 to 05 must be reported too,
        // so content has to be checked before play starts.
        RunResult r = RunGame({"--headless", "--autoplay", "--levels", "1", "--content", dir.Str(),
                               "--data-dir", data.Str()});
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.entry), std::string::npos) << r.err;
        // Searching for an empty text succeeds at position 0 and would check nothing.
        if (!c.field.empty()) {
            EXPECT_NE(r.err.find(c.field), std::string::npos) << r.err;
        }
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        // Stopping on bad content must happen before a save is written.
        EXPECT_FALSE(std::filesystem::exists(data.Path() / "Save.dat"));
    }
}

TEST(CommandLine, MissingContentFolderExits3) {
    RunResult r = RunGame({"--headless", "--frames", "1", "--content", "/nonexistent/content"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("/nonexistent/content"), std::string::npos) << r.err;
}

TEST(CommandLine, StatsPrintOneJsonLineAtExit) {
    TempDir data;
    RunResult r = RunGame({"--headless", "--frames", "30", "--stats", "--data-dir", data.Str()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    // The comma after 30 ends the number, so a count of 300 would not match.
    EXPECT_EQ(r.out.rfind("{\"frames\":30,", 0), 0u) << r.out;
    // Timings and memory differ from run to run, so the keys are checked and not their values.
    for (const char* key : {"\"frame_ms_mean\":", "\"frame_ms_p99\":", "\"sim_ms_mean\":",
                            "\"sim_ms_p99\":", "\"draw_calls_per_frame\":", "\"peak_rss_mb\":"})
        EXPECT_NE(r.out.find(key), std::string::npos) << key;
}
