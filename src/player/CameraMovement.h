#pragma once
// A plain follow camera: after every per-frame update it sits at the player's position plus an
// offset; MoveToTarget eases the offset and the rotation towards another transform.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

class Player;

class CameraMovement : public engine::Component {
public:
    // Authored setting: the camera's position relative to the target.
    void SetOffset(const engine::vec3& offset) { _offset = offset; }
    const engine::vec3& Offset() const { return _offset; }
    bool IsFollow() const { return _isFollow; }
    Player* Target() const { return _target.Get(); }

    void Initialize(Player& target);
    /// Each frame, from now: the offset moves `time` of the way to the target's local position
    /// and the rotation `time` of the way to the target's rotation, until the offset is within
    /// 0.001 of it.
    engine::Routine MoveToTarget(engine::Transform& target, float time);

    void Start() override;
    void LateUpdate() override;

private:
    engine::vec3 _offset{0, 0, 0};
    engine::ObjectRef<Player> _target;
    bool _isFollow = false;
};
