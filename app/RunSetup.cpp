/*
 * Builds a run's parts in dependency order: the scene in the constructor, the platform handed over
 * by the front end, then the session and the runner in Start.
 */
#include "RunSetup.h"

#include <chrono>
#include <stdexcept>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/platform/IPlatform.h"

namespace app {

namespace {

std::uint64_t DrawSeed(const Options& options) {
    return options.seed.value_or(
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

}  // namespace

RunSetup::RunSetup(const Options& options, const content::ContentSet& content)
    : _played(options), _content(content) {
    // Written back so that the optional holds a value for the dereference below even when no seed
    // was given.
    _played.seed = DrawSeed(options);
    _scene = std::make_unique<engine::Scene>(*_played.seed);
    GameRunner::Prepare(*_scene);
}

// Defaulted here because unique_ptr needs the complete Scene and IPlatform to delete them.
RunSetup::~RunSetup() = default;

float RunSetup::FrameTime() const {
    // With fps 30, a headless or autoplayed run gets 1/30; any other gets 1/60.
    return _played.headless || _played.autoplay ? 1.0f / _played.fps : 1.0f / 60.0f;
}

void RunSetup::SetPlatform(std::unique_ptr<engine::IPlatform> platform) {
    _platform = std::move(platform);
}

GameRunner& RunSetup::Start(content::SessionSettings settings,
                            GameRunner::Clock::time_point launched) {
    if (!_platform) throw std::logic_error("RunSetup::Start before SetPlatform");
    settings.analytics.version = GameRunner::Version();
    _session = std::make_unique<content::GameSession>(*_scene, _content, settings);
    _runner = std::make_unique<GameRunner>(_played, _content.game.horizontalSpeed, *_scene,
                                           *_platform, *_session, FrameTime(), launched);
    return *_runner;
}

}  // namespace app
