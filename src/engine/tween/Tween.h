#pragma once
// Tweens of transforms and values, sequences and delayed calls.
//   auto t = tween::LocalMove(transform, target, 0.5f).SetEase(Ease::OutBack).OnComplete(f);
//   co_await t;            // in a routine: waits for completion (or the kill)
// Durations count scaled time unless SetIgnoreTimeScale(true); delayed calls count real time.

#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Transform;

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenBase> t) : _t(std::move(t)) {}

    /// Running: created, not yet complete and not killed.
    bool IsActive() const {
        auto t = _t.lock();
        return t && !t->killed && !t->completed && t->TargetAlive();
    }
    /// Stops the tween; with complete = true it first jumps to its end and runs its callbacks.
    void Kill(bool complete = false);
    /// Plays again from the start, its delay included.
    void Restart();

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetIgnoreTimeScale(bool ignore);
    TweenHandle& OnUpdate(std::function<void()> f);
    TweenHandle& OnComplete(std::function<void()> f);
    TweenHandle& SetTarget(LifePtr life);

    std::shared_ptr<TweenBase> Lock() const { return _t.lock(); }

protected:
    std::weak_ptr<TweenBase> _t;
};

/// Waits for a tween's completion (or its kill) inside a routine.
inline WaitForCondition operator co_await(TweenHandle t) {
    return WaitUntil([t] { return !t.IsActive(); });
}

class SequenceHandle : public TweenHandle {
public:
    using TweenHandle::TweenHandle;
    /// Adds `t` after everything added so far.
    SequenceHandle& Append(TweenHandle t);
    /// Adds `t` at the start of the item added last.
    SequenceHandle& Join(TweenHandle t);
    SequenceHandle& Insert(float at, TweenHandle t);
    SequenceHandle& AppendInterval(float seconds);
    SequenceHandle& AppendCallback(std::function<void()> f);
    SequenceHandle& InsertCallback(float at, std::function<void()> f);
};

namespace tween {

TweenHandle Move(Transform& t, const vec3& to, float duration);
TweenHandle LocalMove(Transform& t, const vec3& to, float duration);
TweenHandle LocalMoveZ(Transform& t, float z, float duration);
/// World rotation to `to`, the shortest way.
TweenHandle Rotate(Transform& t, const quat& to, float duration);
TweenHandle LocalRotate(Transform& t, const quat& to, float duration);
TweenHandle Scale(Transform& t, const vec3& to, float duration);
TweenHandle Scale(Transform& t, float to, float duration);
/// Arcs to `end` in `hops` hops whose height is `power`, in world space.
TweenHandle Jump(Transform& t, const vec3& end, float power, int hops, float duration);
TweenHandle LocalJump(Transform& t, const vec3& end, float power, int hops, float duration);

TweenHandle Float(Scene& scene, std::function<float()> get, std::function<void(float)> set,
                  float to, float duration, LifePtr target = nullptr);
TweenHandle Int(Scene& scene, std::function<int()> get, std::function<void(int)> set, int to,
                float duration, LifePtr target = nullptr);
TweenHandle Vector(Scene& scene, std::function<vec3()> get, std::function<void(vec3)> set,
                   const vec3& to, float duration, LifePtr target = nullptr);
TweenHandle ColorTo(Scene& scene, std::function<Color()> get, std::function<void(Color)> set,
                    const Color& to, float duration, LifePtr target = nullptr);

/// Runs `f` after `delay` seconds of real time (unaffected by the time scale).
TweenHandle DelayedCall(Scene& scene, float delay, std::function<void()> f,
                        LifePtr target = nullptr);
SequenceHandle Sequence(Scene& scene);
void KillAll(Scene& scene);

}  // namespace tween
}  // namespace engine
