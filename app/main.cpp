// trolley-dash: the game's entry point. Reads the command line and the content, builds the game
// scene and runs it in a window or headless.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Options.h"
#include "content/ContentLoader.h"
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
        std::fprintf(stderr,
                     "trolley-dash: this build has no window backend yet; run headless: "
                     "trolley-dash --headless --autoplay --levels 1\n");
        return ExitRuntime;
    }

    engine::Scene scene(options.seed.value_or(1));
    engine::HeadlessPlatform platform(scene, 1.0f / options.fps);
    if (options.frames) platform.Step(static_cast<int>(*options.frames));
    return 0;
}
