// trolley-dash: the game's entry point. Reads the command line and the content, then runs the
// game in a window or headless.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Options.h"
#include "ProcessStart.h"
#include "QuitSignals.h"
#include "Run.h"
#include "StderrLines.h"
#include "content/ContentLoader.h"
#include "engine/core/Report.h"

namespace {

// Startup is a row of gates: parse the flags, answer a help request, load the content, check that
// the chosen mode can work, then hand over to app::Run, whose result becomes the exit code. A gate
// that fails prints to stderr and returns its own code before later work starts. The content
// directory comes from the option if given, else from a non-empty TD_CONTENT_DIR in the
// environment, else from the path compiled in, else from "content" under the working directory.
std::filesystem::path BundledContentDir() {
    if (const char* env = std::getenv("TD_CONTENT_DIR"); env && *env) return env;
#ifdef TD_CONTENT_DIR
    return TD_CONTENT_DIR;
#else
    return "content";
#endif
}

// Looks only at the environment and opens no connection, so a stale DISPLAY still passes. A
// variable set to an empty string counts as unset.
bool HaveDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything else: a quit signal from here on is a request the run loop answers with
    // a save, and no file of the game's can take the number of a closed stdin, stdout or stderr.
    app::QuitSignals signals;
    app::OpenClosedStandardStreams();
    app::IgnoreWriteSignals();
    // Messages never hold the game up either: a line stderr does not take now is lost.
    app::StderrLines messages;
    const auto launched = std::chrono::steady_clock::now();
    app::Options options;
    try {
        options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const app::UsageError& e) {
        std::cerr << "trolley-dash: " << engine::EscapeControlBytes(e.message) << "\n"
                  << app::UsageText();
        return app::ExitUsage;
    }
    if (options.help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return 0;
    }

    content::ContentSet content;
    const std::filesystem::path contentDir = options.contentDir.empty()
                                                 ? BundledContentDir()
                                                 : std::filesystem::path(options.contentDir);
    try {
        content = content::LoadContent(contentDir);
    } catch (const content::ContentError& e) {
        std::cerr << "trolley-dash: bad content: " << engine::EscapeControlBytes(e.what()) << "\n";
        return app::ExitContent;
    }

    if (options.headless && !options.screenshot.empty()) {
        std::cerr << "trolley-dash: --screenshot needs a GL context, which a --headless run has "
                     "not; run with a window, e.g. under Xvfb: xvfb-run -a trolley-dash "
                     "--screenshot FILE --frames N\n";
        return app::ExitRuntime;
    }
    if (!options.headless && !HaveDisplay()) {
        std::cerr << "trolley-dash: no display to open a window on (DISPLAY is not set); run "
                     "headless (trolley-dash --headless --autoplay --levels 1) or under Xvfb "
                     "(xvfb-run -a trolley-dash)\n";
        return app::ExitRuntime;
    }
    return app::Run(options, content, launched, signals);
}
