#pragma once
// A template builds a fresh object tree with its authored settings; cloning it means calling it.

#include <functional>
#include <string>

namespace engine {

class GameObject;
class Scene;
class Transform;

class Template {
public:
    using Builder = std::function<GameObject&(Scene&, Transform* parent)>;
    Template() = default;
    Template(std::string name, Builder build) : _name(std::move(name)), _build(std::move(build)) {}

    const std::string& Name() const { return _name; }
    explicit operator bool() const { return static_cast<bool>(_build); }
    /// Builds the tree; Awake and OnEnable of its components run once the whole tree exists.
    GameObject& Instantiate(Scene& scene, Transform* parent = nullptr) const;

private:
    std::string _name;
    Builder _build;
};

}  // namespace engine
