#pragma once
// Liveness flags and references that turn empty when their target is destroyed.

#include <memory>

namespace engine {

/// Shared flag owned by a game object or component; cleared when the owner is destroyed.
struct Life {
    bool alive = true;
};
using LifePtr = std::shared_ptr<Life>;

/// A reference to a scene object or component that reads as empty once the target is destroyed.
/// T must offer `const LifePtr& GetLife() const`.
template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(T* target) { Reset(target); }
    ObjectRef(T& target) { Reset(&target); }
    template <class U>
    ObjectRef(const ObjectRef<U>& other) : _target(other.Get()), _life(other.LifeToken()) {
        if (!_target) _life.reset();
    }

    void Reset(T* target = nullptr) {
        _target = target;
        _life = target ? target->GetLife() : nullptr;
    }
    T* Get() const { return (_life && _life->alive) ? _target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return Get() == o.Get(); }
    const LifePtr& LifeToken() const { return _life; }

private:
    T* _target = nullptr;
    LifePtr _life;
};

}  // namespace engine
