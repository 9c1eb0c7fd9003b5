/*
 * Stores collider settings and passes their physics consequences to the world's registry. A shape
 * setter ends in ShapeChanged, which marks the shape dirty and queues the collider, while the
 * trigger setter queues a rebind. A null world pointer in the Impl means the collider is not
 * registered: changes are then only stored, and OnEnable registers it.
 */
#include "engine/physics/Collider.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {
bool Positive(float v) {
    // NaN already fails the comparison; isfinite is there to reject positive infinity.
    return v > 0 && std::isfinite(v);
}
}  // namespace

void BoxCollider::SetSize(const vec3& size) {
    // All axes are checked before the assignment, so a throw leaves the old size in place.
    if (!Positive(size.x) || !Positive(size.y) || !Positive(size.z))
        throw std::out_of_range("box collider size must be > 0 on every axis");
    _size = size;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    if (!Positive(r)) throw std::out_of_range("sphere collider radius must be > 0");
    _radius = r;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    if (!Positive(r)) throw std::out_of_range("capsule collider radius must be > 0");
    _radius = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    if (!Positive(h)) throw std::out_of_range("capsule collider height must be > 0");
    _height = h;
    ShapeChanged();
}

// --- Collider ----------------------------------------------------------------------------------
Collider::Collider() : _impl(std::make_unique<Impl>()) {
    _impl->owner = this;
}

Collider::~Collider() {
    // The registry holds raw Impl pointers, so a collider still registered must leave before _impl
    // is freed.
    if (_impl->world) _impl->world->registry.RemoveCollider(*_impl, false);
}

void Collider::SetTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    if (_impl->world) _impl->world->registry.QueueRebind(*_impl);
}

void Collider::SetCenter(const vec3& c) {
    _center = c;
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    // With no body bound, the answer comes from a search instead.
    if (_impl->body) return _impl->body->owner;
    Rigidbody::Impl* b = BodyRegistry::FindBody(*this);
    return b ? b->owner : nullptr;
}

void Collider::ShapeChanged() {
    _impl->shapeDirty = true;
    if (_impl->world) _impl->world->registry.Queue(*_impl);
}

void Collider::Awake() {}

void Collider::OnEnable() {
    if (!_impl->world)
        GetScene().GetOrAddSystem<PhysicsWorld>().GetImpl().registry.AddCollider(*_impl);
}

void Collider::OnDisable() {
    if (_impl->world) _impl->world->registry.RemoveCollider(*_impl, true);
}

void Collider::OnDestroy() {
    OnDisable();
}

}  // namespace engine
