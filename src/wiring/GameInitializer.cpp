/*
 * Wires the game together in two phases: Start prepares the lasting services once, and
 * OnLevelStart rebuilds the player, level and finish zone whenever LevelsControl raises
 * LevelStart. That subscription follows the component's enabled state, and Start itself triggers
 * the first levels through it. Saving goes through SaveNow, which chooses the level to store by
 * the _levelCompleted flag: a level start clears it and the finish spawner's LevelCompleted event
 * sets it.
 */
#include "wiring/GameInitializer.h"

#include <exception>
#include <stdexcept>

#include "engine/analytics/FileAnalyticsClient.h"
#include "engine/core/Scene.h"
#include "flow/BinarySaveSystem.h"
#include "flow/GameAnalyticsHandler.h"
#include "flow/Level.h"
#include "flow/LevelSpawner.h"
#include "flow/LevelsControl.h"
#include "flow/PlayerWallet.h"
#include "flow/SaveData.h"
#include "player/BoostSpeedEffect.h"
#include "player/CameraHendler.h"
#include "player/Player.h"
#include "player/TouchHandler.h"
#include "screens/AddedMoneyEffect.h"
#include "screens/UIInputData.h"
#include "screens/UIManager.h"
#include "track/FinishSpawner.h"
#include "track/FinishZone.h"
#include "wiring/PlayerSpawner.h"

GameInitializer::GameInitializer() = default;
GameInitializer::~GameInitializer() {
    // This handler captures the component and, unlike the level start one, is not removed in
    // OnDisable, so it has to go here.
    _levelCompletedToken.Remove();
}

void GameInitializer::SetUIManager(UIManager* uIManager) {
    _uIManager.Reset(uIManager);
}
void GameInitializer::SetTouchHandler(TouchHandler* touchHandler) {
    _touchHandler.Reset(touchHandler);
}
void GameInitializer::SetMoneyEffect(AddedMoneyEffect* moneyEffect) {
    _moneyEffect.Reset(moneyEffect);
}
void GameInitializer::SetSpeedEffect(BoostSpeedEffect* speedEffect) {
    _speedEffect.Reset(speedEffect);
}
void GameInitializer::SetPlayerSpawner(PlayerSpawner* playerSpawner) {
    _playerSpawner.Reset(playerSpawner);
}
void GameInitializer::SetLevelSpawner(LevelSpawner* levelSpawner) {
    _levelSpawner.Reset(levelSpawner);
}
void GameInitializer::SetFinishSpawner(FinishSpawner* finishSpawner) {
    _finishSpawner.Reset(finishSpawner);
}
void GameInitializer::SetCameraHendler(CameraHendler* cameraHendler) {
    _cameraHendler.Reset(cameraHendler);
}
void GameInitializer::SetWallet(PlayerWallet* wallet) {
    _wallet.Reset(wallet);
}
void GameInitializer::SetLevelsControl(LevelsControl* levelsControl) {
    _levelStartToken.Remove();
    _levelsControl.Reset(levelsControl);
    // Set after the component was enabled (a scene built outside a template): subscribe now.
    if (IsActiveAndEnabled()) Subscribe();
}

void GameInitializer::Subscribe() {
    // Removing first keeps a single subscription when both OnEnable and SetLevelsControl come
    // here; with two, one event would build the level twice.
    _levelStartToken.Remove();
    if (LevelsControl* control = _levelsControl.Get())
        _levelStartToken = control->LevelStart.Add([this](int id) { OnLevelStart(id); });
}

void GameInitializer::OnEnable() {
    Subscribe();
}

void GameInitializer::OnDisable() {
    _levelStartToken.Remove();
}

void GameInitializer::RequireSettings() const {
    // Gaps are gathered before throwing, so one error names them all, as in "_uIManager, _wallet".
    // The check runs again at each level start because a referenced component may have gone since.
    std::string missing;
    auto require = [&missing](bool set, const char* name) {
        if (set) return;
        if (!missing.empty()) missing += ", ";
        missing += name;
    };
    require(_uIManager.Get(), "_uIManager");
    require(_touchHandler.Get(), "_touchHandler");
    require(_moneyEffect.Get(), "_moneyEffect");
    require(_speedEffect.Get(), "_speedEffect");
    require(_playerSpawner.Get(), "_playerSpawner");
    require(_levelSpawner.Get(), "_levelSpawner");
    require(_finishSpawner.Get(), "_finishSpawner");
    require(_levelsControl.Get(), "_levelsControl");
    require(_cameraHendler.Get(), "_cameraHendler");
    require(_wallet.Get(), "_wallet");
    if (!missing.empty())
        throw std::invalid_argument("GameInitializer '" + GetGameObject().Name() + "' lacks " +
                                    missing);
}

void GameInitializer::Start() {
    RequireSettings();
    _saveSystem = std::make_unique<BinarySaveSystem>(_dataDirectory);
    if (_saveCheck) _saveSystem->SetWriteCheck(_saveCheck);
    engine::IAnalyticsClient* client = _analyticsClient;
    // The embedded client is created, and owned here, only when no other client was set.
    if (!client) {
        _embeddedClient = std::make_unique<engine::FileAnalyticsClient>(_dataDirectory);
        client = _embeddedClient.get();
    }
    _gameAnalyticsHandler = std::make_unique<GameAnalyticsHandler>(*client);

    // The save is read and the wallet filled before the levels are initialised, because that call
    // already leads to OnLevelStart, which saves: an unfilled wallet would replace the stored
    // balance.
    const SaveData data = _saveSystem->Load();
    _wallet->Initialize(data.Money());
    // Raises LevelStart once: only this component hears it and builds a first level.
    _levelsControl->Initialize(*_uIManager, data.Level());
    _gameAnalyticsHandler->Intialize(*_levelsControl, *_wallet);
    UIInputData uIInputData(*_levelsControl, *_wallet, *_touchHandler);
    _uIManager->Initialize(*_playerSpawner, *_finishSpawner, uIInputData, *_wallet);
    _touchHandler->Initialize(*_uIManager);
    _levelCompletedToken = _finishSpawner->LevelCompleted.Add([this] { OnLevelCompleted(); });
    // The second build replaces the first; the analytics bridge reports this one.
    _levelsControl->StartLevel();
}

void GameInitializer::OnLevelStart(int levelId) {
    RequireSettings();
    Player& player = _playerSpawner->Spawn();
    player.Initialize(*_touchHandler, *_speedEffect, *_moneyEffect, *_wallet);
    // The level comes before the finish zone, whose spawn needs the length of the level's road.
    Level& level = _levelSpawner->Spawn(levelId);
    FinishZone& finishZone = _finishSpawner->Spawn(level.LengthLevelRoad());
    finishZone.Initialize(*_cameraHendler, *_wallet);
    _cameraHendler->SetFollow(player.GetTransform());
    _wallet->ResetMoneyPerLevel();
    // Cleared before the save below, which would otherwise store the level after this one.
    _levelCompleted = false;

    // A full or read-only disk must not stop the level: the old save stays, and the next
    // level start tries again.
    SaveNow();
}

void GameInitializer::OnLevelCompleted() {
    // The reward is in the balance now: keep it, with the level that comes next.
    _levelCompleted = true;
    // The flag has to be set before this call: SaveNow then stores the following level with the
    // new balance, so quitting at this point does not bring back a level already paid for.
    SaveNow();
}

int GameInitializer::NextLevelID() const {
    const int next = _levelsControl->CurrentLevelID() + 1;
    // With 10 levels, level 3 leads to 4, while level 9 would give 10 and so goes back to 0.
    // Without a level spawner the answer is also 0.
    return _levelSpawner && next < _levelSpawner->LevelsCount() ? next : 0;
}

bool GameInitializer::SaveNow() {
    // Returning here does not count as a try, since _savesTried moves only past this point.
    if (!_saveSystem || !_levelsControl || !_wallet) return false;
    const int level = _levelCompleted ? NextLevelID() : _levelsControl->CurrentLevelID();
    const SaveData data(level, _wallet->AmountMoney());
    ++_savesTried;
    try {
        _saveSystem->Save(data);
        ++_savesWritten;
        // Forgetting the last error lets the same failure be reported again if it returns after a
        // good save.
        _lastSaveError.clear();
        return true;
    } catch (const std::exception& e) {
        // The launch builds its level twice, and a full disk refuses every level: say it once.
        if (_lastSaveError != e.what())
            GetScene().Errors().Report("GameInitializer: saving the game",
                                       std::current_exception());
        _lastSaveError = e.what();
        return false;
    }
}
