#include "track/Obstacle.h"

#include "cargo/ShopingCart.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "player/PlayerAudio.h"
#include "track/Knock.h"

void Obstacle::OnTriggerEnter(engine::Collider& other) {
    if (isCollision) return;
    ShopingCart* cart = other.GetGameObject().GetComponent<ShopingCart>();
    if (!cart) return;
    isCollision = true;  // spent even if the hit itself fails
    ShowHit(*cart);
    // The clank comes from the character's own sounds, on the cart's way up to it.
    for (engine::Transform* t = &cart->GetTransform(); t; t = t->Parent())
        if (auto* audio = t->GetGameObject().GetComponent<PlayerAudio>()) {
            audio->PlayHitClip();
            break;
        }
    cart->TakeDamage(_damage);
}

void Obstacle::ShowHit(ShopingCart& cart) {
    engine::Transform& at = GetTransform();
    float side = cart.GetTransform().Position().x < at.Position().x ? 1.0f : -1.0f;
    if (_look) {
        // Knocked ahead of the cart and over onto its face, away from the side it was hit on.
        engine::vec3 to = _look->LocalPosition() + engine::vec3(side * 1.2f, 0, 4.5f);
        engine::tween::LocalJump(*_look, to, 1.4f, 1, 0.55f);
        engine::tween::LocalRotate(*_look, engine::EulerToQuat(engine::vec3(85, side * 25, 0)),
                                   0.5f);
    }
    if (engine::GameObject* look = cart.BodyCart()) {
        Knock* knock = look->GetComponent<Knock>();
        if (!knock) knock = &look->AddComponent<Knock>();
        knock->Jolt(engine::vec3(-9, 0, side * 6), 0.12f);
    }
    if (auto* cameras = GetScene().GetSystem<engine::Registry<engine::Camera>>())
        if (engine::Camera* camera = cameras->FirstActive()) camera->Shake(0.22f, 0.3f);
}
