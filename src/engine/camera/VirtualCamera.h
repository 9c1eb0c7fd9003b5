#pragma once
// A virtual camera: a candidate view for the camera brain. The live one is the active camera
// with the highest priority. It may follow a target at an offset (with optional damping) and
// look at a target; otherwise its own transform is the view.

#include <cstdint>

#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/Life.h"

namespace engine {

class VirtualCamera : public Component {
public:
    int Priority() const { return _priority; }
    void SetPriority(int priority) { _priority = priority; }

    /// The transform followed; nullptr stops following. The next update jumps to the target.
    void SetFollow(Transform* target);
    Transform* Follow() const;
    void SetLookAt(Transform* target);
    Transform* LookAt() const;
    /// Where the camera sits relative to the followed target, in world axes.
    const vec3& FollowOffset() const { return _followOffset; }
    void SetFollowOffset(const vec3& offset) { _followOffset = offset; }
    /// Seconds the position takes to close about 63% of a gap to where it should be; 0 = none.
    float Damping() const { return _damping; }
    void SetDamping(float seconds) { _damping = seconds < 0 ? 0 : seconds; }

    LensSettings& Lens() { return _lens; }
    const LensSettings& Lens() const { return _lens; }
    void SetLens(const LensSettings& lens) { _lens = lens; }

    /// Moves the camera to its target for this update (`dt` seconds) and returns its view.
    CameraState UpdateState(float dt);
    /// The view as it stands, without moving.
    CameraState State() const;
    /// Forgets the previous position, so the next update does not damp.
    void InvalidatePreviousState() { _previousValid = false; }

    /// Order in which cameras became active; the most recent wins a tie of priorities.
    std::uint64_t ActivationOrder() const { return _activationOrder; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int _priority = 10;
    ObjectRef<GameObject> _follow;
    ObjectRef<GameObject> _lookAt;
    vec3 _followOffset{0, 0, 0};
    float _damping = 0;
    LensSettings _lens;
    bool _previousValid = false;
    std::uint64_t _activationOrder = 0;
};

}  // namespace engine
