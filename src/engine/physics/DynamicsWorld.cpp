/*
 * Caches the dynamic bodies in a list and runs the bounding box and island passes over it. Adding
 * or removing a body, or removing any collision object, marks the list dirty, and Dynamic()
 * rebuilds it on next use. The island pass uses positions in this list as union-find indices.
 */
#include "engine/physics/DynamicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>

namespace engine {

void DynamicsWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    Added(body);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    Added(body);
}

void DynamicsWorld::Added(btRigidBody* body) {
    _dynamicDirty = true;
    if (!body->isKinematicObject()) return;
    const int last = m_nonStaticRigidBodies.size() - 1;
    // Bullet appends every non-static body that has a shape, kinematic ones included, so only the
    // last entry can be this body.
    if (last >= 0 && m_nonStaticRigidBodies[last] == body) m_nonStaticRigidBodies.pop_back();
    body->setIslandTag(-1);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    _dynamicDirty = true;
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
    // Whatever goes, the last object takes its place in the world's order.
    btDiscreteDynamicsWorld::removeCollisionObject(object);
    // Removing even a static object can reorder dynamic bodies: from S, A, B, taking out S leaves
    // B, A.
    _dynamicDirty = true;
}

const std::vector<btRigidBody*>& DynamicsWorld::Dynamic() {
    if (!_dynamicDirty) return _dynamic;
    _dynamic.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        _dynamic.push_back(m_nonStaticRigidBodies[i]);
    // Bullet's non-static list also fills gaps with its last entry, so its order can drift from
    // the world's.
    std::sort(_dynamic.begin(), _dynamic.end(), [](const btRigidBody* a, const btRigidBody* b) {
        return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    _dynamicDirty = false;
    return _dynamic;
}

void DynamicsWorld::updateAabbs() {
    if (m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    for (btRigidBody* body : Dynamic())
        if (body->isActive()) updateSingleAabb(body);
}

void DynamicsWorld::updateActivationState(btScalar dt) {
    if (activationHook) activationHook(true);
    btDiscreteDynamicsWorld::updateActivationState(dt);
    if (activationHook) activationHook(false);
}

void DynamicsWorld::calculateSimulationIslands() {
    btSimulationIslandManager& islands = *getSimulationIslandManager();
    const std::vector<btRigidBody*>& bodies = Dynamic();
    const int n = static_cast<int>(bodies.size());
    for (int i = 0; i < n; ++i) {
        // findUnions joins bodies by tag, so tags must be valid indices before it runs.
        bodies[i]->setIslandTag(i);
        bodies[i]->setCompanionId(-1);
        bodies[i]->setHitFraction(1);
    }
    islands.initUnionFind(n);
    islands.findUnions(getDispatcher(), this);
    // Bodies joined by a predictive contact or a constraint share an island too.
    auto unite = [&](const btCollisionObject* a, const btCollisionObject* b) {
        // Static and kinematic objects have no union-find element to join.
        if (a && b && !a->isStaticOrKinematicObject() && !b->isStaticOrKinematicObject())
            islands.getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
    };
    for (int i = 0; i < m_predictiveManifolds.size(); ++i)
        unite(m_predictiveManifolds[i]->getBody0(), m_predictiveManifolds[i]->getBody1());
    for (int i = 0; i < m_constraints.size(); ++i)
        if (m_constraints[i]->isEnabled())
            unite(&m_constraints[i]->getRigidBodyA(), &m_constraints[i]->getRigidBodyB());
    for (int i = 0; i < n; ++i) {
        bodies[i]->setIslandTag(islands.getUnionFind().find(i));
        // Bullet's island builder reads this size field as an index into the world's object array:
        // a body at position 1 here but 7 in the world stores 7. Later find calls follow parent
        // ids, not sizes, so overwriting it inside the loop does not disturb them.
        islands.getUnionFind().getElement(i).m_sz = bodies[i]->getWorldArrayIndex();
        bodies[i]->setCompanionId(-1);
    }
}

}  // namespace engine
