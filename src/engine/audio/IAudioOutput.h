#pragma once
// Where played sounds go: a sound device backend mixes them; a headless run needs none.

#include "engine/audio/AudioClip.h"

namespace engine {

class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;
    /// Starts one playback of `clip` at `volume` (0..1) on top of whatever is already playing;
    /// the sink keeps the clip alive for as long as it mixes it. Called on the main loop.
    virtual void PlayOneShot(const AudioClipPtr& clip, float volume) = 0;
};

}  // namespace engine
