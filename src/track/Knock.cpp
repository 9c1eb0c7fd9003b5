/*
 * Plays a jolt as two parallel tweens, rotation and position, that go out from a saved rest pose
 * and return to it, each leg taking half the duration.
 */
#include "track/Knock.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void Knock::Settle() {
    _rotate.Kill();
    _move.Kill();
    if (!_hasRest) return;
    GetTransform().SetLocalPosition(_restPosition);
    GetTransform().SetLocalRotation(_restRotation);
}

void Knock::Jolt(engine::vec3 tilt, float lift, float duration) {
    engine::Transform& t = GetTransform();
    if (IsJolting()) {
        // Keeps the saved rest pose; reading the transform here would store a half-tilted pose as
        // rest.
        Settle();
    } else {
        _restPosition = t.LocalPosition();
        _restRotation = t.LocalRotation();
        _hasRest = true;
    }
    float half = duration * 0.5f;
    _rotate = engine::tween::LocalRotate(t, _restRotation * engine::EulerToQuat(tilt), half)
                  .SetLoops(2, engine::LoopType::Yoyo);
    _move = engine::tween::LocalMove(t, _restPosition + engine::vec3(0, lift, 0), half)
                .SetLoops(2, engine::LoopType::Yoyo);
}

void Knock::OnDisable() {
    Settle();
}
