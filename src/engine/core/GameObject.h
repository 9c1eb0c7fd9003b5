#pragma once
// A scene object: a name, a transform, components, and activation.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Life.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    Scene& GetScene() const { return *_scene; }
    const LifePtr& GetLife() const { return _life; }
    bool IsAlive() const { return _life->alive; }
    /// Destroy was called on this object or an ancestor; it goes at the end of the frame.
    bool IsPendingDestroy() const { return _pendingDestroy; }

    /// Physics layer, 0 to 31.
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    /// Adds a component. Awake and OnEnable run now, or when the template being built is done.
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        SetPhases<T>(ref);
        Attach(std::move(c));
        return ref;
    }

    /// First component of type T (or derived from it) on this object.
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// Depth first over this object and its descendants; inactive ones are skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : _transform.Children())
            if (auto* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    /// Finds a descendant by name, depth first; nullptr when there is none.
    GameObject* FindChild(const std::string& name) const;

    // Called by Transform when the parent changes.
    void OnParentChanged();

private:
    friend class Scene;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : _transform.Children())
            child->GetGameObject().CollectInChildren(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);
    template <class T>
    static void SetPhases(Component& c);
    void RefreshActive(bool parentActive);

    Scene* _scene;
    std::string _name;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    LifePtr _life = std::make_shared<Life>();
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _pendingDestroy = false;
    bool _dying = false;  // being destroyed at this end of frame
};

}  // namespace engine

#include "engine/core/Component.h"

namespace engine {
template <class T>
void GameObject::SetPhases(Component& c) {
    c._phases = Component::PhasesOf<T>();
}
}  // namespace engine
