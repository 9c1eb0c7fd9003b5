#include "content/PlayerTemplate.h"

#include "cargo/ShopingCart.h"
#include "cargo/ShoppingCartDisplay.h"
#include "content/Layers.h"
#include "content/models/Models.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "player/Player.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerAudio.h"
#include "player/PlayerMovement.h"
#include "player/PlayerPriceDisplay.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::vec3;

// The cargo value over the character, and how far right of it the cart's pop-up begins (past
// the value's own "$999"); the pop-up's label is 2.4 wide and reads from its left edge.
const vec3 PriceLabelAt(0, 3.2f, 0.6f);
constexpr float PopUpBeside = 1.25f;

// A box on the player's layer that is not made a trigger, so goods bump into it instead of passing
// through.
GameObject& SolidBox(Scene& scene, const std::string& name, Transform& parent, vec3 position,
                     vec3 size) {
    GameObject& o = scene.CreateObject(name, &parent);
    o.SetLayer(LayerPlayer);
    o.GetTransform().SetLocalPosition(position);
    o.AddComponent<engine::BoxCollider>().SetSize(size);
    return o;
}

ShopingCart& BuildCart(Scene& scene, Transform& player) {
    GameObject& cart = scene.CreateObject("Shoping cart", &player);
    cart.SetLayer(LayerPlayer);
    cart.GetTransform().SetLocalPosition(vec3(0, 0, CartForward));
    // The cart's own collider is the low bed the goods rest on; zones, obstacles, pickups and
    // boosters find the cart through it.
    auto& bed = cart.AddComponent<engine::BoxCollider>();
    bed.SetSize(vec3(2 * CartHalfWidth, 0.5f, 1.8f));
    bed.SetCenter(vec3(0, 0.35f, 0.2f));
    // The walls' colliders stand outside the model's rims and reach well above them: thick enough
    // that nothing moving inside the bed passes through in a step, and high enough that a heap of
    // goods above the rims cannot roll over them.
    const vec3 inner = (CartInsideMax + CartInsideMin) * 0.5f;
    const vec3 span = CartInsideMax - CartInsideMin;
    const float wallY = inner.y;
    const float sideX = CartInsideMax.x + CartWallThickness * 0.5f;
    const float endsWidth = span.x + 2.0f * CartWallThickness;
    const float sidesLength = span.z + 2.0f * CartWallThickness;
    SolidBox(scene, "Wall left", cart.GetTransform(), vec3(-sideX, wallY, inner.z),
             vec3(CartWallThickness, span.y, sidesLength));
    SolidBox(scene, "Wall right", cart.GetTransform(), vec3(sideX, wallY, inner.z),
             vec3(CartWallThickness, span.y, sidesLength));
    SolidBox(scene, "Wall back", cart.GetTransform(),
             vec3(0, wallY, CartInsideMin.z - CartWallThickness * 0.5f),
             vec3(endsWidth, span.y, CartWallThickness));
    SolidBox(scene, "Wall front", cart.GetTransform(),
             vec3(0, wallY, CartInsideMax.z + CartWallThickness * 0.5f),
             vec3(endsWidth, span.y, CartWallThickness));

    GameObject& body = models::Cart(scene, cart.GetTransform());
    GameObject& wreck = models::CartWreck(scene, cart.GetTransform());
    wreck.SetActive(false);

    // The pop-up pulses its own scale, so it sits at scale 1 above a label that turns canvas
    // units into world units. It stands beside the cargo value, at its height, and reads
    // "+$12" from its origin rightwards: what just came in, next to what the cart holds.
    GameObject& popUp = scene.CreateObject("Cash pop-up", &cart.GetTransform());
    popUp.GetTransform().SetLocalPosition(PriceLabelAt - vec3(0, 0, CartForward) +
                                          vec3(PopUpBeside + 1.2f, 0, 0));
    engine::Text& cash = engine::ui::CreateWorldLabel(scene, "Cash", popUp.GetTransform(), vec3(0),
                                                      {240, 90}, 0.01f);
    cash.SetFontSize(50);
    cash.SetAlignment(engine::TextAlignment::MiddleLeft);
    auto& signRect = engine::ui::CreateElement(scene, "Sign", cash.GetTransform());
    signRect.SetAnchor({0, 0.5f}).SetPivot({1, 0.5f}).SetSizeDelta({40, 90});
    auto& sign = signRect.GetGameObject().AddComponent<engine::Text>();
    sign.SetFontSize(50);
    sign.SetAlignment(engine::TextAlignment::MiddleRight);
    sign.SetOutline(engine::ui::WorldLabelOutline);
    auto& display = popUp.AddComponent<ShoppingCartDisplay>();
    display.SetCashHeader(&cash);
    display.SetSignHeader(&sign);
    popUp.SetActive(false);

    auto& shopingCart = cart.AddComponent<ShopingCart>();
    shopingCart.SetDisplay(&display);
    shopingCart.SetBodyCart(&body);
    shopingCart.SetCrashBodyCart(&wreck);
    shopingCart.SetKnockedOutLayer(LayerLostGoods);
    return shopingCart;
}

}  // namespace

engine::Template MakePlayerTemplate(const GameSettings& game, GameSoundsPtr sounds) {
    if (!sounds) sounds = std::make_shared<const GameSounds>();
    return engine::Template(
        "Player", [game, sounds](Scene& scene, Transform* parent) -> GameObject& {
            GameObject& player = scene.CreateObject("Player", parent);
            player.SetLayer(LayerPlayer);
            player.GetTransform().SetPosition(game.playerStart);
            auto& body = player.AddComponent<engine::Rigidbody>();
            body.SetKinematic(true);
            body.SetUseGravity(false);
            body.SetMass(game.playerMass);
            auto& capsule = player.AddComponent<engine::CapsuleCollider>();
            capsule.SetRadius(0.4f);
            capsule.SetHeight(1.8f);
            capsule.SetCenter(vec3(0, 0.9f, 0));

            auto& animator = player.AddComponent<engine::Animator>();
            for (const char* name :
                 {PlayerAnimator::Push, PlayerAnimator::Jump, PlayerAnimator::Falling,
                  PlayerAnimator::Grounded, PlayerAnimator::FlatImpact, PlayerAnimator::Sad})
                animator.DefineBool(name);
            animator.SetBool(PlayerAnimator::Grounded, true);
            player.AddComponent<PlayerAnimator>();
            auto& movement = player.AddComponent<PlayerMovement>();
            movement.SetForwardSpeed(game.forwardSpeed);
            movement.SetForwardSpeedBoost(game.forwardSpeedBoost);
            movement.SetHorizontalSpeed(game.horizontalSpeed);
            movement.SetEdgeInset(CartHalfWidth);

            auto& source = player.AddComponent<engine::AudioSource>();
            auto& audio = player.AddComponent<PlayerAudio>();
            audio.SetAudioSource(&source);
            audio.SetCollectedItemClip(sounds->collect);
            audio.SetCollectedMoneyClip(sounds->coin);
            audio.SetSoldClip(sounds->sold);
            audio.SetLostClip(sounds->lost);
            audio.SetBoostClip(sounds->boost);
            audio.SetHitClip(sounds->hit);
            audio.SetHandedItemClip(sounds->handed);
            audio.SetGivenAwayClip(sounds->givenAway);
            audio.SetRampClip(sounds->ramp);
            auto& character = player.AddComponent<Player>();

            models::CharacterModel look = models::Character(scene, player.GetTransform());
            GameObject& check = scene.CreateObject("Ground check", &player.GetTransform());

            engine::Text& price = engine::ui::CreateWorldLabel(
                scene, "Price", player.GetTransform(), PriceLabelAt, {240, 90}, 0.01f);
            price.SetFontSize(56);
            auto& priceDisplay = price.GetGameObject().AddComponent<PlayerPriceDisplay>();
            priceDisplay.SetPriceHeader(&price);

            ShopingCart& cart = BuildCart(scene, player.GetTransform());
            character.SetShopingCart(&cart);
            character.SetPriceDisplay(&priceDisplay);
            character.SetAudio(&audio);
            character.SetBody(&look.root->GetTransform());
            character.SetGroundCheck(&check.GetTransform());
            character.SetGround(engine::LayerBit(LayerGround));
            return player;
        });
}

}  // namespace content
