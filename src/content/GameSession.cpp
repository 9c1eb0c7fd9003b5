#include "content/GameSession.h"

#include <utility>

#include "content/LevelTemplates.h"
#include "content/PlayerTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "flow/LevelSpawner.h"
#include "flow/LevelsControl.h"
#include "flow/PlayerWallet.h"
#include "player/TouchHandler.h"
#include "screens/BuildScreens.h"

namespace content {

namespace {

/// The centre of a button that is fully shown and can be pressed.
template <class B>
std::optional<glm::vec2> PressableAt(const B* button, glm::vec2 screen) {
    if (!button || !button->GetGameObject().ActiveInHierarchy()) return std::nullopt;
    const engine::Button* widget = button->GetButton();
    if (!widget || !widget->Interactable()) return std::nullopt;
    if (button->GetTransform().LocalScale().x < 0.99f) return std::nullopt;  // still popping up
    auto* rect = button->GetGameObject().template GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    return rect->ScreenRect(screen).Center();
}

}  // namespace

struct GameSession::Impl {
    engine::Scene& scene;
    const ContentSet& content;
    SessionSettings settings;
    std::vector<LevelEnd> ends;
    std::uint64_t framesInLevel = 0;
    PlayerWallet* wallet = nullptr;
    LevelsControl* levelsControl = nullptr;
    LevelSpawner* levelSpawner = nullptr;
    TouchHandler* touchHandler = nullptr;
    engine::Template playerTemplate;
    Screens screens;
};

GameSession::GameSession(engine::Scene& scene, const ContentSet& content,
                         const SessionSettings& settings)
    : _impl(std::make_unique<Impl>(
          Impl{scene, content, settings, {}, 0, nullptr, nullptr, nullptr, nullptr, {}, {}})) {
    Impl& s = *_impl;
    engine::GameObject& handlers = scene.CreateObject("Handlers");
    s.wallet = &handlers.AddComponent<PlayerWallet>();

    // Templates from the content: the levels in play order, and the player with its cart.
    ItemCatalog catalog = MakeItemCatalog(content.items);
    std::vector<engine::Template> levels;
    for (const LevelDef& level : content.levels)
        levels.push_back(MakeLevelTemplate(level, catalog));
    engine::GameObject& spawners = scene.CreateObject("Spawners");
    s.levelSpawner = &spawners.AddComponent<LevelSpawner>();
    s.levelSpawner->SetLevels(std::move(levels));
    s.levelsControl = &handlers.AddComponent<LevelsControl>();
    s.levelsControl->SetSpawner(*s.levelSpawner);
    s.playerTemplate = MakePlayerTemplate(content.game);
    ScreensSettings screens;
    screens.wallet = s.wallet;
    s.screens = BuildScreens(scene, screens);
    s.touchHandler = &s.screens.touchSurface->GetGameObject().AddComponent<TouchHandler>();
}

GameSession::~GameSession() = default;

void GameSession::AfterFrame() {
    ++_impl->framesInLevel;
}

std::vector<LevelEnd> GameSession::TakeLevelEnds() {
    return std::exchange(_impl->ends, {});
}

AutopilotView GameSession::View() const {
    const Impl& s = *_impl;
    AutopilotView view;
    view.screenSize = s.scene.ScreenSize();
    if (auto at = PressableAt(s.screens.nextButton, view.screenSize))
        view.endButton = at;
    else if (auto at2 = PressableAt(s.screens.restartButton, view.screenSize))
        view.endButton = at2;
    return view;
}

bool GameSession::CanPlay() const {
    return false;
}

}  // namespace content
