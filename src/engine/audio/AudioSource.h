#pragma once
// A sound emitter on an object: plays clips as one-shots, which overlap instead of cutting each
// other off.

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    /// 0..1, multiplied with each one-shot's own scale.
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    bool Mute() const { return _mute; }
    void SetMute(bool mute) { _mute = mute; }

    /// Plays `clip` once, on top of the one-shots already playing. Does nothing for an empty
    /// clip or while the source is disabled or its object inactive; a muted source still
    /// records the one-shot, at volume 0.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);

private:
    float _volume = 1.0f;
    bool _mute = false;
};

}  // namespace engine
