#pragma once
// The look of a hit, and nothing more: a jolt of a visual object (tilt and hop, then back at
// rest), so the cart's model jumps while its physics body and colliders stay where they are.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class Knock : public engine::Component {
public:
    /// Tilts the object by `tilt` (local Euler degrees) and lifts it by `lift`, then settles it
    /// back where it rests; a new jolt during one starts from rest.
    void Jolt(engine::vec3 tilt, float lift, float duration = 0.28f);
    bool IsJolting() const { return _rotate.IsActive() || _move.IsActive(); }

    void OnDisable() override;

private:
    void Settle();

    bool _hasRest = false;
    engine::vec3 _restPosition{0};
    engine::quat _restRotation{1, 0, 0, 0};
    engine::TweenHandle _rotate, _move;
};
