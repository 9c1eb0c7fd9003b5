/*
 * Runs tweens: objects that move a value from where it stands to a target over time.
 * TweenManager::Advance feeds elapsed time to Goto, which handles delay, loops and callbacks and
 * passes a progress to ApplyTime. A sequence is itself a tween whose ApplyTime drives its children
 * with Goto, so it takes them over from the manager. Handles lock a pointer on every call and do
 * nothing once the tween is gone. The shorthands at the end build typed tweens, tie them to a
 * target's life and add them to the scene's manager.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Scene.h"

namespace engine {

// --- TweenBase ---------------------------------------------------------------------------------

bool TweenBase::Goto(float t) {
    // `t` counts from the start of the delay, so the same value can be passed again or a smaller
    // one given to move back.
    _elapsed = t;
    if (t < delay) return false;
    // Begin runs once, when the delay is over, so the start value is read then and not at
    // creation. Reset does not clear _started, so a replay begins from the value first read.
    if (!_started) {
        _started = true;
        Begin();
    }
    const float play = t - delay;
    const float total = PlayLength();
    const bool done = duration <= 0 || play >= total;
    if (duration <= 0) {
        // Without a duration there is nothing to divide by: the tween jumps to its end and is
        // done, whatever its loop count.
        ApplyTime(0, 1);
    } else {
        int loop;
        float local;
        // The end is treated as the full length of the last loop, because dividing would give the
        // start of a loop that does not exist. Before the end, with duration 2 and play 5, the
        // loop is 2, local is 1 and progress is 0.5.
        if (done) {
            loop = loops - 1;
            local = duration;
        } else {
            loop = static_cast<int>(std::floor(play / duration));
            local = play - static_cast<float>(loop) * duration;
        }
        float progress = std::clamp(local / duration, 0.0f, 1.0f);
        // Odd loops run backwards: a progress of 0.25 in loop 1 becomes 0.75. With an even loop
        // count the tween therefore ends where it began.
        if (loopType == LoopType::Yoyo && loop % 2 == 1) progress = 1.0f - progress;
        ApplyTime(local, progress);
    }
    if (onUpdate) onUpdate();
    // The flag makes onComplete run once, even when a sequence keeps calling Goto past the end. It
    // is set before the callback so that a Restart from there can clear it again and keep the
    // tween in the manager.
    if (done && !completed) {
        completed = true;
        if (onComplete) onComplete();
    }
    return done;
}

void TweenBase::Reset() {
    _elapsed = 0;
    completed = false;
}

// --- manager -----------------------------------------------------------------------------------

void TweenManager::Advance(float scaledDelta, float realDelta) {
    // Callbacks may add tweens while this runs. Indexing survives a vector that reallocates, the
    // copied pointer keeps the current tween alive, and the count taken here leaves new tweens for
    // the next call.
    const std::size_t n = _tweens.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<TweenBase> tw = _tweens[i];
        if (tw->killed || tw->completed || tw->inSequence) continue;
        // A tween whose target has died is dropped without running its callbacks. This must come
        // before Goto, since the setters may hold plain pointers to the target.
        if (!tw->TargetAlive()) {
            tw->killed = true;
            continue;
        }
        const float dt = tw->ignoreTimeScale ? realDelta : scaledDelta;
        if (!_scene.Guard("tween callback", [&] { tw->Goto(tw->Elapsed() + dt); }))
            tw->killed = true;
    }
    // Removal waits until the loop is over so the indices stay valid. Tweens that joined a
    // sequence are dropped here too; the sequence's items keep them alive.
    _tweens.erase(
        std::remove_if(_tweens.begin(), _tweens.end(),
                       [](const auto& t) { return t->killed || t->completed || t->inSequence; }),
        _tweens.end());
}

void TweenManager::KillAll() {
    // Only marks them, so it can be called from a callback during Advance, which removes them
    // afterwards. No onComplete runs.
    for (auto& t : _tweens) t->killed = true;
}

// --- typed tweens ------------------------------------------------------------------------------

namespace {

float Mix(float a, float b, float e) {
    // Not clamped: easing curves that overshoot pass an `e` below 0 or above 1, which carries the
    // value past its ends.
    return a + (b - a) * e;
}
vec3 Mix(const vec3& a, const vec3& b, float e) {
    return a + (b - a) * e;
}
vec4 Mix(const vec4& a, const vec4& b, float e) {
    return a + (b - a) * e;
}
int Mix(int a, int b, float e) {
    // Working in double keeps b - a from overflowing int and large values from losing digits.
    // Rounds to nearest: from 0 to 3 at 0.5 gives 1.5, which becomes 2.
    return static_cast<int>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * e));
}
quat Mix(const quat& a, const quat& b, float e) {
    return glm::slerp(a, b, e);
}

// Tweens a value known only through a getter and a setter. The getter is called once, in Begin;
// after that the setter overwrites whatever others wrote to the value in between.
template <class T>
class ValueTween : public TweenBase {
public:
    std::function<T()> get;
    std::function<void(T)> set;
    T from{};
    T to{};

protected:
    void Begin() override { from = get(); }
    void Apply(float e) override { set(Mix(from, to, e)); }
};

// Moves along the straight line to the end point and adds a row of equal arcs in y.
class JumpTween : public TweenBase {
public:
    std::function<vec3()> get;
    std::function<void(vec3)> set;
    vec3 from{}, to{};
    float power = 1;
    int hops = 1;

protected:
    void Begin() override { from = get(); }
    void Apply(float e) override {
        vec3 p = Mix(from, to, e);
        // Eased progress outside 0 to 1 follows the line without an arc. Inside, with 2 hops, e =
        // 0.25 gives frac = 0.5 and a lift of 4 * 0.5 * 0.5 = 1 times `power`; at e = 0.5 frac is
        // 0 and the jump touches the line.
        if (e > 0.0f && e < 1.0f) {
            const float f = e * static_cast<float>(hops);
            const float frac = f - std::floor(f);
            p.y += power * 4.0f * frac * (1.0f - frac);
        }
        set(p);
    }
};

// Changes no value; DelayedCall uses it for its delay and its onComplete.
class CallTween : public TweenBase {
protected:
    void Apply(float) override {}
};

// Plays child tweens and callbacks at fixed times on its own time line. Each item holds either a
// tween or a callback, and `duration` grows to cover the latest end.
class SequenceTween : public TweenBase {
public:
    struct Item {
        float at;
        std::shared_ptr<TweenBase> tween;
        std::function<void()> callback;
    };
    std::vector<Item> items;
    float lastStart = 0;

    SequenceTween() { ease = Ease::Linear; }

    void Extend(float end) {
        // An endless child has no finite end, so no duration could cover it.
        if (!std::isfinite(end))
            throw std::invalid_argument("an endless tween cannot join a sequence");
        // Never shrinks: an item that ends before the current end leaves the duration as it is.
        duration = std::max(duration, end);
    }
    void Reset() override {
        TweenBase::Reset();
        Rewind();
    }

protected:
    void Apply(float) override {}
    void ApplyTime(float, float progress) override {
        const float time = progress * duration;
        // Time running backwards under Restart means a new loop has begun. Rewinding lets children
        // complete again and callbacks fire again.
        if (time < _last && loopType == LoopType::Restart) Rewind();
        const bool forward = time >= _last;
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item& it = items[i];
            if (it.tween) {
                // The manager only checks the sequence's own target, so each child's is checked
                // here. Children past their end are still driven and hold their final value; when
                // two write the same value, the one added later wins.
                if (time >= it.at && it.tween->TargetAlive()) it.tween->Goto(time - it.at);
            } else if (forward && it.callback && time >= it.at && _last < it.at) {
                it.callback();
            }
        }
        _last = time;
    }

private:
    void Rewind() {
        // Below zero, so that a callback placed at time 0 still counts as crossed on the first
        // step.
        _last = -1;
        for (auto& it : items)
            if (it.tween) it.tween->Reset();
    }
    float _last = -1;
};

Scene& SceneOf(Transform& t) {
    return t.GetGameObject().GetScene();
}

// The manager owns the tween and the returned handle only refers to it. `target` is the life whose
// end stops the tween.
template <class T>
TweenHandle AddValue(Scene& scene, std::function<T()> get, std::function<void(T)> set, T to,
                     float duration, LifePtr target) {
    if (duration < 0) throw std::out_of_range("tween duration must not be negative");
    auto tw = std::make_shared<ValueTween<T>>();
    tw->get = std::move(get);
    tw->set = std::move(set);
    tw->to = to;
    tw->duration = duration;
    tw->target = std::move(target);
    scene.Tweens().Add(tw);
    return TweenHandle(tw);
}

// Both variants capture a plain pointer to the transform. That holds because the game object's
// life is the target and is checked before each step.
TweenHandle AddJump(Transform& t, const vec3& end, float power, int hops, float duration,
                    bool local) {
    if (duration < 0) throw std::out_of_range("tween duration must not be negative");
    if (hops < 1) throw std::out_of_range("a jump needs at least one hop");
    auto tw = std::make_shared<JumpTween>();
    Transform* tr = &t;
    if (local) {
        tw->get = [tr] { return tr->LocalPosition(); };
        tw->set = [tr](vec3 p) { tr->SetLocalPosition(p); };
    } else {
        tw->get = [tr] { return tr->Position(); };
        tw->set = [tr](vec3 p) { tr->SetPosition(p); };
    }
    tw->to = end;
    tw->power = power;
    tw->hops = hops;
    tw->duration = duration;
    tw->target = t.GetGameObject().GetLife();
    SceneOf(t).Tweens().Add(tw);
    return TweenHandle(tw);
}

}  // namespace

// --- handles -----------------------------------------------------------------------------------

void TweenHandle::Kill(bool complete) {
    auto t = _t.lock();
    if (!t || t->killed || t->completed) return;
    // Jumps to the end so the final value is set and onComplete runs. An endless tween has no end
    // to jump to, so it just stops where it is.
    if (complete && t->TargetAlive() && std::isfinite(t->PlayLength()))
        t->Goto(t->delay + t->PlayLength());
    // Set after Goto, so a Restart from within onComplete does not bring the tween back.
    t->killed = true;
}

void TweenHandle::Restart() {
    auto t = _t.lock();
    // A child's time belongs to its sequence, so it cannot be restarted alone. For others the
    // delay runs again too.
    if (!t || t->killed || t->inSequence) return;
    t->Reset();
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto t = _t.lock()) t->ease = ease;
    return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    // Checked before the lock, so a bad count throws even when the tween is already gone.
    if (loops == 0 || loops < -1)
        throw std::out_of_range("loops must be -1 (endless) or at least 1");
    if (auto t = _t.lock()) {
        t->loops = loops;
        t->loopType = type;
    }
    return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto t = _t.lock()) t->delay = seconds;
    return *this;
}
TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore) {
    if (auto t = _t.lock()) t->ignoreTimeScale = ignore;
    return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> f) {
    if (auto t = _t.lock()) t->onUpdate = std::move(f);
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> f) {
    if (auto t = _t.lock()) t->onComplete = std::move(f);
    return *this;
}
TweenHandle& TweenHandle::SetTarget(LifePtr life) {
    // Replaces the life that guards the tween. The Transform shorthands hold a plain pointer, so a
    // new life must not outlast their transform.
    if (auto t = _t.lock()) t->target = std::move(life);
    return *this;
}

// Reads the child's delay and length now, so set its delay and loops before inserting it. A child
// at 1 with a delay of 0.5 and a length of 2 extends the sequence to 3.5.
SequenceHandle& SequenceHandle::Insert(float at, TweenHandle child) {
    auto seq = std::static_pointer_cast<SequenceTween>(_t.lock());
    auto c = child.Lock();
    if (!seq || !c) return *this;
    // Comes before the child is changed: if this throws for an endless tween, the child stays with
    // the manager and runs on its own.
    seq->Extend(at + c->delay + c->PlayLength());
    c->inSequence = true;
    seq->items.push_back({at, c, nullptr});
    seq->lastStart = at;
    return *this;
}
SequenceHandle& SequenceHandle::Append(TweenHandle child) {
    auto seq = std::static_pointer_cast<SequenceTween>(_t.lock());
    // Starts at the current end, which may lie after the last added tween: with A of length 2 and
    // B of length 3 joined to it, an appended C starts at 3.
    return seq ? Insert(seq->duration, std::move(child)) : *this;
}
SequenceHandle& SequenceHandle::Join(TweenHandle child) {
    auto seq = std::static_pointer_cast<SequenceTween>(_t.lock());
    if (!seq) return *this;
    // The start of the item added last, not its end, so several joined tweens all start together.
    const float at = seq->lastStart;
    Insert(at, std::move(child));
    seq->lastStart = at;
    return *this;
}
SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
    if (auto seq = std::static_pointer_cast<SequenceTween>(_t.lock())) {
        // The gap counts as the last item, so a following Join starts with the gap and not after
        // it.
        seq->lastStart = seq->duration;
        seq->Extend(seq->duration + seconds);
    }
    return *this;
}
// Leaves lastStart alone, so a Join after a callback still lines up with the tween before it.
SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> f) {
    if (auto seq = std::static_pointer_cast<SequenceTween>(_t.lock()))
        InsertCallback(seq->duration, std::move(f));
    return *this;
}
SequenceHandle& SequenceHandle::InsertCallback(float at, std::function<void()> f) {
    if (auto seq = std::static_pointer_cast<SequenceTween>(_t.lock())) {
        // Without this a callback placed after the last tween would never be reached.
        seq->Extend(at);
        seq->items.push_back({at, nullptr, std::move(f)});
    }
    return *this;
}

// --- shorthands --------------------------------------------------------------------------------

namespace tween {

TweenHandle Move(Transform& t, const vec3& to, float duration) {
    Transform* tr = &t;
    return AddValue<vec3>(
        SceneOf(t), [tr] { return tr->Position(); }, [tr](vec3 p) { tr->SetPosition(p); }, to,
        duration, t.GetGameObject().GetLife());
}
TweenHandle LocalMove(Transform& t, const vec3& to, float duration) {
    Transform* tr = &t;
    return AddValue<vec3>(
        SceneOf(t), [tr] { return tr->LocalPosition(); }, [tr](vec3 p) { tr->SetLocalPosition(p); },
        to, duration, t.GetGameObject().GetLife());
}
// Reads the position afresh on each step and changes only z, so other tweens can move x and y at
// the same time.
TweenHandle LocalMoveZ(Transform& t, float z, float duration) {
    Transform* tr = &t;
    return AddValue<float>(
        SceneOf(t), [tr] { return tr->LocalPosition().z; },
        [tr](float v) {
            vec3 p = tr->LocalPosition();
            p.z = v;
            tr->SetLocalPosition(p);
        },
        z, duration, t.GetGameObject().GetLife());
}
TweenHandle Rotate(Transform& t, const quat& to, float duration) {
    Transform* tr = &t;
    return AddValue<quat>(
        SceneOf(t), [tr] { return tr->Rotation(); }, [tr](quat q) { tr->SetRotation(q); }, to,
        duration, t.GetGameObject().GetLife());
}
TweenHandle LocalRotate(Transform& t, const quat& to, float duration) {
    Transform* tr = &t;
    return AddValue<quat>(
        SceneOf(t), [tr] { return tr->LocalRotation(); }, [tr](quat q) { tr->SetLocalRotation(q); },
        to, duration, t.GetGameObject().GetLife());
}
TweenHandle Scale(Transform& t, const vec3& to, float duration) {
    Transform* tr = &t;
    return AddValue<vec3>(
        SceneOf(t), [tr] { return tr->LocalScale(); }, [tr](vec3 s) { tr->SetLocalScale(s); }, to,
        duration, t.GetGameObject().GetLife());
}
TweenHandle Scale(Transform& t, float to, float duration) {
    return Scale(t, vec3(to), duration);
}
TweenHandle Jump(Transform& t, const vec3& end, float power, int hops, float duration) {
    return AddJump(t, end, power, hops, duration, false);
}
TweenHandle LocalJump(Transform& t, const vec3& end, float power, int hops, float duration) {
    return AddJump(t, end, power, hops, duration, true);
}

TweenHandle Float(Scene& scene, std::function<float()> get, std::function<void(float)> set,
                  float to, float duration, LifePtr target) {
    return AddValue<float>(scene, std::move(get), std::move(set), to, duration, std::move(target));
}
TweenHandle Int(Scene& scene, std::function<int()> get, std::function<void(int)> set, int to,
                float duration, LifePtr target) {
    return AddValue<int>(scene, std::move(get), std::move(set), to, duration, std::move(target));
}
TweenHandle Vector(Scene& scene, std::function<vec3()> get, std::function<void(vec3)> set,
                   const vec3& to, float duration, LifePtr target) {
    return AddValue<vec3>(scene, std::move(get), std::move(set), to, duration, std::move(target));
}
// Runs as a vec4, so alpha is blended in the same way as the colour channels.
TweenHandle ColorTo(Scene& scene, std::function<Color()> get, std::function<void(Color)> set,
                    const Color& to, float duration, LifePtr target) {
    return AddValue<vec4>(scene, std::move(get), std::move(set), to, duration, std::move(target));
}

// Counts real time, so the call still comes while the game's time is scaled down or stopped. With
// a duration of 0 the tween completes on the first step at or past the delay; if the target dies
// before that, `f` is not called.
TweenHandle DelayedCall(Scene& scene, float delay, std::function<void()> f, LifePtr target) {
    if (delay < 0) throw std::out_of_range("delay must not be negative");
    auto tw = std::make_shared<CallTween>();
    tw->delay = delay;
    tw->duration = 0;
    tw->ignoreTimeScale = true;
    tw->onComplete = std::move(f);
    tw->target = std::move(target);
    scene.Tweens().Add(tw);
    return TweenHandle(tw);
}

SequenceHandle Sequence(Scene& scene) {
    auto seq = std::make_shared<SequenceTween>();
    scene.Tweens().Add(seq);
    return SequenceHandle(seq);
}

void KillAll(Scene& scene) {
    scene.Tweens().KillAll();
}

}  // namespace tween
}  // namespace engine
