#pragma once
// The one run loop of the game, window or headless alike: the autopilot's input through the
// platform's pointer path, one frame at a time, level lines, the stop conditions, --stats, and
// the exit path (the save, the screenshot, the exit code). A frame is a call of Frame(), so a
// native loop, a test or a browser's animation frame can drive it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "LineOutput.h"
#include "Options.h"
#include "Stats.h"
#include "content/Autopilot.h"
#include "engine/core/AppIdentity.h"

namespace engine {
class IPlatform;
class Scene;
}  // namespace engine

namespace content {
class GameSession;
}

namespace app {

class GameRunner {
public:
    using Clock = std::chrono::steady_clock;

    /// Puts what the runner measures into `scene`; call before a renderer is attached, so the
    /// end of the simulation is noted ahead of the drawing.
    static void Prepare(engine::Scene& scene);
    /// How the game names itself to the engine: its messages' name, the window's title and
    /// the variable naming the font file.
    static engine::AppIdentity Identity();
    /// The game's version, as its analytics lines carry it.
    static std::string Version();

    /// `frameTime` is the real time of one frame as the autopilot should assume it; `launched`
    /// is when the process started, for the first frame's figure.
    GameRunner(const Options& options, float horizontalSpeed, engine::Scene& scene,
               engine::IPlatform& platform, content::GameSession& session, float frameTime,
               Clock::time_point launched);
    GameRunner(const GameRunner&) = delete;
    GameRunner& operator=(const GameRunner&) = delete;

    /// Asked after every frame: true ends the run there, as a quit does (a signal, a page that
    /// closes).
    void SetQuitRequest(std::function<bool()> quitRequested) {
        _quitRequested = std::move(quitRequested);
    }

    /// One frame. False once the run is over; then call Finish.
    bool Frame();
    /// The exit path: saves, prints what a run prints at its end and returns the exit code
    /// (0 done, 1 stuck, a screenshot not written, or not one save written all run).
    int Finish();

private:
    bool AfterFrame();
    std::string ScreenshotProblem() const;

    const Options& _options;
    engine::Scene& _scene;
    engine::IPlatform& _platform;
    content::GameSession& _session;
    content::Autopilot _pilot;
    Stats _stats;
    LineOutput _output;
    Clock::time_point _launched;
    std::function<bool()> _quitRequested;
    std::uint64_t _stuckFrames;
    std::uint64_t _sinceLevelEnd = 0;
    int _levelEnds = 0;
    bool _firstFrame = true;
    bool _stuck = false;
    bool _over = false;
    bool _screenshotTried = false;
    bool _screenshotWritten = false;
};

}  // namespace app
