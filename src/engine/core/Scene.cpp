/*
 * Drives game objects from registration to destruction and runs each frame's phases in a fixed
 * order. A registered component gets a rising order number, is awoken at once or when the
 * outermost build ends, and is then filed by Relist into the phase lists that the frame passes
 * walk. Routines are resumed by TickRoutines, once after each fixed step and once after the
 * updates. Destroy only marks and queues; objects are freed at the end of the frame, so pointers
 * to them hold through the earlier phases. Exceptions from hooks, systems and routines go to the
 * error log and the frame carries on.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {
// Slack for rounding in summed frame times: a wait due at 2.0 is ready at 1.9999995 instead of
// costing one more frame.
constexpr double TimeEpsilon = 1e-6;

// Reports a throwing hook as "object.hook" and returns normally, so the pass goes on to the next
// component.
template <class F>
void CallHook(Scene& scene, Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (...) {
        scene.Errors().Report(c.GetGameObject().Name() + "." + hook, std::current_exception());
    }
}
}  // namespace

// The time scale is global, so a new scene resets it rather than starting with the scale an
// earlier one left behind.
Scene::Scene(std::uint64_t seed) : _random(seed), _tweens(std::make_unique<TweenManager>(*this)) {
    Time::SetTimeScale(1.0f);
}

// Routines and tweens end first, then objects go through the normal destroy path so that their
// hooks still run while the systems exist. OnDestroy may create new objects, hence the repeated
// rounds; whatever is left after four is freed without hooks. The phase lists hold raw pointers
// and are emptied too.
Scene::~Scene() {
    _tearingDown = true;
    for (auto& r : _routines) r->Destroy();
    _routines.clear();
    _tweens->KillAll();
    for (int round = 0; round < 4 && !_objects.empty(); ++round) {
        std::vector<GameObject*> all;
        for (auto& o : _objects)
            if (!o->GetTransform().Parent() && !o->_dying) CollectPostOrder(*o, all);
        DestroyNow(all);
        for (auto& r : _routines) r->Destroy();
        _routines.clear();
    }
    // Catches tweens that the destroy hooks started.
    _tweens->KillAll();
    _objects.clear();
    for (PhaseList* l : {&_toStart, &_fixedUpdates, &_updates, &_lateUpdates}) l->Clear();
    _tweens.reset();
    _systems.clear();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    _objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *_objects.back();
    if (parent) o.GetTransform().SetParent(parent, false);
    return o;
}

void Scene::RemoveSystem(SceneSystem& system) {
    _systems.erase(std::remove_if(_systems.begin(), _systems.end(),
                                  [&](const auto& s) { return s.get() == &system; }),
                   _systems.end());
}

void Scene::Destroy(GameObject& object, float delay) {
    if (!object.IsAlive() || object._dying) return;
    if (delay > 0) {
        // The reference reads as empty if the object dies before its time, so the entry can
        // outlive the target.
        _delayedDestroys.push_back({ObjectRef<GameObject>(object), _time.TimeSinceStart() + delay});
        return;
    }
    if (object._pendingDestroy) return;
    // Marks the whole subtree but queues only its root. A later Destroy on a child then returns
    // early, as the child is collected through its parent.
    struct Mark {
        static void Run(GameObject& o) {
            o._pendingDestroy = true;
            for (Transform* c : o.GetTransform().Children()) Run(c->GetGameObject());
        }
    };
    Mark::Run(object);
    _destroyQueue.push_back(&object);
}

void Scene::EndBuild() {
    if (--_buildDepth > 0) return;
    // The list is moved out because an Awake may register more components, which with the depth
    // back at zero wake at once instead of growing the list being walked.
    auto pending = std::move(_pendingAwake);
    _pendingAwake.clear();
    for (Component* c : pending) {
        // An earlier Awake in this loop can have changed the state of a later component, so it is
        // checked again here.
        if (!c->IsAlive() || c->_awoken) continue;
        c->_awoken = true;
        CallHook(*this, *c, "Awake", [&] { c->Awake(); });
        Relist(*c);
        NotifyEnabled(*c);
    }
}

void Scene::RegisterComponent(Component& c) {
    // Numbers are not reused, so they give both the order within a phase and a cut-off for
    // components added during a pass.
    c._order = _nextOrder++;
    if (_buildDepth > 0) {
        _pendingAwake.push_back(&c);
        return;
    }
    c._awoken = true;
    CallHook(*this, c, "Awake", [&] { c.Awake(); });
    Relist(c);
    NotifyEnabled(c);
}

// Compares the wanted lists with the bits in _listed and changes only what differs, so it can be
// called after any state change. A component that overrides only Update sits in _toStart at first;
// once _started is set, the same call moves it to _updates.
void Scene::Relist(Component& c) {
    const bool live = c._awoken && c._enabled && c._life->alive && c._object->ActiveInHierarchy();
    const bool started = c._started;
    const std::uint8_t phases = c._phases;
    auto want = [&](PhaseList& list, std::uint8_t bit, bool in) {
        if (in == ((c._listed & bit) != 0)) return;
        if (in) {
            list.Add(c, c._order);
            c._listed = static_cast<std::uint8_t>(c._listed | bit);
        } else {
            list.Remove(c._order);
            c._listed = static_cast<std::uint8_t>(c._listed & ~bit);
        }
    };
    // Every component with per-frame work starts before its first update, overriding Start
    // or not.
    want(_toStart, Component::StartPhase, live && !started && phases != 0);
    want(_fixedUpdates, Component::FixedUpdatePhase,
         live && started && (phases & Component::FixedUpdatePhase));
    want(_updates, Component::UpdatePhase, live && started && (phases & Component::UpdatePhase));
    want(_lateUpdates, Component::LateUpdatePhase,
         live && started && (phases & Component::LateUpdatePhase));
}

void Scene::NotifyEnabled(Component& c) {
    // _enabledCalled pairs the hooks: OnEnable runs once until an OnDisable has followed, and
    // OnDisable runs only after an OnEnable.
    if (!c._awoken || c._enabledCalled || !c.IsActiveAndEnabled() || c._object->_dying) return;
    c._enabledCalled = true;
    CallHook(*this, c, "OnEnable", [&] { c.OnEnable(); });
}

void Scene::NotifyDisabled(Component& c) {
    if (!c._enabledCalled) return;
    // Cleared before the hook, so a nested call from inside OnDisable does not run it again.
    c._enabledCalled = false;
    CallHook(*this, c, "OnDisable", [&] { c.OnDisable(); });
}

RoutineHandle Scene::StartRoutine(Component& owner, Routine routine) {
    if (!owner.IsAlive() || !owner.GetGameObject().ActiveInHierarchy() || _tearingDown) {
        _errors.Report(owner.GetGameObject().Name() + ".StartRoutine",
                       "a routine cannot start on an inactive or destroyed object");
        return {};
    }
    // Takes the coroutine frame from the routine; from here the shared state destroys it.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    h.promise().scene = this;
    auto state = std::make_shared<detail::RoutineState>();
    state->handle = h;
    state->owner = &owner;
    state->ownerLife = owner.GetLife();
    auto& own = owner._routines;
    // Weak entries of ended routines pile up in a long-lived owner, so they are swept once there
    // are more than 16.
    if (own.size() > 16)
        own.erase(std::remove_if(own.begin(), own.end(), [](auto& w) { return w.expired(); }),
                  own.end());
    own.push_back(state);
    _routines.push_back(state);
    state->running = true;
    // Runs the first step now, up to the first wait.
    h.resume();
    state->running = false;
    if (h.done() && h.promise().error)
        _errors.Report(owner.GetGameObject().Name() + " routine", h.promise().error);
    // A coroutine may not destroy its own frame while it runs, so a stop asked for during the step
    // takes effect after resume has returned.
    if (state->stopped || h.done()) state->Destroy();
    return RoutineHandle(state);
}

// Returns true when the routine is over, either run to its end or cut off by its bound life. A
// waiting parent steps its child first and, if the child finishes, resumes in the same tick. Each
// kind of wait answers to one phase only: fixed-step waits to the fixed tick, the others to the
// frame tick.
bool Scene::StepRoutine(Routine::Handle h, bool fixedPhase) {
    auto& p = h.promise();
    using K = Routine::WaitKind;
    // A routine bound to a life that is over ends where it waits (its awaited routines with it).
    auto gone = [&p] { return p.boundTo && !p.boundTo->alive; };
    if (gone()) return true;
    if (p.wait == K::Child) {
        if (p.child && !p.child.done() && !StepRoutine(p.child, fixedPhase)) return false;
    } else {
        bool ready = false;
        switch (p.wait) {
            case K::Scaled:
                ready = !fixedPhase && _time.TimeSinceStart() + TimeEpsilon >= p.until;
                break;
            case K::Realtime:
                ready = !fixedPhase && _time.RealtimeSinceStart() + TimeEpsilon >= p.until;
                break;
            case K::FixedStep:
                ready = fixedPhase && _time.FixedStepCount() > p.after;
                break;
            case K::Until:
                ready = !fixedPhase && p.condition();
                break;
            case K::NextFrame:
            case K::None:
            default:
                ready = !fixedPhase && _time.FrameCount() > p.after;
                break;
        }
        if (!ready) return false;
        // Reset before resuming, because the coroutine sets its next wait while it runs.
        p.wait = K::None;
        p.condition = nullptr;
    }
    // Checked again, since the condition or the child may have just ended the bound life.
    if (gone()) return true;
    h.resume();
    return h.done();
}

void Scene::TickRoutines(bool fixedPhase) {
    // The count is taken once, so routines started during this tick are not stepped in it. Their
    // push_back may move the vector, hence the index and the copied pointer.
    const std::size_t n = _routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<detail::RoutineState> s = _routines[i];
        if (s->done || s->stopped) continue;
        if (!s->ownerLife->alive) {
            s->Destroy();
            continue;
        }
        s->running = true;
        bool finished = false;
        try {
            finished = StepRoutine(s->handle, fixedPhase);
        } catch (...) {
            // Exceptions from a routine's body are stored in its promise; this catches those
            // thrown outside it, such as by a WaitUntil condition.
            _errors.Report("routine", std::current_exception());
            finished = true;
        }
        s->running = false;
        if (finished && s->handle && s->handle.promise().error && !s->stopped)
            _errors.Report(s->owner->GetGameObject().Name() + " routine",
                           s->handle.promise().error);
        if (finished || s->stopped) s->Destroy();
    }
    _routines.erase(
        std::remove_if(_routines.begin(), _routines.end(), [](auto& s) { return s->done; }),
        _routines.end());
}

void Scene::FixedStepOnce() {
    _time.SetInFixedStep(true);
    _fixedUpdates.ForEach(_nextOrder, [&](Component& c) {
        CallHook(*this, c, "FixedUpdate", [&] { c.FixedUpdate(); });
    });
    // Loops by index, as a callback may add a system and move the vector.
    for (std::size_t i = 0; i < _systems.size(); ++i) {
        Guard("physics step", [&] { _systems[i]->FixedStep(Time::FixedStep); });
    }
    // Counted before the tick, because a fixed-step wait needs the count to exceed its stored
    // value.
    _time.CountFixedStep();
    TickRoutines(true);
    _time.SetInFixedStep(false);
}

// Late updates and rendering come after routines and tweens and so see their results. Due delayed
// destroys join the queue just before it is flushed and go in this same frame.
void Scene::Frame(float realDelta) {
    _time.BeginFrame(realDelta);
    DispatchPointers();
    RunFixedSteps();
    StartAndUpdate();
    TickRoutines(false);
    _tweens->Advance(_time.DeltaTime(), _time.UnscaledDeltaTime());
    LateUpdateAll();
    RenderSystems();
    DestroyDue();
    FlushDestroyed();
    for (std::size_t i = 0; i < _systems.size(); ++i)
        Guard("end of frame", [&] { _systems[i]->EndFrame(); });
}

void Scene::DispatchPointers() {
    // Events pushed by a handler land in the emptied queue and wait for the next frame.
    auto events = std::move(_pointerQueue);
    _pointerQueue.clear();
    for (const PointerEvent& e : events) {
        for (std::size_t i = 0; i < _systems.size(); ++i) {
            // Stays false if the system throws, so the event is offered to the next one.
            bool used = false;
            Guard("pointer input", [&] { used = _systems[i]->OnPointer(e); });
            if (used) break;
        }
    }
}

void Scene::RunFixedSteps() {
    _fixedAccumulator += _time.DeltaTime();
    int steps = 0;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over to the next
    // frame.
    while (_fixedAccumulator + TimeEpsilon >= Time::FixedStep && steps < MaxFixedStepsPerFrame) {
        _fixedAccumulator -= Time::FixedStep;
        FixedStepOnce();
        ++steps;
    }
    // A full step still left means the cap was hit, and the backlog is dropped. The epsilon can
    // also let a step run slightly early, leaving a tiny negative rest that is set to zero.
    if (_fixedAccumulator >= Time::FixedStep) _fixedAccumulator = 0;
    if (_fixedAccumulator < 0) _fixedAccumulator = 0;
}

void Scene::StartAndUpdate() {
    // Components added by a Start or an Update wait for the next frame.
    const std::uint64_t limit = _nextOrder;
    _toStart.ForEach(limit, [&](Component& c) {
        // Set before Relist, which moves the component into its update lists; it therefore gets
        // its first Update in this same frame, after the start pass.
        c._started = true;
        Relist(c);
        if (c._phases & Component::StartPhase) CallHook(*this, c, "Start", [&] { c.Start(); });
    });
    _updates.ForEach(limit,
                     [&](Component& c) { CallHook(*this, c, "Update", [&] { c.Update(); }); });
}

void Scene::LateUpdateAll() {
    _lateUpdates.ForEach(_nextOrder, [&](Component& c) {
        CallHook(*this, c, "LateUpdate", [&] { c.LateUpdate(); });
    });
    for (std::size_t i = 0; i < _systems.size(); ++i)
        Guard("late update", [&] { _systems[i]->LateUpdate(); });
}

void Scene::RenderSystems() {
    for (std::size_t i = 0; i < _systems.size(); ++i)
        Guard("render", [&] { _systems[i]->Render(); });
}

void Scene::DestroyDue() {
    if (_delayedDestroys.empty()) return;
    // Moved out so that entries not yet due can be put back while walking; those whose target is
    // gone are dropped.
    auto delayed = std::move(_delayedDestroys);
    _delayedDestroys.clear();
    for (auto& d : delayed) {
        GameObject* target = d.target.Get();
        if (!target) continue;
        if (_time.TimeSinceStart() + TimeEpsilon >= d.at)
            Destroy(*target);
        else
            _delayedDestroys.push_back(std::move(d));
    }
}

// Puts children before their parent. The _dying flag keeps an object from being listed twice when
// both it and an ancestor were queued.
void Scene::CollectPostOrder(GameObject& o, std::vector<GameObject*>& out) {
    if (o._dying) return;
    o._dying = true;
    o._pendingDestroy = true;
    const auto children = o.GetTransform().Children();
    for (Transform* c : children) CollectPostOrder(c->GetGameObject(), out);
    out.push_back(&o);
}

void Scene::FlushDestroyed() {
    // An OnDestroy may queue more objects, which the next round takes; after 16 rounds the rest
    // wait for the next frame.
    for (int round = 0; round < 16 && !_destroyQueue.empty(); ++round) {
        auto queue = std::move(_destroyQueue);
        _destroyQueue.clear();
        std::vector<GameObject*> all;
        for (GameObject* o : queue) CollectPostOrder(*o, all);
        DestroyNow(all);
    }
}

// Works in full passes over the group: OnDisable runs while all its objects are still alive, then
// OnDestroy and the end of each life, then the systems are told, and only then is memory freed.
void Scene::DestroyNow(std::vector<GameObject*>& all) {
    if (all.empty()) return;
    for (GameObject* o : all) {
        for (std::size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            NotifyDisabled(c);
            c.StopAllRoutines();
        }
    }
    for (GameObject* o : all) {
        for (std::size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            // A component that was never awoken gets no OnDestroy.
            if (c._awoken) CallHook(*this, c, "OnDestroy", [&] { c.OnDestroy(); });
            // The owner still counts as alive inside OnDestroy and can start a routine there, so
            // they are stopped a second time.
            c.StopAllRoutines();
            c._life->alive = false;
            // With the life over, this takes the component out of the phase lists, which would
            // otherwise keep a dangling pointer.
            Relist(c);
        }
        o->_life->alive = false;
    }
    for (GameObject* o : all)
        for (auto& s : _systems) Guard("destroy", [&] { s->OnObjectDestroyed(*o); });

    // Objects destroyed during a build may still wait for Awake; their entries must go before the
    // objects do, as this test reads through them.
    auto dying = [](const Component* c) { return c->_object->_dying; };
    _pendingAwake.erase(std::remove_if(_pendingAwake.begin(), _pendingAwake.end(), dying),
                        _pendingAwake.end());
    // A transform unlinks itself from parent and children when freed, so any order is safe.
    _objects.erase(
        std::remove_if(_objects.begin(), _objects.end(), [](const auto& o) { return o->_dying; }),
        _objects.end());
}

}  // namespace engine
