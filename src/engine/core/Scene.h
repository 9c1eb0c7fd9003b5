#pragma once
// The scene: owns every game object, runs the frame loop in its fixed order, and holds the
// per-scene services (time, random numbers, tweens, routines, systems, error log).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Life.h"
#include "engine/core/PhaseList.h"
#include "engine/core/Pointer.h"
#include "engine/core/Random.h"
#include "engine/core/Report.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/ScreenLayout.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

namespace engine {

class TweenManager;

class Scene {
public:
    /// Fixed steps run per frame at most; time beyond that is dropped (no spiral of death).
    static constexpr int MaxFixedStepsPerFrame = 8;

    explicit Scene(std::uint64_t seed = 1);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
    GameObject& Instantiate(const Template& t, Transform* parent = nullptr) {
        return t.Instantiate(*this, parent);
    }
    /// Destroys the object and its children at the end of this frame, or after `delay` scaled
    /// seconds. Destroying twice is harmless.
    void Destroy(GameObject& object, float delay = 0);

    template <class T>
    T* FindFirstObjectOfType() const {
        for (auto& o : _objects) {
            if (!o->ActiveInHierarchy()) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return _objects; }

    template <class T, class... A>
    T& AddSystem(A&&... args) {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *s;
        _systems.push_back(std::move(s));
        return ref;
    }
    /// Destroys `system` now (a backend that leaves takes its renderer along). Not from inside
    /// the system's own callbacks.
    void RemoveSystem(SceneSystem& system);
    template <class T>
    T* GetSystem() const {
        for (auto& s : _systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    template <class T>
    T& GetOrAddSystem() {
        if (auto* t = GetSystem<T>()) return *t;
        return AddSystem<T>(*this);
    }

    /// Counts re-parentings anywhere in the scene; lets systems notice hierarchy changes.
    std::uint64_t HierarchyVersion() const { return _hierarchyVersion; }
    void NoteHierarchyChanged() { ++_hierarchyVersion; }

    Time& GetTime() { return _time; }
    const Time& GetTime() const { return _time; }
    Random& GetRandom() { return _random; }
    TweenManager& Tweens() { return *_tweens; }
    ErrorLog& Errors() { return _errors; }

    /// Size of the screen the game lays out and draws for, in pixels: the view of the layout
    /// (the whole window, or the portrait column in a wide one).
    glm::vec2 ScreenSize() const { return _layout.ViewSize(); }
    /// A screen that is all view, with no safe-area insets.
    void SetScreenSize(glm::vec2 size) { _layout = ScreenLayout(size); }
    /// Where the view sits in the window, and the safe area; the platform keeps it current.
    const ScreenLayout& Layout() const { return _layout; }
    void SetLayout(const ScreenLayout& layout) { _layout = layout; }

    /// Queues a pointer event for the next frame's input step.
    void PushPointer(const PointerEvent& event) { _pointerQueue.push_back(event); }

    /// Runs one frame of `realDelta` real seconds (scaled by the global time scale).
    void Frame(float realDelta);

    /// Who says the program is quitting (a signal, a page that closes). Long work (a level
    /// build) asks StopRequested() as it goes and ends early, so a quit is answered at once.
    void SetStopRequest(std::function<bool()> asked) { _stopRequest = std::move(asked); }
    /// True once a quit has been asked, and from then on.
    bool StopRequested() {
        if (!_stopped && _stopRequest) _stopped = _stopRequest();
        return _stopped;
    }

    /// Runs `f`, reporting an exception instead of letting it escape. Returns false on failure.
    template <class F>
    bool Guard(const char* where, F&& f) {
        try {
            f();
            return true;
        } catch (...) {
            _errors.Report(where, std::current_exception());
            return false;
        }
    }

    // --- used by GameObject, Component and Template ---
    void BeginBuild() { ++_buildDepth; }
    void EndBuild();
    void RegisterComponent(Component& c);
    void NotifyEnabled(Component& c);
    void NotifyDisabled(Component& c);
    /// Puts `c` in the phase lists its state calls for: awake, enabled, active in the
    /// hierarchy and alive; waiting to start, or started and overriding the phase's hook.
    void Relist(Component& c);
    RoutineHandle StartRoutine(Component& owner, Routine routine);

private:
    // The phases of a frame, in their order.
    void DispatchPointers();  // each event to the systems, until one takes it
    void RunFixedSteps();     // as many fixed steps as the scaled time allows, at most 8
    void StartAndUpdate();
    void LateUpdateAll();  // components, then systems
    void RenderSystems();
    void DestroyDue();  // delayed destroys whose time has come
    void FixedStepOnce();
    void TickRoutines(bool fixedPhase);
    bool StepRoutine(Routine::Handle h, bool fixedPhase);
    void FlushDestroyed();
    void DestroyNow(std::vector<GameObject*>& objects);
    void CollectPostOrder(GameObject& o, std::vector<GameObject*>& out);

    std::vector<std::unique_ptr<SceneSystem>> _systems;
    Time _time;
    Random _random;
    ErrorLog _errors;
    std::unique_ptr<TweenManager> _tweens;
    std::vector<std::unique_ptr<GameObject>> _objects;
    // Only the components a phase has work for, in registration order.
    PhaseList _toStart;
    PhaseList _fixedUpdates;
    PhaseList _updates;
    PhaseList _lateUpdates;
    std::uint64_t _nextOrder = 0;
    std::vector<Component*> _pendingAwake;
    std::vector<std::shared_ptr<detail::RoutineState>> _routines;
    std::vector<GameObject*> _destroyQueue;
    struct DelayedDestroy {
        ObjectRef<GameObject> target;
        double at;
    };
    std::vector<DelayedDestroy> _delayedDestroys;
    std::vector<PointerEvent> _pointerQueue;
    ScreenLayout _layout;
    double _fixedAccumulator = 0;
    std::uint64_t _hierarchyVersion = 0;
    int _buildDepth = 0;
    std::function<bool()> _stopRequest;
    bool _stopped = false;
    bool _tearingDown = false;
};

}  // namespace engine
