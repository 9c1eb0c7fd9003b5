// The autopilot plays every bundled level headless, through real pointer input, while a probe
// checks on every frame that every good the cart lists as loose in it is inside its walls.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "GameRun.h"
#include "RideProbe.h"
#include "content/Autopilot.h"
#include "content/ContentLoader.h"
#include "content/GameSession.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the address sanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__;
// the test checks for both.
#define TD_UNDER_ASAN 1
#endif
#endif

namespace {

// Turns one decision of the autopilot into pointer input on the platform, so the game receives it
// as it would a finger. The kinds exclude one another, so at most one branch runs.
void Apply(const content::PointerAction& a, engine::HeadlessPlatform& platform) {
    using Kind = content::PointerAction::Kind;
    if (a.kind == Kind::Down) platform.PointerDown(a.position);
    if (a.kind == Kind::Drag) platform.Drag(a.delta);
    if (a.kind == Kind::Up) platform.PointerUp();
    if (a.kind == Kind::Tap) platform.Tap(a.position);
}

ShopingCart* FindCart(const engine::Scene& scene) {
    return scene.FindFirstObjectOfType<ShopingCart>();
}

// What the probe saw during one level. Goods are counted once each, but outFrames grows by one for
// each good on each frame it is outside: two goods out for three frames add 6.
struct LevelTally {
    int loose = 0;       // goods ever seen loose in the cart
    int escaped = 0;     // of those, goods seen outside the walls at least once
    long outFrames = 0;  // good-frames outside
    bool ended = false;
    std::string first;  // where the first good was seen out
};

}  // namespace

// The whole game as shipped, seed 1, from a fresh save: 12 levels, each counted on its own.
TEST(AutoplayRide, NoListedGoodLeavesTheWallsInAnyBundledLevel) {
#if defined(__SANITIZE_ADDRESS__) || defined(TD_UNDER_ASAN)
    GTEST_SKIP() << "twelve autoplayed levels run in the release build (too slow under the "
                    "sanitizers)";
#endif
    const content::ContentSet set = content::LoadContent(ride::BundledContent());
    {
        ride::GameRun run(set, 1);
        engine::Scene& scene = run.scene;
        engine::HeadlessPlatform& platform = run.platform;
        content::GameSession& session = run.session;
        content::Autopilot pilot(set.game.horizontalSpeed, platform.FrameTime());

        const int levels = static_cast<int>(set.levels.size());
        std::vector<LevelTally> tally(levels);
        std::set<const Item*> seen, escaped;
        int current = 0, ends = 0;
        // Ten minutes at 60 frames a second for each level, shared by all of them, so a stuck
        // level ends the loop instead of hanging the test.
        const long frameLimit = 60L * 600 * levels;
        for (long frame = 0; frame < frameLimit && ends < levels; ++frame) {
            // The input is chosen from the state before the frame and is in place when the frame
            // runs.
            Apply(pilot.Frame(session.View()), platform);
            run.Frame();
            // The cart is looked up afresh on each frame, since there may be none at the moment
            // and a new level may bring another.
            if (ShopingCart* cart = FindCart(scene)) {
                LevelTally& t = tally[current];
                for (Item* item : cart->Items()) {
                    if (!ride::IsLoose(*item)) continue;
                    // Inserting succeeds only the first time, so a good is counted once however
                    // long it rides.
                    if (seen.insert(item).second) ++t.loose;
                    if (ride::Inside(ride::InCart(*cart, *item))) continue;
                    ++t.outFrames;
                    // The counter is raised only for a good not seen outside before, and the
                    // report is written only while the counter is still zero, so it describes the
                    // first escape of the level.
                    if (escaped.insert(item).second && t.escaped++ == 0) {
                        const engine::vec3 p = ride::InCart(*cart, *item);
                        std::ostringstream first;
                        first << "first: " << item->Name() << " at (" << p.x << ", " << p.y << ", "
                              << p.z << ") in the cart's frame on frame " << frame << ", with "
                              << cart->Items().size() << " goods listed";
                        t.first = first.str();
                    }
                }
            }
            // Level ends are taken after the probe, so the goods of this frame still count for the
            // level that was being played.
            for (const content::LevelEnd& end : session.TakeLevelEnds()) {
                ASSERT_TRUE(end.won) << "level " << end.level + 1 << " lost";
                tally[current].ended = true;
                ++ends;
                // After the last level the index stays on it, which keeps it within the tally.
                current = std::min(current + 1, levels - 1);
                // Goods are told apart by address, and a later level may reuse one, so both sets
                // start empty again.
                seen.clear();
                escaped.clear();
            }
        }
        std::ostringstream report;
        int totalEscaped = 0;
        for (int i = 0; i < levels; ++i) {
            EXPECT_TRUE(tally[i].ended) << "level " << i + 1 << " did not end";
            totalEscaped += tally[i].escaped;
            if (tally[i].escaped)
                report << " level " << i + 1 << ": " << tally[i].escaped << " of " << tally[i].loose
                       << " loose goods out (" << tally[i].outFrames << " good-frames; "
                       << tally[i].first << ");";
        }
        // One check covers all the levels, and its message lists those where goods got out.
        EXPECT_EQ(totalEscaped, 0) << report.str();
        EXPECT_EQ(scene.Errors().Count(), 0u);
    }
}
