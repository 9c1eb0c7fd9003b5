// trolley-dash: the game's entry point. Reads the command line and the content, builds the game
// scene and runs it in a window or headless.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LevelLine.h"
#include "Options.h"
#include "Stats.h"
#include "WindowRun.h"
#include "content/Autopilot.h"
#include "content/ContentLoader.h"
#include "content/GameSession.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace {

constexpr int ExitRuntime = 1;
constexpr int ExitUsage = 2;
constexpr int ExitContent = 3;

std::filesystem::path BundledContentDir() {
    if (const char* env = std::getenv("TD_CONTENT_DIR"); env && *env) return env;
#ifdef TD_CONTENT_DIR
    return TD_CONTENT_DIR;
#else
    return "content";
#endif
}

/// The per-user data dir: $XDG_DATA_HOME/trolley-dash, else ~/.local/share/trolley-dash.
std::filesystem::path UserDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "trolley-dash";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "trolley-dash";
    return std::filesystem::current_path() / "trolley-dash-data";
}

void Apply(const content::PointerAction& a, engine::HeadlessPlatform& platform) {
    using Kind = content::PointerAction::Kind;
    switch (a.kind) {
        case Kind::Down:
            platform.PointerDown(a.position);
            break;
        case Kind::Drag:
            platform.Drag(a.delta);
            break;
        case Kind::Up:
            platform.PointerUp();
            break;
        case Kind::Tap:
            platform.Tap(a.position);
            break;
        case Kind::None:
            break;
    }
}

/// Runs the game on the virtual clock until --frames or --levels says stop.
int RunHeadless(const app::Options& options, const content::ContentSet& content,
                const std::filesystem::path& dataDir, std::uint64_t seed) {
    using Clock = std::chrono::steady_clock;
    engine::Scene scene(seed);
    engine::HeadlessPlatform platform(scene, 1.0f / options.fps);
    content::GameSession session(scene, content, {dataDir});
    content::Autopilot pilot(content.game.horizontalSpeed, platform.FrameTime(),
                             {options.autoplaySkill, seed});
    app::Stats stats;
    // A level that has not ended after this many frames means the game is stuck.
    const std::uint64_t stuckFrames = static_cast<std::uint64_t>(options.fps * 900);
    std::uint64_t frames = 0, sinceLevelEnd = 0;
    int levelEnds = 0;
    while (!options.frames || frames < *options.frames) {
        auto t0 = Clock::now();
        if (options.autoplay) Apply(pilot.Frame(session.View()), platform);
        auto t1 = Clock::now();
        platform.Step();
        auto t2 = Clock::now();
        session.AfterFrame();
        ++frames;
        ++sinceLevelEnd;
        for (const content::LevelEnd& end : session.TakeLevelEnds()) {
            ++levelEnds;
            sinceLevelEnd = 0;
            if (options.autoplay) {
                std::puts(app::LevelLine(end).c_str());
                std::fflush(stdout);
            }
        }
        auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
        stats.AddFrame(ms(t2 - t0), ms(t2 - t1), 0);
        if (options.levels && levelEnds >= *options.levels) break;
        if (options.levels && sinceLevelEnd > stuckFrames) {
            std::fprintf(stderr,
                         "trolley-dash: no level ended in %llu frames; giving up after %d of %d "
                         "levels\n",
                         static_cast<unsigned long long>(sinceLevelEnd), levelEnds,
                         *options.levels);
            if (options.stats) std::puts(stats.Json().c_str());
            return ExitRuntime;
        }
    }
    if (options.stats) std::puts(stats.Json().c_str());
    return 0;
}

bool HaveDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    try {
        options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const app::UsageError& e) {
        std::fprintf(stderr, "trolley-dash: %s\n%s", e.message.c_str(), app::UsageText().c_str());
        return ExitUsage;
    }
    if (options.help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return 0;
    }

    content::ContentSet content;
    std::filesystem::path contentDir = options.contentDir.empty()
                                           ? BundledContentDir()
                                           : std::filesystem::path(options.contentDir);
    try {
        content = content::LoadContent(contentDir);
    } catch (const content::ContentError& e) {
        std::fprintf(stderr, "trolley-dash: bad content: %s\n", e.what());
        return ExitContent;
    }

    if (options.headless && !options.screenshot.empty()) {
        std::fprintf(stderr,
                     "trolley-dash: --screenshot needs a GL context, which a --headless run has "
                     "not; run with a window, e.g. under Xvfb: xvfb-run -a trolley-dash "
                     "--screenshot FILE --frames N\n");
        return ExitRuntime;
    }
    if (!options.headless) {
        if (!HaveDisplay()) {
            std::fprintf(stderr,
                         "trolley-dash: no display to open a window on (DISPLAY is not set); run "
                         "headless (trolley-dash --headless --autoplay --levels 1) or under Xvfb "
                         "(xvfb-run -a trolley-dash)\n");
            return ExitRuntime;
        }
#ifdef TD_HAVE_SDL
        return app::RunWindow(options, content, options.dataDir,
                              options.seed.value_or(static_cast<std::uint64_t>(
                                  std::chrono::system_clock::now().time_since_epoch().count())));
#else
        std::fprintf(stderr,
                     "trolley-dash: this build has no window backend; run headless: "
                     "trolley-dash --headless --autoplay --levels 1\n");
        return ExitRuntime;
#endif
    }

    std::uint64_t seed = options.seed.value_or(
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    std::filesystem::path dataDir =
        options.dataDir.empty() ? UserDataDir() : std::filesystem::path(options.dataDir);
    return RunHeadless(options, content, dataDir, seed);
}
