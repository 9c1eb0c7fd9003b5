#pragma once
// One good: a name and a price, on an object with a rigid body and a collider. Held goods
// (trigger + kinematic) move only with their parent and tweens; loose goods lie under physics.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class Rigidbody;
class Collider;
}  // namespace engine

class Item : public engine::Component {
public:
    const std::string& Name() const { return _name; }
    int Price() const { return _price; }

    /// Sets name and price; the good becomes held.
    void Initialize(std::string name, int price);
    /// Held: the collider becomes a trigger, then the body kinematic.
    void DisablePhysics();
    /// Loose: the collider becomes solid, then the body dynamic.
    void EnablePhysics();
    /// Adds `force` to the body as an impulse.
    void Explosion(const engine::vec3& force);
    /// Takes this component off duty; the object and its other components stay.
    void Remove();
    /// Re-parents, keeping world position, rotation and scale; nullptr detaches to the root.
    void SetParent(engine::Transform* parent);

    /// The jump that carries this good to its holder. A new jump replaces a running one, so a
    /// good taken over in mid-air follows only its latest holder.
    void BeginJump(engine::TweenHandle jump);
    bool IsJumping() const { return _jump.IsActive(); }
    /// Stops a running jump where it is; its landing is never reported.
    void CancelJump();

    bool IsHeld() const { return _held; }
    engine::Rigidbody* GetRigidbody() const { return _rigidbody; }
    engine::Collider* GetCollider() const { return _collider; }

    void Awake() override;

private:
    void RequirePhysics() const;

    std::string _name;
    int _price = 0;
    engine::Rigidbody* _rigidbody = nullptr;
    engine::Collider* _collider = nullptr;
    engine::TweenHandle _jump;
    bool _held = false;
};
