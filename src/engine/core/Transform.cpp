/*
 * Places a game object by its own position, rotation and scale under an optional parent, and works
 * out the world matrix only when it is asked for. Each local setter stores its value, counts it in
 * _version and calls MarkDirty, which tells the watches and passes the change down to the
 * children. World setters turn their argument into the parent's space and end in the same local
 * setters. Parent and child hold plain pointers to each other, so SetParent and the destructor
 * must keep both sides in agreement.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <stdexcept>

#include "engine/core/GameObject.h"

namespace engine {

Transform::~Transform() {
    for (Transform* c : _children) c->_parent = nullptr;
    if (_parent) {
        auto& s = _parent->_children;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
}

void Transform::MarkDirty() {
    if (_worldDirty) return;  // descendants of a dirty transform are dirty already
    _worldDirty = true;
    // A clean transform has clean parents, so any later move of it or of a parent comes through
    // here: the count changes with every world matrix that differs from one read before.
    ++_worldVersion;
    // A watch is told once when the transform goes from clean to dirty: further moves stop at the
    // test above until somebody reads the matrix. A callback must not remove its own watch, since
    // RemoveWatch clears the link this loop follows next.
    for (TransformWatch* w = _watches; w; w = w->_nextWatch) w->OnTransformChanged();
    for (Transform* c : _children) c->MarkDirty();
}

const glm::mat4& Transform::LocalToWorldMatrix() const {
    if (_worldDirty) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) *
                          glm::mat4_cast(_localRotation) * glm::scale(glm::mat4(1.0f), _localScale);
        // Reading the parent's matrix cleans the whole chain above first. That keeps a clean
        // transform from hanging below a dirty one, which the early return in MarkDirty relies on.
        _world = _parent ? _parent->LocalToWorldMatrix() * local : local;
        _worldDirty = false;
    }
    return _world;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

vec3 Transform::Position() const {
    return vec3(LocalToWorldMatrix()[3]);
}

void Transform::SetPosition(const vec3& p) {
    // Under an unrotated parent at x = 10 with scale 2, a world x of 14 becomes a local x of 2.
    // The parent's matrix must be invertible, so no scale in it may be zero.
    SetLocalPosition(_parent ? vec3(_parent->WorldToLocalMatrix() * vec4(p, 1)) : p);
}

quat Transform::Rotation() const {
    return _parent ? glm::normalize(_parent->Rotation() * _localRotation) : _localRotation;
}

void Transform::SetRotation(const quat& q) {
    SetLocalRotation(_parent ? glm::normalize(glm::inverse(_parent->Rotation()) * q) : q);
}

void Transform::SetLocalPosition(const vec3& p) {
    _localPosition = p;
    ++_version;
    MarkDirty();
}

void Transform::SetLocalRotation(const quat& q) {
    _localRotation = glm::normalize(q);
    ++_version;
    MarkDirty();
}

void Transform::SetLocalScale(const vec3& s) {
    _localScale = s;
    ++_version;
    MarkDirty();
}

vec3 Transform::LossyScale() const {
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

void Transform::Translate(const vec3& delta, Space space) {
    const vec3 worldDelta = space == Space::Self ? Rotation() * delta : delta;
    SetPosition(Position() + worldDelta);
}

void Transform::Rotate(const vec3& eulerDegrees, Space space) {
    const quat r = EulerToQuat(eulerDegrees);
    if (space == Space::Self)
        SetLocalRotation(_localRotation * r);
    else
        SetRotation(r * Rotation());
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &other) return true;
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // IsChildOf starts at the transform itself, so this also refuses a transform as its own
    // parent.
    if (parent && parent->IsChildOf(*this))
        throw std::invalid_argument("SetParent would make a transform its own ancestor");
    const vec3 worldPos = Position();
    const quat worldRot = Rotation();
    const vec3 worldScale = LossyScale();
    if (_parent) {
        auto& s = _parent->_children;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    _worldDirty = false;
    MarkDirty();
    if (worldPositionStays) {
        const vec3 parentScale = _parent ? _parent->LossyScale() : vec3(1);
        // A world scale of 3 under a parent of scale 2 is stored as 1.5.
        _localScale = worldScale / parentScale;
        SetRotation(worldRot);
        SetPosition(worldPos);
    }
    ++_version;
    _owner->OnParentChanged();
}

void Transform::AddWatch(TransformWatch& w) {
    // The link lives in the watch itself, so one watch can be on only one transform at a time.
    w._nextWatch = _watches;
    _watches = &w;
}

void Transform::TellLayerChanged() {
    for (TransformWatch* w = _watches; w; w = w->_nextWatch) w->OnLayerChanged();
}

void Transform::RemoveWatch(TransformWatch& w) {
    for (TransformWatch** p = &_watches; *p; p = &(*p)->_nextWatch)
        if (*p == &w) {
            *p = w._nextWatch;
            w._nextWatch = nullptr;
            return;
        }
}

vec3 Transform::TransformPoint(const vec3& p) const {
    return vec3(LocalToWorldMatrix() * vec4(p, 1));
}

vec3 Transform::InverseTransformPoint(const vec3& p) const {
    return vec3(WorldToLocalMatrix() * vec4(p, 1));
}

}  // namespace engine
