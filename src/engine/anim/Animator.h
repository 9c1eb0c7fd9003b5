#pragma once
// Animation state machine of an object: named bool parameters, a playback speed and an on/off
// switch. The renderer's skinned poses read these; the game only sets them.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
public:
    /// Declares a bool parameter, as the object's animation asset does; redeclaring resets it.
    void DefineBool(const std::string& name, bool value = false);
    bool HasBool(const std::string& name) const;
    /// Sets a declared parameter; a name the asset does not declare is ignored.
    void SetBool(const std::string& name, bool value);
    /// The parameter's value; false for a name the asset does not declare.
    bool GetBool(const std::string& name) const;
    const std::vector<std::pair<std::string, bool>>& Bools() const { return _bools; }

    /// Playback speed multiplier (1 = authored speed).
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

    /// Seconds of animation played so far: advanced every frame by the scaled delta × speed while
    /// the animator is enabled.
    double PlaybackTime() const { return _playbackTime; }

    void Update() override;

private:
    std::pair<std::string, bool>* Find(const std::string& name);
    const std::pair<std::string, bool>* Find(const std::string& name) const;

    std::vector<std::pair<std::string, bool>> _bools;
    float _speed = 1.0f;
    double _playbackTime = 0;
};

}  // namespace engine
