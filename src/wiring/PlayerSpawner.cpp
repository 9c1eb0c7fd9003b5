/*
 * Keeps one current player at a time, replacing it on each Spawn and passing its Died event on to
 * the listeners of PlayerDied.
 */
#include "wiring/PlayerSpawner.h"

#include <stdexcept>

#include "engine/core/Scene.h"
#include "player/Player.h"

void PlayerSpawner::SetPlayer(Player* player) {
    _player.Reset(player);
}

Player& PlayerSpawner::Spawn() {
    if (Player* old = _player.Get()) RemovePlayer(*old);
    // The old player's subscription ends with it.
    engine::GameObject& clone = GetScene().Instantiate(_playerTemplate);
    Player* player = clone.GetComponent<Player>();
    // The old player is already dismissed here, so a failed spawn leaves no current player, and no
    // stray clone either.
    if (!player) {
        GetScene().Destroy(clone);
        throw std::invalid_argument("player template '" + _playerTemplate.Name() +
                                    "' has no Player at its root");
    }
    _player.Reset(player);
    _diedToken = player->Died.Add([this] { OnPlayerDied(); });
    return *player;
}

void PlayerSpawner::OnPlayerDied() {
    PlayerDied.Raise();
}

void PlayerSpawner::RemovePlayer(Player& player) {
    GetScene().Destroy(player.GetGameObject());
    // Cleared at once, because the object itself lives until the end of the frame.
    _player.Reset();
}

void PlayerSpawner::OnDestroy() {
    _diedToken.Remove();
}
