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
    /// The clip that loops under the one-shots (nullptr: none).
    virtual void SetMusic(const AudioClipPtr& clip, float volume) {
        (void)clip;
        (void)volume;
    }
    /// Muted: nothing sounds until unmuted.
    virtual void SetMuted(bool muted) { (void)muted; }
};

}  // namespace engine
