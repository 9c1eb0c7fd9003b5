#pragma once
// The setup every front end of the game shares, from its options to its run loop: the seed drawn
// once for the scene and the autopilot, the scene, the platform the front end opens on it, the
// game session and the runner; and the exit codes they all return.

#include <cstdint>
#include <memory>

#include "GameRunner.h"
#include "Options.h"
#include "content/ContentData.h"
#include "content/GameSession.h"

namespace engine {
class IPlatform;
class Scene;
}  // namespace engine

namespace app {

constexpr int ExitRuntime = 1;
constexpr int ExitUsage = 2;
constexpr int ExitContent = 3;

class RunSetup {
public:
    /// Draws the seed (the options' own, else one from the clock) and makes the scene with it.
    RunSetup(const Options& options, const content::ContentSet& content);
    ~RunSetup();
    RunSetup(const RunSetup&) = delete;
    RunSetup& operator=(const RunSetup&) = delete;

    engine::Scene& Scene() { return *_scene; }
    /// The options as the run plays them: the seed the scene has, for the autopilot's own draws.
    const Options& Played() const { return _played; }
    /// The real time of one frame as the autopilot assumes it: the fixed step of a headless or
    /// an autoplayed run, else a 60th of a second.
    float FrameTime() const;

    /// Takes the platform the front end opened on Scene(); it closes after the session and the
    /// runner, before the scene.
    void SetPlatform(std::unique_ptr<engine::IPlatform> platform);
    /// Builds the game session (its analytics marked with the game's version) and the runner on
    /// the platform. `launched` is when the process started.
    GameRunner& Start(content::SessionSettings settings, GameRunner::Clock::time_point launched);

    content::GameSession& Session() { return *_session; }
    GameRunner& Runner() { return *_runner; }

private:
    Options _played;
    const content::ContentSet& _content;
    std::unique_ptr<engine::Scene> _scene;
    std::unique_ptr<engine::IPlatform> _platform;
    std::unique_ptr<content::GameSession> _session;
    std::unique_ptr<GameRunner> _runner;
};

}  // namespace app
