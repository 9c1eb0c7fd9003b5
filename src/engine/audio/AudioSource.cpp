/*
 * Checks that a play request comes from a live source, works out its volume and passes it to the
 * scene's AudioSystem under the object's name.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"

namespace engine {

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip || !IsActiveAndEnabled()) return;
    // Clamped after scaling because volumeScale may exceed 1: 0.8 × 2 gives 1.
    const float volume = _mute ? 0.0f : std::clamp(_volume * volumeScale, 0.0f, 1.0f);
    GetScene().GetOrAddSystem<AudioSystem>().PlayOneShot(clip, volume, GetGameObject().Name());
}

}  // namespace engine
