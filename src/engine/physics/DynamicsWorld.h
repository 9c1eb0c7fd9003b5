#pragma once
// Bullet's dynamics world as the physics layer steps it: its per-step passes visit only the
// dynamic bodies, so kinematic bodies and static objects (a level's scenery, goods held on
// stands, trigger zones) cost a step nothing while they stay in the broadphase for contacts and
// queries. Included by the physics layer only.

#include <btBulletDynamicsCommon.h>

#include <functional>
#include <vector>

namespace engine {

// Bullet's step visits the bodies it integrates (its non-static list) several times and every
// collision object a few more, though only dynamic bodies are ever awake here: kinematic bodies
// and static objects are kept asleep, never integrated, and take their poses from the transforms.
// So kinematic bodies are kept out of the non-static list, and the passes over every collision
// object (bounding boxes, simulation islands) go over the dynamic bodies only, in the world's
// order, which is the order Bullet's own passes meet them in.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    /// Called before (true) and after (false) Bullet decides who falls asleep.
    std::function<void(bool)> activationHook;

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void removeCollisionObject(btCollisionObject* object) override;
    /// Only awake objects' boxes change, and only dynamic bodies are ever awake.
    void updateAabbs() override;

protected:
    void updateActivationState(btScalar dt) override;
    // Kinematic bodies get their velocity from us and keep their start-of-step pose while Bullet
    // steps; Bullet's own version would read the end pose and leave carried bodies a step behind.
    void saveKinematicState(btScalar) override {}
    // Bullet's own, over the dynamic bodies: static and kinematic objects are in no island.
    void calculateSimulationIslands() override;

private:
    // A body just added: a kinematic one leaves the non-static list Bullet put it at the end of,
    // and belongs to no island (it may have had one while it was dynamic).
    void Added(btRigidBody* body);
    /// The dynamic bodies in the world's order of collision objects.
    const std::vector<btRigidBody*>& Dynamic();
    std::vector<btRigidBody*> _dynamic;
    bool _dynamicDirty = true;
};

}  // namespace engine
