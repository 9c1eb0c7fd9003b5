/*
 * Places its object at the player's position plus an offset in LateUpdate, once Start or
 * Initialize has set the player. MoveToTarget works alongside as a routine: it changes the offset
 * that LateUpdate adds, and turns the object directly.
 */
#include "player/CameraMovement.h"

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "player/Player.h"

void CameraMovement::Initialize(Player& target) {
    _target.Reset(&target);
    _isFollow = true;
}

void CameraMovement::Start() {
    _target.Reset(GetScene().FindFirstObjectOfType<Player>());
    _isFollow = true;
}

void CameraMovement::LateUpdate() {
    if (!_isFollow) return;
    if (Player* target = _target.Get())
        GetTransform().SetPosition(target->GetTransform().Position() + _offset);
}

engine::Routine CameraMovement::MoveToTarget(engine::Transform& target, float time) {
    // Held as a reference because the target may be destroyed between frames; the routine then
    // ends.
    engine::ObjectRef<engine::GameObject> targetObject(&target.GetGameObject());
    const float t = engine::Clamp01(time);
    for (;;) {
        engine::GameObject* object = targetObject.Get();
        if (!object) co_return;
        const engine::Transform& goal = object->GetTransform();
        // Covers a share of what remains per frame, not per second: with 0.1, 90% is left after
        // one frame and 81% after two.
        _offset = _offset + (goal.LocalPosition() - _offset) * t;
        const engine::quat from = GetTransform().Rotation();
        engine::quat to = goal.Rotation();
        if (glm::dot(from, to) < 0) to = -to;  // the short way
        GetTransform().SetRotation(glm::normalize(from * (1 - t) + to * t));
        if (glm::distance(_offset, goal.LocalPosition()) < 0.001f) co_return;
        co_await engine::NextFrame();
    }
}
