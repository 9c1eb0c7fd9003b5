/*
 * Assembles a playable session in a scene and reports on it from outside. The constructor builds
 * the wallet, spawners, cameras and screens, subscribes to level events, then creates the
 * analytics client and finally the initializer that receives them all. The order matters, as later
 * steps use pointers set by earlier ones. While the game runs, events add a LevelEnd record to a
 * list the caller collects with TakeLevelEnds, AfterFrame counts frames, and View gives a snapshot
 * of the game's state.
 */
#include "content/GameSession.h"

#include <iostream>
#include <utility>

#include "cargo/Item.h"
#include "cargo/ShopingCart.h"
#include "content/FinishTemplate.h"
#include "content/GameSounds.h"
#include "content/Layers.h"
#include "content/LevelTemplates.h"
#include "content/PlayerTemplate.h"
#include "content/art/Sprites.h"
#include "content/models/Models.h"
#include "engine/analytics/FileAnalyticsClient.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"
#include "flow/BinarySaveSystem.h"
#include "flow/LevelSpawner.h"
#include "flow/LevelsControl.h"
#include "flow/PlayerWallet.h"
#include "player/BoostSpeedEffect.h"
#include "player/CameraHendler.h"
#include "player/Player.h"
#include "player/TouchHandler.h"
#include "screens/BuildScreens.h"
#include "track/FinishSpawner.h"
#include "track/FinishZone.h"
#include "track/MultiplierBoard.h"
#include "track/MultiplierBoardRoad.h"
#include "wiring/GameInitializer.h"
#include "wiring/PlayerSpawner.h"

namespace content {

namespace {

engine::LensSettings LensOf(const CameraView& view) {
    engine::LensSettings lens;
    lens.FieldOfView = view.fieldOfView;
    lens.Orthographic = view.orthographic;
    lens.OrthographicSize = view.orthographicSize;
    lens.NearClipPlane = view.nearClip;
    lens.FarClipPlane = view.farClip;
    return lens;
}

/// A virtual camera at a fixed offset from the player, turned toward the aim point.
engine::VirtualCamera& MakeVirtualCamera(engine::Scene& scene, const std::string& name,
                                         engine::Transform& rig, const CameraView& view) {
    engine::GameObject& o = scene.CreateObject(name, &rig);
    // Both points are given relative to the player, so their difference is the direction of view:
    // offset (0, 5, -8) and aim (0, 1, 4) give (0, -4, 12), ahead and slightly down.
    engine::vec3 dir = view.lookAt - view.offset;
    // Normalizing a zero vector would give NaN. When the points are closer than about 0.0001 the
    // camera keeps its default rotation instead.
    if (glm::dot(dir, dir) > 1e-8f)
        o.GetTransform().SetRotation(engine::LookRotation(glm::normalize(dir)));
    auto& camera = o.AddComponent<engine::VirtualCamera>();
    camera.SetFollowOffset(view.offset);
    camera.SetLens(LensOf(view));
    return camera;
}

/// The speed overlay: glowing bands down both screen edges with streaks, over the game and
/// under nothing that catches presses (it catches none itself). Starts hidden.
BoostSpeedEffect& BuildSpeedOverlay(engine::Scene& scene, engine::Transform& canvas) {
    engine::RectTransform& boost = engine::ui::CreateElement(scene, "Boost speed effect", canvas);
    boost.Stretch();
    const engine::Color glow{0.35f, 0.85f, 1.0f, 0.30f}, streak{1, 1, 1, 0.45f};
    for (float side : {0.0f, 1.0f}) {
        engine::RectTransform& band =
            engine::ui::CreateElement(scene, "Band", boost.GetTransform());
        // The anchors are fractions of the parent: the left band covers 0 to 0.06 of the width and
        // the right one 0.94 to 1, both at full height. A zero size delta makes the band fill
        // exactly that area.
        band.SetAnchors({side == 0 ? 0.0f : 0.94f, 0}, {side == 0 ? 0.06f : 1.0f, 1});
        band.SetSizeDelta({0, 0});
        band.GetGameObject().AddComponent<engine::Image>("", glow).SetRaycastTarget(false);
        for (int i = 0; i < 4; ++i) {
            // Streaks alternate between two columns just inside the band: 0.07 and 0.095 on the
            // left, mirrored to 0.93 and 0.905 on the right. Going up they stand at 0.15, 0.35,
            // 0.55 and 0.75 of the height.
            const float x = side == 0 ? 0.07f + 0.025f * static_cast<float>(i % 2)
                                      : 0.93f - 0.025f * static_cast<float>(i % 2);
            const float y = 0.15f + 0.2f * static_cast<float>(i);
            engine::RectTransform& line =
                engine::ui::CreateElement(scene, "Streak", boost.GetTransform());
            line.SetAnchor({x, y}).SetSizeDelta({6, 160});
            line.GetGameObject().AddComponent<engine::Image>("", streak).SetRaycastTarget(false);
        }
    }
    BoostSpeedEffect& effect = boost.GetGameObject().AddComponent<BoostSpeedEffect>();
    boost.GetGameObject().SetActive(false);
    return effect;
}

}  // namespace

// Holds the session's state and its building steps. The raw pointers lead to components that
// belong to the scene and are null until their step has run; the analytics client is owned here.
struct GameSession::Impl {
    Impl(engine::Scene& sc, const ContentSet& c, SessionSettings st)
        : scene(sc), content(c), settings(std::move(st)) {}

    // The scene and the content are held by reference and must outlive the session; the settings
    // are a copy.
    engine::Scene& scene;
    const ContentSet& content;
    SessionSettings settings;
    std::vector<LevelEnd> ends;
    std::uint64_t framesInLevel = 0;
    PlayerWallet* wallet = nullptr;
    LevelsControl* levelsControl = nullptr;
    LevelSpawner* levelSpawner = nullptr;
    PlayerSpawner* playerSpawner = nullptr;
    FinishSpawner* finishSpawner = nullptr;
    CameraHendler* cameraHendler = nullptr;
    BoostSpeedEffect* speedEffect = nullptr;
    TouchHandler* touchHandler = nullptr;
    GameInitializer* initializer = nullptr;
    // The initializer gets a plain pointer to this client, so it must not be replaced once
    // BuildInitializer has run.
    std::unique_ptr<engine::FileAnalyticsClient> analytics;
    Screens screens;
    // Declared last and so destroyed first, while the analytics client and the other members its
    // handlers use still exist.
    engine::Subscriptions subscriptions;

    /// The spawners with the templates they clone: the levels in play order, the player with
    /// its cart, the finish zone; and the levels control that drives them. Returns the
    /// session's sounds.
    GameSoundsPtr BuildSpawners(engine::GameObject& handlers) {
        ItemCatalog catalog = MakeItemCatalog(content.items);
        std::vector<engine::Template> levels;
        // The templates keep the order of content.levels. View relies on this when it uses the
        // current level ID as an index into that list.
        for (const LevelDef& level : content.levels)
            levels.push_back(MakeLevelTemplate(level, catalog));
        engine::GameObject& spawners = scene.CreateObject("Spawners");
        levelSpawner = &spawners.AddComponent<LevelSpawner>();
        levelSpawner->SetLevels(std::move(levels));
        playerSpawner = &spawners.AddComponent<PlayerSpawner>();
        // One set of sounds for the whole session, each made the first time it plays.
        auto sounds = std::make_shared<const GameSounds>();
        // The player and the finish zone share this one set; passing none to the finish template
        // would make it create a second.
        playerSpawner->SetPlayerTemplate(MakePlayerTemplate(content.game, sounds));
        finishSpawner = &spawners.AddComponent<FinishSpawner>();
        finishSpawner->SetFinishZoneTemplace(MakeFinishZoneTemplate(sounds));
        scene.GetOrAddSystem<engine::AudioSystem>().PlayMusic(sounds->music,
                                                              GameSounds::MusicVolume);
        levelsControl = &handlers.AddComponent<LevelsControl>();
        levelsControl->SetSpawner(*levelSpawner);
        return sounds;
    }

    /// The camera rig: the running view and the award view, and the brain that shows one.
    void BuildCameraRig() {
        engine::GameObject& rig = scene.CreateObject("Camera rig");
        engine::VirtualCamera& running = MakeVirtualCamera(
            scene, "Running camera", rig.GetTransform(), content.game.runningCamera);
        engine::VirtualCamera& award =
            MakeVirtualCamera(scene, "Award camera", rig.GetTransform(), content.game.awardCamera);
        engine::GameObject& eye = scene.CreateObject("Main camera", &rig.GetTransform());
        auto& brain = eye.AddComponent<engine::CameraBrain>();
        // The brain moves this object; the camera the renderer draws from takes its lens.
        auto& camera = eye.AddComponent<engine::Camera>();
        // The lambda keeps a reference to the camera, which is on the same object as the brain
        // that calls it.
        brain.SetLensOutput([&camera](const engine::LensSettings& lens) { camera.SetLens(lens); });
        models::Sky(scene);
        cameraHendler = &rig.AddComponent<CameraHendler>();
        cameraHendler->DefaultResolution = content.game.defaultResolution;
        cameraHendler->WidthOrHeight = content.game.widthOrHeight;
        // The order carries meaning: the running view is camera 1 and the award view camera 2.
        cameraHendler->SetVirtualCamera1(&running);
        cameraHendler->SetVirtualCamera2(&award);
        cameraHendler->SetMainCamera(&brain);
    }

    /// The screens, the touch handler on their touch surface and the speed overlay.
    void BuildUI(const GameSounds& sounds) {
        ScreensSettings screensSettings;
        // The wallet must already exist, which is why the constructor creates it before any
        // building step.
        screensSettings.wallet = wallet;
        screensSettings.tapClip = sounds.tap;
        screensSettings.startClip = sounds.start;
        screensSettings.settingsDirectory = settings.dataDir;
        // The switch is offered only when there is an address to send to, the same condition under
        // which BuildAnalytics reads the kept choice.
        screensSettings.analyticsSwitch = !settings.analytics.url.empty();
        screens = BuildScreens(scene, screensSettings);
        // The touch surface and the canvas exist only after BuildScreens, so the handler and the
        // overlay are added after it.
        touchHandler = &screens.touchSurface->GetGameObject().AddComponent<TouchHandler>();
        speedEffect = &BuildSpeedOverlay(scene, screens.canvas->GetTransform());
    }

    /// The composition root, last: its start sequence runs before the first frame.
    void BuildInitializer() {
        // Passes on what the other steps made, so it must run after them: a step moved below it
        // would leave a null pointer here.
        initializer = &scene.CreateObject("Game").AddComponent<GameInitializer>();
        initializer->SetUIManager(screens.uiManager);
        initializer->SetTouchHandler(touchHandler);
        initializer->SetMoneyEffect(screens.moneyEffect);
        initializer->SetSpeedEffect(speedEffect);
        initializer->SetPlayerSpawner(playerSpawner);
        initializer->SetLevelSpawner(levelSpawner);
        initializer->SetFinishSpawner(finishSpawner);
        initializer->SetLevelsControl(levelsControl);
        initializer->SetCameraHendler(cameraHendler);
        initializer->SetWallet(wallet);
        initializer->SetDataDirectory(settings.dataDir);
        initializer->SetSaveCheck(settings.saveCheck);
        initializer->SetAnalyticsClient(analytics.get());
    }

    /// The analytics client, before anything can report: the player's kept choice holds from
    /// the first line, and the switch changes it.
    void BuildAnalytics() {
        engine::AnalyticsSettings analyticsSettings = settings.analytics;
        // Without an address the kept choice is not read and the enabled flag stays as the
        // settings have it.
        if (!analyticsSettings.url.empty())
            analyticsSettings.enabled = KeptAnalyticsChoice(settings.dataDir);
        // The client is created in either case, so the initializer gets a valid pointer even when
        // nothing is uploaded.
        analytics = std::make_unique<engine::FileAnalyticsClient>(settings.dataDir, std::cerr,
                                                                  analyticsSettings);
        if (!analytics->Uploads()) return;
        // The event comes from the screens, so BuildUI must have run. It may be null, and then
        // there is nothing to listen to.
        if (engine::Event<bool>* switched = AnalyticsSwitched(screens))
            subscriptions += switched->Add([this](bool on) { analytics->SetEnabled(on); });
    }

    // Takes its figures at the moment of the event, so it must run before anything moves on to the
    // next level or resets the money earned in this one.
    void LevelEnded(bool won) {
        LevelEnd end;
        end.level = levelsControl->CurrentLevelID();
        end.won = won;
        end.money = wallet->AmountMoneyPerLevel();
        end.balance = wallet->AmountMoney();
        end.frames = framesInLevel;
        // Only a won level has a multiplier, and the zone, the tower or the current board may each
        // be absent. In those cases the record keeps its default multiplier.
        if (FinishZone* zone = won ? finishSpawner->CurrentZone() : nullptr)
            if (MultiplierBoardRoad* road = zone->BoardRoad())
                if (MultiplierBoard* board = road->CurrentBoard())
                    end.multiplier = board->MultiplierValue();
        ends.push_back(end);
    }
};

GameSession::GameSession(engine::Scene& scene, const ContentSet& content,
                         const SessionSettings& settings)
    : _impl(std::make_unique<Impl>(scene, content, settings)) {
    // The handlers below capture this reference. The Impl is on the heap and stays at the same
    // address for the whole session, so it remains valid after the constructor returns.
    Impl& s = *_impl;
    art::AddSprites(scene.GetOrAddSystem<engine::SpriteLibrary>());
    SetLayerCollisions(scene);
    engine::GameObject& handlers = scene.CreateObject("Handlers");
    s.wallet = &handlers.AddComponent<PlayerWallet>();
    GameSoundsPtr sounds = s.BuildSpawners(handlers);
    s.BuildCameraRig();
    s.BuildUI(*sounds);

    // Level ends, heard before the screens hear them.
    s.subscriptions += s.playerSpawner->PlayerDied.Add([&s] { s.LevelEnded(false); });
    // These subscriptions come before BuildInitializer, so a level start or end raised by its
    // start sequence is not missed.
    s.subscriptions += s.finishSpawner->LevelCompleted.Add([&s] { s.LevelEnded(true); });
    // Each level start sets the count back to 0, so the frames in a LevelEnd belong to that level
    // alone.
    s.subscriptions += s.levelsControl->LevelStart.Add([&s](int) { s.framesInLevel = 0; });

    s.BuildAnalytics();
    s.BuildInitializer();
}

// Defined here because destroying the unique_ptr needs the complete Impl type.
GameSession::~GameSession() = default;

// Meant to be called once per frame; calls left out or doubled would falsify the frame count in
// the next LevelEnd.
void GameSession::AfterFrame() {
    ++_impl->framesInLevel;
}

// Gives false both when there is no initializer and when its own SaveNow does.
bool GameSession::SaveNow() {
    return _impl->initializer && _impl->initializer->SaveNow();
}

GameSession::SaveRecord GameSession::Saves() const {
    SaveRecord record;
    const GameInitializer* initializer = _impl->initializer;
    record.file = _impl->settings.dataDir / BinarySaveSystem::FileName;
    // The file path is filled in either way; without an initializer the counts and the error keep
    // their defaults.
    if (!initializer) return record;
    record.tried = initializer->SavesTried();
    record.written = initializer->SavesWritten();
    record.lastError = initializer->LastSaveError();
    return record;
}

std::vector<LevelEnd> GameSession::TakeLevelEnds() {
    // Hands over the list and leaves an empty one, so each level end is delivered once and a
    // second call straight after gives nothing.
    return std::exchange(_impl->ends, {});
}

// Starts from a default view and fills in only what applies, so a caller must expect an unset
// level or untouched player fields.
AutopilotView GameSession::View() const {
    const Impl& s = *_impl;
    AutopilotView view;
    view.screenSize = s.scene.ScreenSize();
    view.endButton = PressableEndButton(s.screens, view.screenSize);

    const int levelId = s.levelsControl->CurrentLevelID();
    // The ID may lie outside the list, and then the level stays unset. Otherwise the pointer leads
    // into the content and is valid as long as that is.
    if (levelId >= 0 && levelId < static_cast<int>(s.content.levels.size()))
        view.level = &s.content.levels[static_cast<std::size_t>(levelId)];
    Player* player = s.playerSpawner->CurrentPlayer();
    // With no player, or with an end button ready to press, the rest has no meaning, so the player
    // fields keep their defaults.
    if (!player || view.endButton) return view;
    const bool over = player->IsFell() || player->IsFinished();
    // At most one of the two flags is true: the first tap moves the state from waiting to running,
    // and a fall or a finish clears both.
    view.waitingForFirstTap = !over && !s.touchHandler->IsFirstClick();
    view.running = !over && s.touchHandler->IsFirstClick();
    view.playerX = player->GetTransform().Position().x;
    // The z of the cart's front edge rather than of the player, so distances to things ahead are
    // measured from what reaches them first.
    view.cartZ = player->GetTransform().Position().z + CartForward + CartFrontExtent;
    if (ShopingCart* cart = player->ShopingCart()) {
        // A crashed cart ends the running state, but its goods are still counted below.
        if (cart->IsCrashed()) view.running = false;
        // A name not yet in the map starts at 0, so two "Milk" and one "Bread" give counts of 2
        // and 1.
        for (Item* item : cart->Items()) ++view.cargo[item->Name()];
    }
    return view;
}

}  // namespace content
