#pragma once
// Procedural animation of a character model: reads the bool parameters of the nearest animator
// above it ("IsPush", "IsJumping", "IsFalling", "IsGrounded", "IsFlatImpact", "IsSad",
// "IsCarrying") and turns the limbs towards the matching pose, blending over a short time; the
// walk cycle runs at the animator's playback speed.

#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
}

namespace content::models {

class CharacterPose : public engine::Component {
public:
    enum class Pose { Idle, Push, Jump, Fall, FlatImpact, Sad, Carry };

    /// The limbs' pivots (children of this object), set by the model builder.
    struct Limbs {
        engine::Transform* hips = nullptr;
        engine::Transform* head = nullptr;
        engine::Transform* armLeft = nullptr;
        engine::Transform* armRight = nullptr;
        engine::Transform* legLeft = nullptr;
        engine::Transform* legRight = nullptr;
    };
    void SetLimbs(const Limbs& limbs) { _limbs = limbs; }

    /// Seconds a change of pose takes to settle (about 95%).
    static constexpr float BlendTime = 0.2f;

    /// The pose the animator's parameters ask for now.
    Pose Target() const;
    Pose Current() const { return _current; }
    /// Snaps to the target pose at once (after a template is built).
    void Snap();

    void Start() override;
    void LateUpdate() override;

private:
    struct Angles {
        engine::vec3 hips{0}, head{0}, armLeft{0}, armRight{0}, legLeft{0}, legRight{0};
        float lift = 0;  // hips raised (or lowered) from their rest height
    };
    Angles PoseAngles(Pose pose, float cycle) const;
    void Apply(const Angles& a);

    engine::Animator* FindAnimator() const;

    Limbs _limbs;
    engine::ObjectRef<engine::Animator> _animator;
    Pose _current = Pose::Idle;
    Angles _now;
    float _hipsRest = 0;
    bool _started = false;
};

}  // namespace content::models
