#pragma once
// A headless game scene for the player: a road of ground on its own layer, the built screens
// (money fly effect and balance), a wallet, the touch surface, the boost overlay, and a player
// template with its cart, label and sounds.

#include <gtest/gtest.h>

#include "cargo/ShopingCart.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/ui/Text.h"
#include "flow/PlayerWallet.h"
#include "player/BoostSpeedEffect.h"
#include "player/Player.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerAudio.h"
#include "player/PlayerMovement.h"
#include "player/PlayerPriceDisplay.h"
#include "player/TouchHandler.h"
#include "screens/BuildScreens.h"

namespace playertest {

constexpr int GroundLayer = 8;
constexpr int PlayerLayer = 9;

/// The character as the player template builds it.
inline engine::Template PlayerTemplate(engine::vec3 start = {0, 0, 0}) {
    using namespace engine;
    return Template("Player", [start](Scene& scene, Transform* parent) -> GameObject& {
        GameObject& root = scene.CreateObject("Player", parent);
        root.SetLayer(PlayerLayer);
        root.GetTransform().SetPosition(start);
        auto& body = root.AddComponent<Rigidbody>();
        body.SetKinematic(true);
        body.SetUseGravity(false);
        auto& capsule = root.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.4f);
        capsule.SetHeight(1.8f);
        capsule.SetCenter({0, 0.9f, 0});
        auto& animator = root.AddComponent<Animator>();
        for (const char* name :
             {PlayerAnimator::Push, PlayerAnimator::Jump, PlayerAnimator::Falling,
              PlayerAnimator::Grounded, PlayerAnimator::FlatImpact, PlayerAnimator::Sad})
            animator.DefineBool(name);
        root.AddComponent<PlayerAnimator>();
        auto& movement = root.AddComponent<PlayerMovement>();
        movement.SetForwardSpeed(10);
        movement.SetForwardSpeedBoost(15);
        movement.SetHorizontalSpeed(5);
        auto& source = root.AddComponent<AudioSource>();
        auto& audio = root.AddComponent<PlayerAudio>();
        audio.SetAudioSource(&source);
        audio.SetCollectedItemClip(synth::Tone("collect", 880, 0.2f));
        audio.SetCollectedMoneyClip(synth::Tone("money", 1200, 0.2f));
        audio.SetSoldClip(synth::Tone("sold", 660, 0.2f));
        audio.SetLostClip(synth::Noise("lost", 0.2f));
        audio.SetHandedItemClip(synth::Tone("handed", 500, 0.1f));
        audio.SetGivenAwayClip(synth::Tone("givenAway", 300, 0.2f));
        audio.SetHitClip(synth::Noise("hit", 0.2f));
        audio.SetRampClip(synth::Tone("ramp", 200, 0.3f));
        auto& player = root.AddComponent<Player>();

        GameObject& look = scene.CreateObject("Body", &root.GetTransform());
        GameObject& check = scene.CreateObject("Ground check", &root.GetTransform());
        GameObject& cart = scene.CreateObject("Cart", &root.GetTransform());
        cart.SetLayer(PlayerLayer);
        cart.GetTransform().SetLocalPosition({0, 0, 1.3f});
        auto& cartCollider = cart.AddComponent<BoxCollider>();
        cartCollider.SetSize({1, 1, 1.6f});
        cartCollider.SetCenter({0, 0.5f, 0});
        auto& shopingCart = cart.AddComponent<ShopingCart>();
        GameObject& label = scene.CreateObject("Price", &root.GetTransform());
        auto& text = label.AddComponent<Text>();
        auto& display = label.AddComponent<PlayerPriceDisplay>();
        display.SetPriceHeader(&text);

        player.SetShopingCart(&shopingCart);
        player.SetPriceDisplay(&display);
        player.SetAudio(&audio);
        player.SetBody(&look.GetTransform());
        player.SetGroundCheck(&check.GetTransform());
        player.SetGround(LayerBit(GroundLayer));
        return root;
    });
}

class PlayerFixture : public ::testing::Test {
protected:
    engine::Scene scene;
    engine::HeadlessPlatform platform{scene};
    PlayerWallet& wallet = scene.CreateObject("Wallet").AddComponent<PlayerWallet>();
    Screens screens = BuildScreens(scene, {&wallet});
    TouchHandler& touch = screens.touchSurface->GetGameObject().AddComponent<TouchHandler>();
    BoostSpeedEffect& boost = scene.CreateObject("Boost").AddComponent<BoostSpeedEffect>();
    Player* player = nullptr;
    int died = 0;

    PlayerFixture() {
        // The road: 8 wide, from z = 0 to z = 400, its top at y = 0.
        engine::GameObject& ground = scene.CreateObject("Ground");
        ground.SetLayer(GroundLayer);
        ground.GetTransform().SetPosition({0, -0.5f, 200});
        ground.AddComponent<engine::BoxCollider>().SetSize({8, 1, 400});
        boost.GetGameObject().SetActive(false);
    }

    Player& Spawn(engine::vec3 start = {0, 0, 0}) {
        player = scene.Instantiate(PlayerTemplate(start)).GetComponent<Player>();
        player->Initialize(touch, boost, *screens.moneyEffect, wallet);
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
