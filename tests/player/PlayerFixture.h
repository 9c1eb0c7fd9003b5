#pragma once
// A headless game scene for the player: the game's screens, wallet, touch surface and speed
// overlay, a test level's road, and players cloned from the game's own template.

#include <gtest/gtest.h>

#include <string>

#include "cargo/ShopingCart.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "flow/PlayerWallet.h"
#include "player/BoostSpeedEffect.h"
#include "player/Player.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerMovement.h"
#include "player/PlayerPriceDisplay.h"
#include "player/TouchHandler.h"
#include "support/GameScene.h"

namespace playertest {

class PlayerFixture : public ::testing::Test, public testsupport::GameScene {
protected:
    Player* player = nullptr;
    int died = 0;

    /// The road: 20 platforms, 8 wide, from z = 0 to z = 400, its top at y = 0.
    PlayerFixture() { SpawnLevel(testsupport::TestLevel(20)); }

    Player& Spawn(engine::vec3 start = {0, 0, 0}) {
        player = &SpawnPlayer(start);
        player->Died.Add([this] { ++died; });
        return *player;
    }
    ShopingCart& Cart() const { return *player->ShopingCart(); }
    std::string Label() const { return player->PriceDisplay()->PriceHeader()->GetText(); }
    std::size_t Played(const char* clip) const {
        auto* audio = scene.GetSystem<engine::AudioSystem>();
        return audio ? audio->CountPlayed(clip) : 0;
    }
    void RunFrames(int n) { platform.Step(n); }
};

}  // namespace playertest
