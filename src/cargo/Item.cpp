/*
 * Switches a good between held, with a trigger collider and a kinematic body, and loose, with a
 * solid collider and a simulated body. Initialize leaves it held. It also keeps the handle of its
 * current jump, so a holder can replace or cancel it.
 */
#include "cargo/Item.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

void Item::Awake() {
    _rigidbody = GetComponent<engine::Rigidbody>();
    _collider = GetComponent<engine::Collider>();
    RequirePhysics();
}

void Item::RequirePhysics() const {
    if (!_rigidbody || !_collider)
        throw std::invalid_argument("good '" + GetGameObject().Name() +
                                    "' needs a rigid body and a collider on its own object");
}

void Item::Initialize(std::string name, int price) {
    _name = std::move(name);
    _price = price;
    DisablePhysics();
}

void Item::DisablePhysics() {
    RequirePhysics();
    _collider->SetTrigger(true);
    _rigidbody->SetKinematic(true);
    _held = true;
}

void Item::EnablePhysics() {
    RequirePhysics();
    _collider->SetTrigger(false);
    _rigidbody->SetKinematic(false);
    _held = false;
}

void Item::Explosion(const engine::vec3& force) {
    RequirePhysics();
    _rigidbody->AddImpulse(force);
}

void Item::Remove() {
    // Only disables this component; the object and its physics stay as they are.
    SetEnabled(false);
}

void Item::SetParent(engine::Transform* parent) {
    GetTransform().SetParent(parent, true);
}

void Item::BeginJump(engine::TweenHandle jump) {
    // The old jump is killed before its handle is overwritten, or two tweens would move the good
    // at once.
    if (_jump.IsActive()) _jump.Kill();
    _jump = std::move(jump);
}

void Item::CancelJump() {
    if (_jump.IsActive()) _jump.Kill();
    _jump = {};
}
