#include "content/PlayerTemplate.h"

#include "cargo/ShopingCart.h"
#include "cargo/ShoppingCartDisplay.h"
#include "content/Layers.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerMovement.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshRenderer;
using engine::MeshShape;
using engine::Scene;
using engine::Transform;
using engine::vec3;

GameObject& Part(Scene& scene, const std::string& name, Transform& parent, vec3 position,
                 MeshShape shape, vec3 size, Color color) {
    GameObject& o = scene.CreateObject(name, &parent);
    o.GetTransform().SetLocalPosition(position);
    o.AddComponent<MeshRenderer>(shape, size, color);
    return o;
}

GameObject& SolidBox(Scene& scene, const std::string& name, Transform& parent, vec3 position,
                     vec3 size) {
    GameObject& o = scene.CreateObject(name, &parent);
    o.SetLayer(LayerPlayer);
    o.GetTransform().SetLocalPosition(position);
    o.AddComponent<engine::BoxCollider>().SetSize(size);
    return o;
}

void BuildCart(Scene& scene, Transform& player) {
    GameObject& cart = scene.CreateObject("Shoping cart", &player);
    cart.SetLayer(LayerPlayer);
    cart.GetTransform().SetLocalPosition(vec3(0, 0, CartForward));
    // The cart's own collider is the low bed the goods rest on; zones, obstacles, pickups and
    // boosters find the cart through it.
    auto& bed = cart.AddComponent<engine::BoxCollider>();
    bed.SetSize(vec3(1.5f, 0.5f, 1.8f));
    bed.SetCenter(vec3(0, 0.35f, 0.2f));
    SolidBox(scene, "Wall left", cart.GetTransform(), vec3(-0.8f, 1.0f, 0.2f),
             vec3(0.1f, 0.8f, 1.8f));
    SolidBox(scene, "Wall right", cart.GetTransform(), vec3(0.8f, 1.0f, 0.2f),
             vec3(0.1f, 0.8f, 1.8f));
    SolidBox(scene, "Wall back", cart.GetTransform(), vec3(0, 1.0f, -0.75f),
             vec3(1.6f, 0.8f, 0.1f));
    SolidBox(scene, "Wall front", cart.GetTransform(), vec3(0, 1.0f, 1.15f),
             vec3(1.6f, 0.8f, 0.1f));

    const Color metal{0.75f, 0.78f, 0.82f, 1};
    GameObject& body = scene.CreateObject("Body cart", &cart.GetTransform());
    Part(scene, "Basket", body.GetTransform(), vec3(0, 0.95f, 0.2f), MeshShape::Box,
         vec3(1.6f, 0.9f, 1.9f), Color(0.20f, 0.55f, 0.95f, 1));
    Part(scene, "Handle", body.GetTransform(), vec3(0, 1.35f, -0.95f), MeshShape::Cylinder,
         vec3(0.08f, 1.6f, 0.08f), metal)
        .GetTransform()
        .SetLocalEulerAngles(vec3(0, 0, 90));
    for (float x : {-0.65f, 0.65f})
        for (float z : {-0.5f, 0.9f})
            Part(scene, "Wheel", body.GetTransform(), vec3(x, 0.15f, z), MeshShape::Cylinder,
                 vec3(0.3f, 0.1f, 0.3f), Color(0.15f, 0.15f, 0.15f, 1))
                .GetTransform()
                .SetLocalEulerAngles(vec3(0, 0, 90));
    GameObject& wreck = scene.CreateObject("Crashed cart", &cart.GetTransform());
    Part(scene, "Bent basket", wreck.GetTransform(), vec3(0.1f, 0.45f, 0.2f), MeshShape::Box,
         vec3(1.7f, 0.5f, 1.7f), Color(0.20f, 0.40f, 0.70f, 1))
        .GetTransform()
        .SetLocalEulerAngles(vec3(12, 25, -18));
    wreck.SetActive(false);

    engine::Text& cash = engine::ui::CreateWorldLabel(scene, "Cash pop-up", cart.GetTransform(),
                                                      vec3(0, 2.6f, 0.2f), {240, 90}, 0.01f);
    cash.SetFontSize(64);
    auto& display = cash.GetGameObject().AddComponent<ShoppingCartDisplay>();
    display.SetCashHeader(&cash);
    cash.GetGameObject().SetActive(false);

    auto& shopingCart = cart.AddComponent<ShopingCart>();
    shopingCart.SetDisplay(&display);
    shopingCart.SetBodyCart(&body);
    shopingCart.SetCrashBodyCart(&wreck);
}

}  // namespace

engine::Template MakePlayerTemplate(const GameSettings& game) {
    return engine::Template("Player", [game](Scene& scene, Transform* parent) -> GameObject& {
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

        GameObject& look = scene.CreateObject("Body", &player.GetTransform());
        Part(scene, "Torso", look.GetTransform(), vec3(0, 1.0f, 0), MeshShape::Capsule,
             vec3(0.7f, 1.3f, 0.5f), Color(0.95f, 0.35f, 0.30f, 1));
        Part(scene, "Legs", look.GetTransform(), vec3(0, 0.35f, 0), MeshShape::Box,
             vec3(0.55f, 0.7f, 0.35f), Color(0.20f, 0.25f, 0.45f, 1));
        Part(scene, "Head", look.GetTransform(), vec3(0, 1.9f, 0), MeshShape::Sphere, vec3(0.5f),
             Color(0.96f, 0.80f, 0.66f, 1));
        scene.CreateObject("Ground check", &player.GetTransform());

        BuildCart(scene, player.GetTransform());
        return player;
    });
}

}  // namespace content
