#include "engine/physics/Collider.h"

#include <cmath>
#include <stdexcept>

namespace engine {

namespace {
bool Positive(float v) {
    return v > 0 && std::isfinite(v);
}
}  // namespace

void BoxCollider::SetSize(const vec3& size) {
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

}  // namespace engine
