#pragma once
// The camera brain: renders through the live virtual camera, blending for a while when the live
// one changes. The resulting view is written to the brain's own transform (the eye of the
// camera the renderer draws from, on the same object), kept in OutputView(), and its lens handed
// to the lens output, when one is set.

#include <functional>
#include <string>

#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/tween/Ease.h"

namespace engine {

class VirtualCamera;

class CameraBrain : public Component {
public:
    enum class UpdateMethod {
        FixedUpdate,  // after every physics step, for targets moved by physics
        LateUpdate,   // once a frame, after every LateUpdate
        SmartUpdate,  // once a frame, after every LateUpdate (targets here move in Update)
    };

    UpdateMethod GetUpdateMethod() const { return _updateMethod; }
    void SetUpdateMethod(UpdateMethod method) { _updateMethod = method; }

    /// Blend used whenever the live camera changes; a duration of 0 cuts.
    float BlendDuration() const { return _blendDuration; }
    void SetDefaultBlend(float seconds, Ease ease = Ease::InOutQuad);

    /// The live virtual camera now; nullptr when no virtual camera is active.
    VirtualCamera* ActiveVirtualCamera() const;
    bool IsBlending() const { return _blending; }
    /// 0..1 progress of the running blend; 1 when not blending.
    float BlendProgress() const;
    /// The view of the last update.
    const CameraState& OutputView() const { return _output; }

    /// Width ÷ height of the output: the screen's, unless set explicitly (0 goes back to it).
    float OutputAspect() const;
    void SetOutputAspect(float aspect) { _outputAspect = aspect > 0 ? aspect : 0; }
    /// Receives the lens after every update (e.g. the renderer's camera on this object).
    void SetLensOutput(std::function<void(const LensSettings&)> output) {
        _lensOutput = std::move(output);
    }

    /// Runs one update of `dt` seconds now, whatever the update method.
    void ManualUpdate(float dt);

    void OnEnable() override;
    void OnDisable() override;

    // Driven by the camera system and the brain's own fixed-step routine.
    void FrameUpdate(float dt);

private:
    Routine FixedStepCoroutine();
    void Apply();

    UpdateMethod _updateMethod = UpdateMethod::SmartUpdate;
    float _blendDuration = 2.0f;
    Ease _blendEase = Ease::InOutQuad;
    ObjectRef<VirtualCamera> _live;
    ObjectRef<VirtualCamera> _from;
    CameraState _fromSnapshot;
    bool _hasOutput = false;
    bool _blending = false;
    float _blendTime = 0;
    CameraState _output;
    float _outputAspect = 0;
    std::function<void(const LensSettings&)> _lensOutput;
};

}  // namespace engine
