#pragma once
// Colliders: box, sphere and capsule shapes, solid or trigger. A trigger tells the components of
// its own object (and of the object that entered) when another collider starts or stops touching
// it.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);
    /// Offset of the shape in the object's local space.
    const vec3& Center() const { return _center; }
    void SetCenter(const vec3& c);
    /// The rigid body this collider belongs to (on its object or an ancestor), if any.
    Rigidbody* AttachedRigidbody() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    struct Impl;
    Impl* GetImpl() const { return _impl.get(); }

protected:
    void ShapeChanged();

private:
    bool _isTrigger = false;
    vec3 _center{0, 0, 0};
    std::unique_ptr<Impl> _impl;
};

class BoxCollider : public Collider {
public:
    const vec3& Size() const { return _size; }
    void SetSize(const vec3& size);  // each > 0

private:
    vec3 _size{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    float Radius() const { return _radius; }
    void SetRadius(float r);

private:
    float _radius = 0.5f;
};

/// A capsule along the object's local y axis; height includes both caps.
class CapsuleCollider : public Collider {
public:
    float Radius() const { return _radius; }
    void SetRadius(float r);
    float Height() const { return _height; }
    void SetHeight(float h);

private:
    float _radius = 0.5f;
    float _height = 2.0f;
};

}  // namespace engine
