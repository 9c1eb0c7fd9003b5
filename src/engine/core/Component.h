#pragma once
// Base of every scene component: lifecycle hooks called by the scene's frame loop, and routines.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Life.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& GetGameObject() const { return *_object; }
    Transform& GetTransform() const { return *_transform; }
    Scene& GetScene() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const;
    const LifePtr& GetLife() const { return _life; }
    bool IsAlive() const { return _life->alive; }

    template <class T>
    T* GetComponent() const;

    /// Starts a routine on this component; its first step runs at once. A routine ends when it
    /// returns, when stopped, when this component is destroyed or its object is deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle) { handle.Stop(); }
    void StopAllRoutines();

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    /// The per-frame hooks a class overrides, as bits; the scene visits a component only in
    /// these phases, so one that overrides none costs nothing per frame.
    enum Phase : std::uint8_t {
        FixedUpdatePhase = 1,
        StartPhase = 2,
        UpdatePhase = 4,
        LateUpdatePhase = 8,
        AllPhases = 15,
    };
    template <class T>
    static constexpr std::uint8_t PhasesOf();
    std::uint8_t Phases() const { return _phases; }

private:
    friend class GameObject;
    friend class Scene;

    GameObject* _object = nullptr;
    Transform* _transform = nullptr;  // its object's, kept at attachment: read every frame
    LifePtr _life = std::make_shared<Life>();
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran without a matching OnDisable
    std::uint8_t _phases = AllPhases;
    std::uint8_t _listed = 0;  // the scene's phase lists that hold it, as Phase bits
    std::uint64_t _order = 0;  // registration number: the order of every phase
    std::vector<std::weak_ptr<detail::RoutineState>> _routines;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T>
constexpr std::uint8_t Component::PhasesOf() {
    static_assert(std::is_base_of_v<Component, T>);
    // &T::Update names Component::Update unless T or a class between overrides it.
    using Hook = void (Component::*)();
    std::uint8_t p = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Hook>) p |= FixedUpdatePhase;
    if constexpr (!std::is_same_v<decltype(&T::Start), Hook>) p |= StartPhase;
    if constexpr (!std::is_same_v<decltype(&T::Update), Hook>) p |= UpdatePhase;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Hook>) p |= LateUpdatePhase;
    return p;
}

template <class T>
T* Component::GetComponent() const {
    return _object->GetComponent<T>();
}
}  // namespace engine
