#include "WindowRun.h"

// Built only with the SDL backend; without it the app runs headless only.
#ifdef TD_HAVE_SDL

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "LevelLine.h"
#include "Stats.h"
#include "content/Autopilot.h"
#include "content/GameSession.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSystem.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Renderer.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

/// Notes the moment the simulation of a frame is done: its Render hook runs ahead of the
/// renderer's, being added before it.
class SimulationClock : public engine::SceneSystem {
public:
    explicit SimulationClock(engine::Scene&) {}
    void Render() override { simulated = Clock::now(); }
    Clock::time_point simulated{};
};

/// The autopilot's pointer, pushed into the scene like the platform's own input.
class PilotPointer {
public:
    explicit PilotPointer(engine::Scene& scene) : _scene(scene) {}
    void Apply(const content::PointerAction& a) {
        using Kind = content::PointerAction::Kind;
        using Type = engine::PointerEvent::Type;
        switch (a.kind) {
            case Kind::Down:
                Push(Type::Down, a.position);
                break;
            case Kind::Drag:
                Push(Type::Move, _position + a.delta);
                break;
            case Kind::Up:
                Push(Type::Up, _position);
                break;
            case Kind::Tap:
                Push(Type::Down, a.position);
                Push(Type::Up, a.position);
                break;
            case Kind::None:
                break;
        }
    }

private:
    void Push(engine::PointerEvent::Type type, glm::vec2 position) {
        engine::PointerEvent e;
        e.type = type;
        e.position = position;
        e.delta = type == engine::PointerEvent::Type::Move ? position - _position : glm::vec2(0);
        _position = position;
        _scene.PushPointer(e);
    }
    engine::Scene& _scene;
    glm::vec2 _position{0, 0};
};

std::filesystem::path WindowDataDir(const std::filesystem::path& given) {
    if (!given.empty()) return given;
    std::string pref = engine::SdlPlatform::PrefPath("TrolleyDash", "trolley-dash");
    if (!pref.empty()) return pref;
    std::fprintf(stderr,
                 "trolley-dash: no per-user data dir; the save goes to ./trolley-dash-data "
                 "(--data-dir DIR puts it elsewhere)\n");
    return std::filesystem::current_path() / "trolley-dash-data";
}

}  // namespace

int RunWindow(const Options& options, const content::ContentSet& content,
              const std::filesystem::path& dataDir, std::uint64_t seed) {
    const Clock::time_point launched = Clock::now();
    engine::SdlOptions sdl;
    // An autoplayed run steps the game like the headless one, frame for frame, so its level
    // lines, frame counts and screenshots do not depend on how fast this machine draws.
    if (options.autoplay) sdl.fixedDelta = 1.0f / options.fps;
    if (options.stats) {
        // Measured frames are the work of a frame, not the wait for the display.
        sdl.vsync = false;
        sdl.frameCap = 0;
    }
    // The scene outlives the platform, which looks at it when it closes; the renderer's GL
    // objects go with the context.
    engine::Scene scene(seed);
    engine::SdlPlatform platform;
    if (!platform.Open(sdl)) {
        std::fprintf(stderr, "%s\n", platform.Error().c_str());
        return 1;
    }
    auto& simClock = scene.AddSystem<SimulationClock>(scene);
    try {
        platform.Attach(scene);
    } catch (const std::exception& e) {
        std::fprintf(stderr,
                     "trolley-dash: the renderer does not start on this display (%s); run "
                     "headless: trolley-dash --headless --autoplay --levels 1\n",
                     e.what());
        return 1;
    }
    content::GameSession session(scene, content, {WindowDataDir(dataDir)});

    content::Autopilot pilot(content.game.horizontalSpeed,
                             options.autoplay ? 1.0f / options.fps : 1.0f / 60.0f,
                             {options.autoplaySkill, seed});
    PilotPointer pilotPointer(scene);
    Stats stats;
    const std::uint64_t stuckFrames = 60 * 900;  // no level end in 15 minutes of play
    std::uint64_t sinceLevelEnd = 0;
    int levelEnds = 0;
    bool stuck = false;
    bool screenshotTried = false, screenshotWritten = false;
    double firstFrameMs = -1;

    engine::SdlCallbacks callbacks;
    callbacks.onBackground = [&] { session.SaveNow(); };
    callbacks.onFrame = [&](std::uint64_t frame) {
        if (firstFrameMs < 0) firstFrameMs = Ms(Clock::now() - launched);
        session.AfterFrame();
        ++sinceLevelEnd;
        for (const content::LevelEnd& end : session.TakeLevelEnds()) {
            ++levelEnds;
            sinceLevelEnd = 0;
            if (options.autoplay) {
                std::puts(app::LevelLine(end).c_str());
                std::fflush(stdout);
            }
        }
        bool go = true;
        if (options.frames && frame >= *options.frames) go = false;
        if (options.levels && levelEnds >= *options.levels) go = false;
        if (options.levels && sinceLevelEnd > stuckFrames) {
            std::fprintf(stderr,
                         "trolley-dash: no level ended in %llu frames; giving up after %d of %d "
                         "levels\n",
                         static_cast<unsigned long long>(sinceLevelEnd), levelEnds,
                         *options.levels);
            stuck = true;
            go = false;
        }
        // The frame is still in the back buffer here: the last one is the one to keep.
        if (!go && !options.screenshot.empty()) {
            screenshotTried = true;
            screenshotWritten = platform.Screenshot(options.screenshot);
        }
        return go;
    };

    for (;;) {
        const std::uint64_t before = platform.Frames();
        const Clock::time_point t0 = Clock::now();
        simClock.simulated = t0;
        if (options.autoplay) pilotPointer.Apply(pilot.Frame(session.View()));
        const bool go = platform.Step(scene, callbacks);
        const Clock::time_point t1 = Clock::now();
        if (platform.Frames() != before) {
            const auto* renderer = platform.GetRenderer();
            stats.AddFrame(
                Ms(t1 - t0), Ms(simClock.simulated - t0),
                renderer ? static_cast<std::uint64_t>(renderer->LastFrame().drawCalls) : 0);
        }
        if (!go) break;
    }
    // Quitting mid-level keeps the money earned so far.
    session.SaveNow();

    if (options.stats) {
        std::string json = stats.Json();
        if (!json.empty() && json.back() == '}') {
            char extra[64];
            std::snprintf(extra, sizeof extra, ",\"first_frame_ms\":%.1f}", firstFrameMs);
            json.pop_back();
            json += extra;
        }
        std::puts(json.c_str());
        std::fflush(stdout);
    }
    if (!options.screenshot.empty() && !screenshotWritten) {
        std::fprintf(stderr, "trolley-dash: the screenshot %s was not written (%s)\n",
                     options.screenshot.c_str(),
                     screenshotTried          ? "the file cannot be written"
                     : platform.Frames() == 0 ? "no frame was drawn"
                                              : "the window was closed first; --frames N or "
                                                "--levels N end the run on a drawn frame");
        return 1;
    }
    return stuck ? 1 : 0;
}

}  // namespace app

#endif  // TD_HAVE_SDL
