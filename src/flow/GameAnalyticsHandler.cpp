/*
 * Turns level events into analytics calls: a start opens a game, leaving through next closes it as
 * won, a restart closes it as lost. Intialize stores the balance source before it subscribes,
 * because Score reads the balance through that pointer when a game is closed.
 */
#include "flow/GameAnalyticsHandler.h"

#include "engine/analytics/IAnalyticsClient.h"
#include "engine/core/Format.h"
#include "flow/IBalanceInformant.h"
#include "flow/ILevelsControlEventHandler.h"

std::string GameAnalyticsHandler::LevelName(int level) {
    return "level_" + engine::ToText(level);
}

void GameAnalyticsHandler::Intialize(ILevelsControlEventHandler& levelsControlEvent,
                                     IBalanceInformant& balanceInformant) {
    _levelsControlEventHandler = &levelsControlEvent;
    _balanceInformant = &balanceInformant;
    // Drops the subscriptions of an earlier call, so that repeating the call does not report each
    // event twice.
    _subscriptions.Clear();
    _subscriptions += levelsControlEvent.LevelStart.Add([this](int l) { OnLevelStart(l); });
    _subscriptions += levelsControlEvent.LevelChanges.Add([this](int l) { OnLevelChanges(l); });
    _subscriptions += levelsControlEvent.LevelRestarted.Add([this](int l) { OnLevelRestarted(l); });
}

float GameAnalyticsHandler::Score() const {
    return static_cast<float>(_balanceInformant->AmountMoney());
}

void GameAnalyticsHandler::OnLevelStart(int level) {
    _client.GameStarted(LevelName(level));
}

void GameAnalyticsHandler::OnLevelChanges(int level) {
    _client.GameFinished(true, Score(), LevelName(level));
}

void GameAnalyticsHandler::OnLevelRestarted(int level) {
    _client.GameFinished(false, Score(), LevelName(level));
}
