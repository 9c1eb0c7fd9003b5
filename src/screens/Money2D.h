#pragma once
// One coin of the money fly effect: bursts out in a random direction, then flies to a target
// rectangle, switches itself off and reports the landing.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

class Money2D : public engine::Component {
public:
    /// Burst speed and flight speed factor, in screen widths per second.
    float ExplostionSpeed() const { return _explostionSpeed; }
    float ExplostionFlySpeed() const { return _explostionFlySpeed; }
    const engine::vec3& StartPosition() const { return _startPosition; }

    /// Back to the local position the coin had when it was created.
    void ResetPosition();
    /// Switches the coin on and flies it to where `taget` is now; on landing the coin switches
    /// itself off, then calls `callback`.
    void PlayEffect(engine::RectTransform& taget, std::function<void()> callback);
    /// Ends the flight where it is, without landing: no callback; the coin is free again.
    void Stop();
    /// In flight: switched on and its flight still running. A coin whose flight was killed (the
    /// kill of all tweens at a screen switch) is free again.
    bool IsBusy() const;

    void Awake() override;
    /// Switches off a coin whose flight was killed before it landed.
    void Update() override;

private:
    const float _explostionSpeed = 0.5f;
    const float _explostionFlySpeed = 2.5f;
    engine::ObjectRef<engine::RectTransform> _rectTransform;
    engine::vec3 _startPosition{0, 0, 0};
    engine::TweenHandle _flight;
};
