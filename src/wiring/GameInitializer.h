#pragma once
// The composition root: runs the start sequence once before its first frame (save file, wallet,
// levels, analytics, screens, touch input) and builds a fresh player, level and finish zone at
// every level start, then writes the save file.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"

namespace engine {
class IAnalyticsClient;
}
class AddedMoneyEffect;
class BinarySaveSystem;
class BoostSpeedEffect;
class CameraHendler;
class FinishSpawner;
class GameAnalyticsHandler;
class LevelSpawner;
class LevelsControl;
class PlayerSpawner;
class PlayerWallet;
class TouchHandler;
class UIManager;

class GameInitializer : public engine::Component {
public:
    GameInitializer();
    ~GameInitializer() override;

    // Authored settings. "UI":
    void SetUIManager(UIManager* uIManager);
    void SetTouchHandler(TouchHandler* touchHandler);
    void SetMoneyEffect(AddedMoneyEffect* moneyEffect);
    void SetSpeedEffect(BoostSpeedEffect* speedEffect);
    // "Spawners":
    void SetPlayerSpawner(PlayerSpawner* playerSpawner);
    void SetLevelSpawner(LevelSpawner* levelSpawner);
    void SetFinishSpawner(FinishSpawner* finishSpawner);
    // "Handlers":
    void SetLevelsControl(LevelsControl* levelsControl);
    void SetCameraHendler(CameraHendler* cameraHendler);
    void SetWallet(PlayerWallet* wallet);
    /// The application's private data folder: Save.dat and, for the embedded analytics client,
    /// analytics.jsonl live there.
    void SetDataDirectory(std::filesystem::path directory) {
        _dataDirectory = std::move(directory);
    }
    /// Asked before each save: a non-empty answer (the data folder changed hands) refuses it.
    void SetSaveCheck(std::function<std::string()> check) { _saveCheck = std::move(check); }
    /// Another analytics client (not owned; must outlive this component); without one the
    /// embedded client writes to the data folder.
    void SetAnalyticsClient(engine::IAnalyticsClient* client) { _analyticsClient = client; }

    BinarySaveSystem* SaveSystem() const { return _saveSystem.get(); }
    /// Writes the save file now (the current level and the balance, as at a level start), for
    /// when the app goes to the background or quits mid-level. Once the level's reward has been
    /// credited (the level is completed) it holds the level the next button leads to, so the
    /// reward is never earned twice. Before the start sequence has loaded the save it writes
    /// nothing, so the old file is never replaced by defaults. False when nothing was written
    /// (not started, or the disk refused: reported on the scene, the same failure once only).
    bool SaveNow();
    /// Saves tried and saves written since the start, and the last failure ("" after a success).
    int SavesTried() const { return _savesTried; }
    int SavesWritten() const { return _savesWritten; }
    const std::string& LastSaveError() const { return _lastSaveError; }
    GameAnalyticsHandler* AnalyticsHandler() const { return _gameAnalyticsHandler.get(); }

    void OnEnable() override;
    void OnDisable() override;
    /// The start sequence.
    void Start() override;

private:
    void Subscribe();
    /// Throws std::invalid_argument naming every authored reference that is not set (or whose
    /// component is gone), so that a scene put together wrongly fails with a report, not a crash.
    void RequireSettings() const;
    void OnLevelStart(int levelId);
    void OnLevelCompleted();
    /// The level that the next button starts after the current one; past the last level, which
    /// the button draws at random, the first.
    int NextLevelID() const;

    engine::ObjectRef<UIManager> _uIManager;
    engine::ObjectRef<TouchHandler> _touchHandler;
    engine::ObjectRef<AddedMoneyEffect> _moneyEffect;
    engine::ObjectRef<BoostSpeedEffect> _speedEffect;
    engine::ObjectRef<PlayerSpawner> _playerSpawner;
    engine::ObjectRef<LevelSpawner> _levelSpawner;
    engine::ObjectRef<FinishSpawner> _finishSpawner;
    engine::ObjectRef<LevelsControl> _levelsControl;
    engine::ObjectRef<CameraHendler> _cameraHendler;
    engine::ObjectRef<PlayerWallet> _wallet;
    std::unique_ptr<BinarySaveSystem> _saveSystem;
    std::unique_ptr<GameAnalyticsHandler> _gameAnalyticsHandler;

    std::filesystem::path _dataDirectory = ".";
    std::function<std::string()> _saveCheck;
    engine::IAnalyticsClient* _analyticsClient = nullptr;
    std::unique_ptr<engine::IAnalyticsClient> _embeddedClient;
    engine::EventToken _levelStartToken;
    engine::EventToken _levelCompletedToken;
    bool _levelCompleted = false;
    int _savesTried = 0;
    int _savesWritten = 0;
    std::string _lastSaveError;
};
