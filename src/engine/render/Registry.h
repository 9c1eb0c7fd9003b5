#pragma once
// A scene's list of the live components of one kind (cameras, lights...), kept by the components
// themselves, so that the renderer finds them without searching the scene every frame.

#include <algorithm>
#include <vector>

#include "engine/core/SceneSystem.h"

namespace engine {

class Scene;

template <class T>
class Registry : public SceneSystem {
public:
    explicit Registry(Scene&) {}
    const std::vector<T*>& All() const { return _all; }
    void Add(T& c) {
        if (std::find(_all.begin(), _all.end(), &c) == _all.end()) _all.push_back(&c);
    }
    void Remove(T& c) { std::erase(_all, &c); }
    /// The first registered component that is active and enabled, or nullptr.
    T* FirstActive() const {
        for (T* c : _all)
            if (c->IsActiveAndEnabled()) return c;
        return nullptr;
    }

private:
    std::vector<T*> _all;
};

}  // namespace engine
