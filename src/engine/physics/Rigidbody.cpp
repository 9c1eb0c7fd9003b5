/*
 * Setters check and store the component's own fields, and pass dynamic motion on to the Bullet
 * body in _impl. Enabling registers the body with the scene's physics world, and disabling or
 * destruction takes it out; a null _impl->world marks a body that belongs to none, which then
 * works with DefaultGravity. A kinematic body reports velocities kept beside the Bullet body and
 * ignores requests to push or wake it.
 */
#include "engine/physics/Rigidbody.h"

#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// --- Rigidbody ---------------------------------------------------------------------------------
Rigidbody::Rigidbody() : _impl(std::make_unique<Impl>()) {
    _impl->owner = this;
    ApplyMotion(*this, *_impl, DefaultGravity);
}

Rigidbody::~Rigidbody() {
    if (_impl->world) _impl->world->registry.RemoveBody(*_impl);
}

namespace {
vec3 GravityFor(const Rigidbody::Impl& b) {
    return b.world ? b.world->gravity : DefaultGravity;
}
}  // namespace

void Rigidbody::SetKinematic(bool kinematic) {
    if (_kinematic == kinematic) return;
    _kinematic = kinematic;
    if (_impl->world)
        _impl->world->registry.SwitchMotion(*_impl);
    else
        ApplyMotion(*this, *_impl, DefaultGravity);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    ApplyMotion(*this, *_impl, GravityFor(*_impl));
}

void Rigidbody::SetDrag(float drag) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too; infinity passes it and needs the second test.
    if (!(drag >= 0) || !std::isfinite(drag))
        throw std::out_of_range("rigid body drag must be a finite number >= 0");
    _drag = drag;
}

void Rigidbody::SetMass(float mass) {
    if (!(mass > 0) || !std::isfinite(mass))
        throw std::out_of_range("rigid body mass must be a finite number > 0");
    _mass = mass;
    ApplyMotion(*this, *_impl, GravityFor(*_impl));
}

vec3 Rigidbody::Velocity() const {
    return FromBt(_kinematic ? _impl->kinematicLinear : _impl->body->getLinearVelocity());
}

void Rigidbody::SetVelocity(const vec3& v) {
    if (_kinematic) return;
    _impl->body->setLinearVelocity(ToBt(v));
    // Setting a velocity does not wake a body in Bullet, and a sleeping one would stay where it
    // is.
    _impl->body->activate(true);
}

vec3 Rigidbody::AngularVelocity() const {
    return FromBt(_kinematic ? _impl->kinematicAngular : _impl->body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const vec3& w) {
    if (_kinematic) return;
    _impl->body->setAngularVelocity(ToBt(w));
    _impl->body->activate(true);
}

void Rigidbody::AddImpulse(const vec3& impulse) {
    if (_kinematic) return;
    _impl->body->activate(true);
    _impl->body->applyCentralImpulse(ToBt(impulse));
}

void Rigidbody::AddForce(const vec3& force) {
    if (_kinematic) return;
    _impl->body->activate(true);
    _impl->body->applyCentralForce(ToBt(force));
}

bool Rigidbody::IsSleeping() const {
    return !_kinematic && _impl->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (!_kinematic) _impl->body->activate(true);
}

void Rigidbody::Awake() {}

void Rigidbody::OnEnable() {
    // The first body enabled in a scene also creates its physics world; a body that already has
    // one is not added twice.
    if (!_impl->world) GetScene().GetOrAddSystem<PhysicsWorld>().GetImpl().registry.AddBody(*_impl);
}

void Rigidbody::OnDisable() {
    if (_impl->world) _impl->world->registry.RemoveBody(*_impl);
}

void Rigidbody::OnDestroy() {
    OnDisable();
}

}  // namespace engine
