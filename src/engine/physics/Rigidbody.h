#pragma once
// A rigid body on a game object: kinematic bodies follow their transform and push dynamic ones;
// dynamic bodies move under forces and gravity and write their pose back to the transform.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    bool IsKinematic() const { return _kinematic; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    float Mass() const { return _mass; }
    void SetMass(float mass);  // > 0, else std::out_of_range
    /// Air drag per second: a dynamic body's own velocity shrinks by drag x velocity x dt each
    /// step (a rider's velocity relative to its carrier). >= 0, else std::out_of_range.
    float Drag() const { return _drag; }
    void SetDrag(float drag);

    vec3 Velocity() const;
    void SetVelocity(const vec3& v);
    /// Radians per second about each world axis.
    vec3 AngularVelocity() const;
    void SetAngularVelocity(const vec3& w);
    /// An instant change of momentum (velocity changes by impulse / mass); wakes the body.
    void AddImpulse(const vec3& impulse);
    /// Continuous force for this step (mass-scaled acceleration).
    void AddForce(const vec3& force);
    /// A dynamic body at rest long enough is put to sleep until something touches or wakes it.
    bool IsSleeping() const;
    void WakeUp();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Implementation detail of the physics layer.
    struct Impl;
    Impl* GetImpl() const { return _impl.get(); }

private:
    bool _kinematic = false;
    bool _useGravity = true;
    float _mass = 1.0f;
    float _drag = 0.0f;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
