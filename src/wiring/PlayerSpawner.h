#pragma once
// Clones a fresh player for every level and forwards its death as PlayerDied.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "engine/core/Template.h"
#include "flow/IPlayerEvents.h"

class Player;

class PlayerSpawner : public engine::Component, public IPlayerEvents {
public:
    // Authored settings: the player template (a Player at its root), and optionally a player
    // already in the scene, which the first spawn replaces.
    void SetPlayerTemplate(engine::Template playerTemplate) {
        _playerTemplate = std::move(playerTemplate);
    }
    void SetPlayer(Player* player);

    /// The current player; nullptr before the first spawn.
    Player* CurrentPlayer() const { return _player.Get(); }

    /// Destroys the current player (at the end of the frame) and clones the template at the
    /// root of the scene. Throws std::invalid_argument when the template has no Player at its
    /// root.
    Player& Spawn();

    void OnDestroy() override;

private:
    void OnPlayerDied();
    void RemovePlayer(Player& player);

    engine::Template _playerTemplate;
    engine::ObjectRef<Player> _player;
    engine::EventToken _diedToken;
};
