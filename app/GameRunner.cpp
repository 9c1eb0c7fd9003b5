#include "GameRunner.h"

#include <iostream>

#include "LevelLine.h"
#include "content/GameSession.h"
#include "engine/core/Report.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSystem.h"
#include "engine/platform/IPlatform.h"

namespace app {

namespace {

double Ms(GameRunner::Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

/// Notes the moment the simulation of a frame is done: its Render hook runs ahead of the
/// renderer's, being added before it.
class SimulationClock : public engine::SceneSystem {
public:
    explicit SimulationClock(engine::Scene&) {}
    void Render() override { simulated = GameRunner::Clock::now(); }
    GameRunner::Clock::time_point simulated{};
};

/// The autopilot's finger on the platform: it aims in the game's view, the platform takes
/// window pixels.
void Apply(const content::PointerAction& a, const engine::ScreenLayout& layout,
           engine::IPlatform& platform) {
    using Kind = content::PointerAction::Kind;
    switch (a.kind) {
        case Kind::Down:
            platform.PointerDown(layout.ToWindow(a.position));
            break;
        case Kind::Drag:
            platform.Drag(a.delta);
            break;
        case Kind::Up:
            platform.PointerUp();
            break;
        case Kind::Tap:
            platform.Tap(layout.ToWindow(a.position));
            break;
        case Kind::None:
            break;
    }
}

}  // namespace

std::string GameRunner::Version() {
    return TD_VERSION;
}

engine::AppIdentity GameRunner::Identity() {
    return {.name = "trolley-dash", .title = "Trolley Dash", .fontVariable = "TD_FONT"};
}

void GameRunner::Prepare(engine::Scene& scene) {
    scene.GetOrAddSystem<SimulationClock>();
}

GameRunner::GameRunner(const Options& options, float horizontalSpeed, engine::Scene& scene,
                       engine::IPlatform& platform, content::GameSession& session, float frameTime,
                       Clock::time_point launched)
    : _options(options),
      _scene(scene),
      _platform(platform),
      _session(session),
      _pilot(horizontalSpeed, frameTime, {options.autoplaySkill, options.seed.value_or(0)}),
      _launched(launched),
      // A level that has not ended after 15 minutes of play means the game is stuck.
      _stuckFrames(static_cast<std::uint64_t>(900.0f / frameTime)) {
    engine::PlatformHooks hooks;
    // The app leaving may be the last the game hears of it: keep what was earned so far.
    hooks.onBackground = [this] { _session.SaveNow(); };
    hooks.afterFrame = [this] { return AfterFrame(); };
    _platform.SetHooks(std::move(hooks));
}

bool GameRunner::Frame() {
    if (_over) return false;
    const Clock::time_point t0 = _options.stats ? Clock::now() : Clock::time_point{};
    auto* clock = _options.stats ? _scene.GetSystem<SimulationClock>() : nullptr;
    if (clock) clock->simulated = t0;
    if (_options.autoplay) Apply(_pilot.Frame(_session.View()), _scene.Layout(), _platform);
    const std::uint64_t before = _platform.Frames();
    bool go = _platform.RunFrame();
    // No frame ran (the app waits in the background): a quit is still heard.
    if (go && _platform.Frames() == before && _quitRequested && _quitRequested()) go = false;
    if (clock && _platform.Frames() != before) {
        _stats.AddFrame(Ms(Clock::now() - t0), Ms(clock->simulated - t0), _platform.DrawCalls());
    }
    _over = !go;
    return go;
}

bool GameRunner::AfterFrame() {
    if (_firstFrame) {
        _firstFrame = false;
        _stats.SetFirstFrame(Ms(Clock::now() - _launched));
    }
    _session.AfterFrame();
    _output.Flush();
    ++_sinceLevelEnd;
    for (const content::LevelEnd& end : _session.TakeLevelEnds()) {
        ++_levelEnds;
        _sinceLevelEnd = 0;
        if (_options.autoplay) {
            _output.Line(LevelLine(end));
        }
    }
    bool go = true;
    if (_options.frames && _platform.Frames() >= *_options.frames) go = false;
    if (_options.levels && _levelEnds >= *_options.levels) go = false;
    if (_options.levels && _sinceLevelEnd > _stuckFrames) {
        std::cerr << "trolley-dash: no level ended in " << _sinceLevelEnd
                  << " frames; giving up after " << _levelEnds << " of " << *_options.levels
                  << " levels\n";
        _stuck = true;
        go = false;
    }
    if (_quitRequested && _quitRequested()) go = false;
    // The frame is still in the back buffer here: the last one is the one to keep.
    if (!go && !_options.screenshot.empty()) {
        _screenshotTried = true;
        _screenshotWritten = _platform.Screenshot(_options.screenshot);
    }
    return go;
}

std::string GameRunner::ScreenshotProblem() const {
    if (_screenshotTried) return "the file cannot be written";
    if (_platform.Frames() == 0) return "no frame was drawn";
    return "the window was closed first; --frames N or --levels N end the run on a drawn frame";
}

int GameRunner::Finish() {
    _over = true;
    // Every run ends with a save: quitting mid-level keeps the money earned so far.
    _session.SaveNow();
    int code = _stuck ? 1 : 0;
    const content::GameSession::SaveRecord saves = _session.Saves();
    if (saves.tried > 0 && saves.written == 0) {
        std::cerr << "trolley-dash: nothing was saved this run: "
                  << engine::EscapeControlBytes(saves.lastError) << "\n";
        code = 1;
    }
    if (_options.stats) {
        _output.Line(_stats.Json());
    }
    _output.Finish();
    if (!_options.screenshot.empty() && !_screenshotWritten) {
        std::cerr << "trolley-dash: the screenshot "
                  << engine::EscapeControlBytes(_options.screenshot) << " was not written ("
                  << ScreenshotProblem() << ")\n";
        code = 1;
    }
    return code;
}

}  // namespace app
