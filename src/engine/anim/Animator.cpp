/*
 * Keeps the bool parameters in a vector of name and value pairs and looks them up by linear search
 * through Find. DefineBool appends only after a failed search, so names stay unique. Update
 * separately accumulates the playback clock.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Scene.h"

namespace engine {

// The pointer leads into _bools, so an append in DefineBool can invalidate it; use it at once and
// don't store it.
std::pair<std::string, bool>* Animator::Find(const std::string& name) {
    for (auto& p : _bools)
        if (p.first == name) return &p;
    return nullptr;
}

const std::pair<std::string, bool>* Animator::Find(const std::string& name) const {
    for (const auto& p : _bools)
        if (p.first == name) return &p;
    return nullptr;
}

void Animator::DefineBool(const std::string& name, bool value) {
    if (auto* p = Find(name)) {
        p->second = value;
        return;
    }
    _bools.emplace_back(name, value);
}

bool Animator::HasBool(const std::string& name) const {
    return Find(name) != nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (auto* p = Find(name)) p->second = value;
}

bool Animator::GetBool(const std::string& name) const {
    const auto* p = Find(name);
    return p && p->second;
}

void Animator::Update() {
    // A speed of 0 freezes the clock and a negative one runs it backwards.
    _playbackTime += static_cast<double>(GetScene().GetTime().DeltaTime()) * _speed;
}

}  // namespace engine
