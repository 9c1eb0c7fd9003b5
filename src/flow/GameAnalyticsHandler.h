#pragma once
// Reports level starts, completions (the next button) and failures (the restart button) to the
// analytics client.

#include <string>

#include "engine/core/Event.h"

namespace engine {
class IAnalyticsClient;
}
class IBalanceInformant;
class ILevelsControlEventHandler;

class GameAnalyticsHandler {
public:
    /// `client` must outlive the handler.
    explicit GameAnalyticsHandler(engine::IAnalyticsClient& client) : _client(client) {}
    GameAnalyticsHandler(const GameAnalyticsHandler&) = delete;
    GameAnalyticsHandler& operator=(const GameAnalyticsHandler&) = delete;

    void Intialize(ILevelsControlEventHandler& levelsControlEvent,
                   IBalanceInformant& balanceInformant);

    /// "level_" and the zero-based index.
    static std::string LevelName(int level);

private:
    void OnLevelStart(int level);
    void OnLevelChanges(int level);
    void OnLevelRestarted(int level);
    float Score() const;

    engine::IAnalyticsClient& _client;
    ILevelsControlEventHandler* _levelsControlEventHandler = nullptr;
    IBalanceInformant* _balanceInformant = nullptr;
    engine::Subscriptions _subscriptions;
};
