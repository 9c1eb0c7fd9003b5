/*
 * Keeps an object's activation in step with its ancestors and reports changes to its Scene.
 * SetActive and OnParentChanged both end in RefreshActive, which stores the combined state, runs
 * the component notifications and walks down the children. Attach hands a new component its owner
 * before the scene learns of it.
 */
#include "engine/core/GameObject.h"

#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : _scene(&scene), _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() {
    // Cleared by hand so that component destructors still find _life, which is declared later and
    // would otherwise be destroyed first.
    _components.clear();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("layer must be 0 to 31");
    if (layer == _layer) return;
    _layer = layer;
    _scene->NoteLayerChanged();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    const Transform* parent = _transform.Parent();
    RefreshActive(parent ? parent->GetGameObject().ActiveInHierarchy() : true);
}

void GameObject::OnParentChanged() {
    _scene->NoteHierarchyChanged();
    const Transform* parent = _transform.Parent();
    RefreshActive(parent ? parent->GetGameObject().ActiveInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && _activeSelf;
    // An unchanged result ends the walk, since descendants depend on this object only through it.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    // Index loops: a hook may add components or children.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        // Refers to the component, not the vector slot, so it survives growth of _components
        // during a hook.
        Component& c = *_components[i];
        _scene->Relist(c);
        if (now) {
            _scene->NotifyEnabled(c);
        } else {
            _scene->NotifyDisabled(c);
            c.StopAllRoutines();
        }
    }
    // A copy, so hooks that change the child list do not disturb the loop.
    const auto children = _transform.Children();
    for (Transform* child : children) child->GetGameObject().RefreshActive(now);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->_object = this;
    c->_transform = &_transform;
    Component& ref = *c;
    _components.push_back(std::move(c));
    _scene->RegisterComponent(ref);
}

GameObject* GameObject::FindChild(const std::string& name) const {
    for (Transform* child : _transform.Children()) {
        GameObject& o = child->GetGameObject();
        if (o.Name() == name) return &o;
        if (GameObject* deeper = o.FindChild(name)) return deeper;
    }
    return nullptr;
}

}  // namespace engine
