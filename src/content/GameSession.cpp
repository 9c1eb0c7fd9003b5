#include "content/GameSession.h"

#include <utility>

#include "engine/core/Scene.h"

namespace content {

struct GameSession::Impl {
    engine::Scene& scene;
    const ContentSet& content;
    SessionSettings settings;
    std::vector<LevelEnd> ends;
    std::uint64_t framesInLevel = 0;
};

GameSession::GameSession(engine::Scene& scene, const ContentSet& content,
                         const SessionSettings& settings)
    : _impl(std::make_unique<Impl>(Impl{scene, content, settings, {}, 0})) {}

GameSession::~GameSession() = default;

void GameSession::AfterFrame() {
    ++_impl->framesInLevel;
}

std::vector<LevelEnd> GameSession::TakeLevelEnds() {
    return std::exchange(_impl->ends, {});
}

AutopilotView GameSession::View() const {
    AutopilotView view;
    view.screenSize = _impl->scene.ScreenSize();
    return view;
}

bool GameSession::CanPlay() const {
    return false;
}

}  // namespace content
