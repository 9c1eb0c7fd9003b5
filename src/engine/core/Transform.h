#pragma once
// Placement of a game object: local position, rotation and scale under an optional parent.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

/// Something told each time a transform's world matrix may have changed, or its object's layer
/// (see Transform::AddWatch).
class TransformWatch {
public:
    /// Called from inside the change (a setter, a re-parent or a parent's move): note it, read
    /// nothing.
    virtual void OnTransformChanged() = 0;
    /// Called when the object's layer changed (GameObject::SetLayer).
    virtual void OnLayerChanged() {}

protected:
    ~TransformWatch() = default;

private:
    friend class Transform;
    TransformWatch* _nextWatch = nullptr;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    GameObject& GetGameObject() const { return *_owner; }

    vec3 Position() const;
    void SetPosition(const vec3& p);
    quat Rotation() const;
    void SetRotation(const quat& q);
    vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
    void SetEulerAngles(const vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

    const vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const vec3& p);
    const quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const quat& q);
    vec3 LocalEulerAngles() const { return QuatToEuler(_localRotation); }
    void SetLocalEulerAngles(const vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }
    const vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const vec3& s);
    /// World scale, ignoring any skew from rotated non-uniform parents.
    vec3 LossyScale() const;

    vec3 Forward() const { return Rotation() * vec3(0, 0, 1); }
    vec3 Right() const { return Rotation() * vec3(1, 0, 0); }
    vec3 Up() const { return Rotation() * vec3(0, 1, 0); }

    /// Moves by `delta`, along the object's own axes (Self) or the world's.
    void Translate(const vec3& delta, Space space = Space::Self);
    void Rotate(const vec3& eulerDegrees, Space space = Space::Self);

    Transform* Parent() const { return _parent; }
    /// Re-parents; with worldPositionStays the world placement is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return _children.size(); }
    Transform& GetChild(std::size_t i) const { return *_children.at(i); }
    const std::vector<Transform*>& Children() const { return _children; }
    bool IsChildOf(const Transform& other) const;
    Transform& Root();

    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    vec3 TransformPoint(const vec3& p) const;
    vec3 InverseTransformPoint(const vec3& p) const;
    vec3 TransformDirection(const vec3& d) const { return Rotation() * d; }

    /// Counts changes to this transform's own local values; lets systems notice outside moves.
    std::uint64_t Version() const { return _version; }
    /// Changes whenever LocalToWorldMatrix may have changed (this transform or a parent moved,
    /// or it was re-parented). Read it after LocalToWorldMatrix: while the two are unchanged the
    /// matrix read is still the world matrix, so a watcher can skip what did not move.
    std::uint64_t WorldVersion() const { return _worldVersion; }
    /// Tells `w` whenever WorldVersion moves on, so a system can keep a list of what moved instead
    /// of looking at everything it holds. `w` is told nothing more once removed; remove it before
    /// it or this transform goes away.
    void AddWatch(TransformWatch& w);
    void RemoveWatch(TransformWatch& w);
    /// Tells the watches that the object's layer changed.
    void TellLayerChanged();

private:
    void MarkDirty();

    GameObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    vec3 _localPosition{0, 0, 0};
    quat _localRotation{1, 0, 0, 0};
    vec3 _localScale{1, 1, 1};
    mutable glm::mat4 _world{1.0f};
    mutable bool _worldDirty = true;
    std::uint64_t _version = 0;
    std::uint64_t _worldVersion = 0;
    TransformWatch* _watches = nullptr;
};

}  // namespace engine
