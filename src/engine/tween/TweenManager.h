#pragma once
// The tweens of one scene: advanced once per frame (scaled ones by scaled time, the others and
// delayed calls by real time), removed when they complete or are killed.

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Life.h"
#include "engine/tween/Ease.h"

namespace engine {

class Scene;

enum class LoopType { Restart, Yoyo };

/// One running tween (or sequence, or delayed call). Game code holds it through TweenHandle.
class TweenBase {
public:
    virtual ~TweenBase() = default;

    Ease ease = DefaultEase;
    float duration = 0;
    float delay = 0;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    LifePtr target;  // the tween dies silently once this is cleared

    bool killed = false;
    bool completed = false;
    bool inSequence = false;

    bool TargetAlive() const { return !target || target->alive; }
    float PlayLength() const {
        return loops < 0 ? std::numeric_limits<float>::infinity()
                         : duration * static_cast<float>(loops);
    }
    float Elapsed() const { return _elapsed; }

    /// Moves to `t` seconds after creation (delay included). Returns true once complete.
    bool Goto(float t);
    /// Back to the start, delay included; start values are kept.
    virtual void Reset();

protected:
    virtual void Begin() {}
    virtual void Apply(float easedT) = 0;
    /// Plain progress through one loop, 0..1, after the yo-yo flip; sequences use time instead.
    virtual void ApplyTime(float /*loopTime*/, float progress) { Apply(EaseValue(ease, progress)); }

private:
    float _elapsed = 0;
    bool _started = false;
};

class TweenManager {
public:
    explicit TweenManager(Scene& scene) : _scene(scene) {}
    void Add(std::shared_ptr<TweenBase> tween) { _tweens.push_back(std::move(tween)); }
    void Advance(float scaledDelta, float realDelta);
    /// Kills every tween, sequence and delayed call; none of them runs its completion callback.
    void KillAll();
    std::size_t Count() const { return _tweens.size(); }
    Scene& GetScene() const { return _scene; }

private:
    Scene& _scene;
    std::vector<std::shared_ptr<TweenBase>> _tweens;
};

}  // namespace engine
