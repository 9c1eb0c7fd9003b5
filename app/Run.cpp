#include "Run.h"

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "DataFolder.h"
#include "GameRunner.h"
#include "QuitSignals.h"
#include "RunSetup.h"
#include "content/GameSession.h"
#include "engine/core/Report.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "flow/BinarySaveSystem.h"
#ifdef TD_HAVE_SDL
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Renderer.h"
#endif

namespace app {

namespace {

/// The window backend with the renderer and sound on `scene`; nothing (the reason printed)
/// when no window or renderer can be had.
std::unique_ptr<engine::IPlatform> OpenWindow(const Options& options, engine::Scene& scene) {
#ifdef TD_HAVE_SDL
    engine::SdlOptions sdl;
    sdl.app = GameRunner::Identity();
    if (options.windowWidth > 0) {
        sdl.width = options.windowWidth;
        sdl.height = options.windowHeight;
    }
    // An autoplayed run steps the game like the headless one, frame for frame, so its level
    // lines, frame counts and screenshots do not depend on how fast this machine draws.
    if (options.autoplay) sdl.fixedDelta = 1.0f / options.fps;
    if (options.stats) {
        // Measured frames are the work of a frame, not the wait for the display.
        sdl.vsync = false;
        sdl.frameCap = 0;
    }
    auto platform = std::make_unique<engine::SdlPlatform>();
    if (!platform->Open(sdl)) {
        std::cerr << platform->Error()
                  << ". Run without a display with --headless, or under Xvfb: xvfb-run -s "
                     "'-screen 0 720x1280x24' ./play\n";
        return nullptr;
    }
    try {
        platform->Attach(scene);
        platform->GetRenderer()->SetRenderScale(options.renderScale.value_or(1.0f));
    } catch (const std::exception& e) {
        std::cerr << "trolley-dash: the renderer does not start on this display (" << e.what()
                  << "); run headless: trolley-dash --headless --autoplay --levels 1\n";
        return nullptr;
    }
    return platform;
#else
    (void)options;
    (void)scene;
    std::cerr << "trolley-dash: this build has no window backend; run headless: "
                 "trolley-dash --headless --autoplay --levels 1\n";
    return nullptr;
#endif
}

}  // namespace

int Run(const Options& options, const content::ContentSet& content,
        std::chrono::steady_clock::time_point launched, QuitSignals& signals) {
    std::string error;
    const std::optional<std::filesystem::path> dataDir =
        options.dataDir.empty() ? DefaultDataDir(error) : std::filesystem::path(options.dataDir);
    std::optional<DataFolderLock> lock =
        dataDir ? DataFolderLock::Take(*dataDir, error) : std::nullopt;
    // Whatever every save of the run will need is there now, or the run does not start.
    if (lock) error = BinarySaveSystem(*dataDir).CheckBeforeStart();
    if (!lock || !error.empty()) {
        std::cerr << "trolley-dash: " << engine::EscapeControlBytes(error) << "\n";
        return ExitUsage;
    }
    // The scene outlives the platform, which takes its renderer off the scene as it closes.
    RunSetup setup(options, content);
    engine::Scene& scene = setup.Scene();
    if (options.headless) {
        auto headless = std::make_unique<engine::HeadlessPlatform>(scene, 1.0f / options.fps);
        if (options.windowWidth > 0)
            headless->SetWindow({static_cast<float>(options.windowWidth),
                                 static_cast<float>(options.windowHeight)});
        setup.SetPlatform(std::move(headless));
    } else {
        std::unique_ptr<engine::IPlatform> window = OpenWindow(options, scene);
        if (!window) return ExitRuntime;
        setup.SetPlatform(std::move(window));
    }
    content::SessionSettings sessionSettings{*dataDir};
    sessionSettings.analytics.url = options.analyticsUrl;
    // A save goes only into the folder this game holds.
    sessionSettings.saveCheck = [&lock] { return lock->StillHeld(); };
    GameRunner& runner = setup.Start(sessionSettings, launched);
    // Once asked, a quit stays asked: the level build that heard it ends early, and the run
    // loop ends the run after that frame.
    bool quit = false;
    auto quitAsked = [&signals, &quit] {
        if (!quit) quit = signals.Take().has_value();
        return quit;
    };
    scene.SetStopRequest(quitAsked);
    runner.SetQuitRequest(quitAsked);
    while (runner.Frame()) {
    }
    return runner.Finish();
}

}  // namespace app
