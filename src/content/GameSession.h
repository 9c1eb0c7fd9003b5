#pragma once
// The game scene built from content: every long-lived component, the templates the spawners
// clone, and what the app and the autopilot read from the running game.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Autopilot.h"
#include "content/ContentData.h"
#include "engine/analytics/AnalyticsSettings.h"

namespace engine {
class Scene;
}

namespace content {

/// One end of a level, as the end screen shows it.
struct LevelEnd {
    int level = 0;
    bool won = false;
    int money = 0;             // the money of the level (multiplied, for a win)
    int balance = 0;           // the wallet's balance at that moment
    std::uint64_t frames = 0;  // frames since the level started
    float multiplier = 0;      // the board the character landed on (0 for a lost level)
};

struct SessionSettings {
    std::filesystem::path dataDir;  // Save.dat and analytics.jsonl
    /// Where the analytics go and what their lines say of the build; with a URL the main menu
    /// has the player's analytics switch.
    engine::AnalyticsSettings analytics = {};
    /// Asked before each save; a non-empty answer refuses it (the data folder changed hands).
    std::function<std::string()> saveCheck = {};
};

class GameSession {
public:
    /// Builds the whole game scene in `scene`; the start sequence runs on the first frame.
    GameSession(engine::Scene& scene, const ContentSet& content, const SessionSettings& settings);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Call once after every frame: counts frames and collects level ends.
    void AfterFrame();
    /// Level ends since the last call, in order.
    std::vector<LevelEnd> TakeLevelEnds();
    /// What the autopilot needs to see this frame.
    AutopilotView View() const;
    /// Writes the save file now (the current level and the balance), for an app that goes to
    /// the background or quits mid-level. False when nothing was written: the game has not
    /// loaded its save yet (its first frame), or the disk refused (reported on the scene).
    bool SaveNow();

    /// How the saves of this run went: how many were tried and written, the last failure.
    struct SaveRecord {
        int tried = 0;
        int written = 0;
        std::string lastError;
        std::filesystem::path file;
    };
    SaveRecord Saves() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace content
