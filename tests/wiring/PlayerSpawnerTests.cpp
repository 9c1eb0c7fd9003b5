/*
 * Runs a player spawner in a bare scene and checks how one player gives way to the next. The
 * fixture hands the spawner a template and counts the deaths it forwards. The tests call Spawn,
 * then step the platform, because a replaced player leaves the scene only when the frame ends.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "player/PlayerFixture.h"
#include "wiring/PlayerSpawner.h"

using namespace engine;

namespace {

struct Spawner : playertest::PlayerFixture {
    PlayerSpawner& spawner = scene.CreateObject("Spawners").AddComponent<PlayerSpawner>();
    int playerDied = 0;
    Spawner() {
        spawner.SetPlayerTemplate(PlayerTemplate());
        spawner.PlayerDied.Add([this] { ++playerDied; });
    }
    // Counts scene objects, not the spawner's current player, so a replaced player still counts
    // until the next step.
    int Players() const {
        int n = 0;
        for (auto& o : scene.Objects())
            if (o->GetComponent<Player>()) ++n;
        return n;
    }
};

}  // namespace

TEST_F(Spawner, SpawningTwiceLeavesOnePlayerOnceTheFrameIsOver) {
    Player& first = spawner.Spawn();
    Player& second = spawner.Spawn();
    EXPECT_NE(&first, &second);
    EXPECT_EQ(Players(), 2);  // side by side until the end of the frame
    platform.Step();
    EXPECT_EQ(Players(), 1);
    EXPECT_EQ(spawner.CurrentPlayer(), &second);
}

TEST_F(Spawner, TheCurrentPlayersDeathIsForwardedOnce) {
    Player& first = spawner.Spawn();
    first.Died.Raise();
    EXPECT_EQ(playerDied, 1);
    Player& next = spawner.Spawn();
    platform.Step();
    next.Died.Raise();
    // One more than before: a doubled subscription on the second spawn would give 3.
    EXPECT_EQ(playerDied, 2);
}

TEST_F(Spawner, AnAuthoredPlayerIsReplacedAndATemplateWithoutPlayerIsRefused) {
    Player& authored = *scene.Instantiate(PlayerTemplate()).GetComponent<Player>();
    spawner.SetPlayer(&authored);
    spawner.Spawn();
    platform.Step();
    EXPECT_EQ(Players(), 1);
    EXPECT_NE(spawner.CurrentPlayer(), &authored);

    spawner.SetPlayerTemplate(Template(
        "empty", [](Scene& s, Transform* p) -> GameObject& { return s.CreateObject("empty", p); }));
    EXPECT_THROW(spawner.Spawn(), std::invalid_argument);
    platform.Step();
    // The refused spawn still costs the previous player, so the count drops from 1 to 0.
    EXPECT_EQ(Players(), 0);
    for (auto& o : scene.Objects()) EXPECT_NE(o->Name(), "empty");
}
