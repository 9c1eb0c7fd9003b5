/*
 * Parses page address parameters into Options and builds RunSetup objects from Options, checking
 * both without running the game. The PageAddress tests pass name and value pairs to
 * ParseUrlOptions and look either at the fields it fills or at the UsageError it throws. The
 * RunSetup tests fill Options by hand, build a setup on the shipped content and read back its
 * seed, scene randomness and frame time. Each case builds its own options, so no result carries
 * over to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"
#include "app/RunSetup.h"
#include "engine/core/Scene.h"
#include "support/GameScene.h"

namespace {

using Parameters = std::vector<app::UrlParameter>;

}  // namespace

// The page's address is read by the command line's rows: the same names, the same values, the
// same errors; the parameters a page cannot use are left alone.
TEST(PageAddress, TakesThePagesFlagsByTheCommandLinesRows) {
    const app::Options o = app::ParseUrlOptions({{"autoplay", ""},
                                                 {"autoplay-skill", "0.25"},
                                                 {"levels", "2"},
                                                 {"frames", "900"},
                                                 {"seed", "7"},
                                                 {"fps", "30"},
                                                 {"stats", ""},
                                                 {"render-scale", "0.75"}});
    EXPECT_TRUE(o.autoplay);
    // Exact comparison works because 0.25, like 0.75 below, has an exact binary float value.
    EXPECT_EQ(o.autoplaySkill, 0.25f);
    EXPECT_EQ(o.levels, 2);
    EXPECT_EQ(o.frames, 900u);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.fps, 30.0f);
    EXPECT_TRUE(o.stats);
    EXPECT_EQ(o.renderScale, 0.75f);

    // With no parameters the optional fields stay empty, which keeps "not given" distinct from a
    // given value such as seed 0.
    const app::Options none = app::ParseUrlOptions({});
    EXPECT_FALSE(none.autoplay);
    EXPECT_FALSE(none.seed.has_value());
    EXPECT_FALSE(none.renderScale.has_value());
}

TEST(PageAddress, LeavesThePagesOwnAndTheCommandLineOnlyParametersAlone) {
    // Names must match exactly: "-seed" and "Seed" both carry a valid 3, yet the seed must stay
    // empty.
    const std::vector<Parameters> cases = {
        {{"scale", "2"}},
        {{"aa", "0"}},
        {{"analytics", "https://example.org/"}},
        {{"headless", ""}},
        {{"data-dir", "saves"}},
        {{"content", "levels"}},
        {{"screenshot", "shot.png"}},
        {{"window", "720x1280"}},
        {{"analytics-url", "https://example.org/"}},
        {{"help", ""}},
        {{"h", ""}},
        {{"-seed", "3"}},
        {{"Seed", "3"}},
    };
    for (const Parameters& c : cases) {
        SCOPED_TRACE(c.front().name);
        const app::Options o = app::ParseUrlOptions(c);
        EXPECT_FALSE(o.headless);
        EXPECT_FALSE(o.help);
        EXPECT_FALSE(o.seed.has_value());
        EXPECT_TRUE(o.dataDir.empty());
        EXPECT_TRUE(o.contentDir.empty());
        EXPECT_TRUE(o.screenshot.empty());
        EXPECT_TRUE(o.analyticsUrl.empty());
        EXPECT_EQ(o.windowWidth, 0);
    }
}

TEST(PageAddress, BadValuesAreTheCommandLinesErrors) {
    struct Case {
        Parameters parameters;
        std::string flag;
    };
    // The values cover an empty number, a word, numbers out of range, a value on a switch that
    // takes none, a space inside a number, and a parameter given twice.
    const std::vector<Case> cases = {
        {{{"seed", ""}}, "--seed"},
        {{{"levels", "two"}}, "--levels"},
        {{{"levels", "0"}}, "--levels"},
        {{{"autoplay", "yes"}}, "--autoplay"},
        {{{"autoplay-skill", "2"}}, "--autoplay-skill"},
        {{{"render-scale", "0.2"}}, "--render-scale"},
        {{{"fps", "6 0"}}, "--fps"},
        {{{"seed", "1"}, {"seed", "2"}}, "--seed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters.front().name + "=" + c.parameters.front().value);
        try {
            app::ParseUrlOptions(c.parameters);
            // Reached only if nothing was thrown; it records a failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "accepted";
        } catch (const app::UsageError& e) {
            // Searching backwards from position 0 can match only at the start, so the message has
            // to begin with the flag.
            EXPECT_EQ(e.message.rfind(c.flag, 0), 0u) << e.message;
        }
    }
}

// The seed is drawn once: the scene's randomness and the autopilot's come from the same one,
// the given one or one from the clock.
TEST(RunSetup, DrawsTheSeedOnceForTheSceneAndTheAutopilot) {
    for (const bool given : {true, false}) {
        SCOPED_TRACE(given ? "given" : "from the clock");
        app::Options options;
        options.autoplay = true;
        if (given) options.seed = 12345;
        app::RunSetup setup(options, testsupport::ShippedContent());
        // Must stop the test here, since the seed is dereferenced below and reading an empty
        // optional is undefined.
        ASSERT_TRUE(setup.Played().seed.has_value());
        if (given) {
            EXPECT_EQ(*setup.Played().seed, 12345u);
        }
        // A second scene with the reported seed must give the same first four draws, which also
        // requires that building the setup has drawn nothing from its scene's generator.
        engine::Scene same(*setup.Played().seed);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(setup.Scene().GetRandom().Range(0, 1000000),
                      same.GetRandom().Range(0, 1000000));
    }
}

TEST(RunSetup, TheAutopilotsFrameIsTheFixedStepOfAHeadlessOrAutoplayedRun) {
    struct Case {
        bool headless, autoplay;
        float fps, frameTime;
    };
    // The last case is neither headless nor autoplayed, so its fps of 30 is ignored and the frame
    // time stays 1/60.
    for (const Case c : {Case{true, false, 30, 1.0f / 30}, Case{false, true, 120, 1.0f / 120},
                         Case{true, true, 50, 1.0f / 50}, Case{false, false, 30, 1.0f / 60}}) {
        app::Options options;
        options.headless = c.headless;
        options.autoplay = c.autoplay;
        options.fps = c.fps;
        app::RunSetup setup(options, testsupport::ShippedContent());
        EXPECT_FLOAT_EQ(setup.FrameTime(), c.frameTime) << c.headless << c.autoplay << c.fps;
    }
}
