#pragma once
// The character's sounds, each played as a one-shot so that quick repeats overlap.

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Life.h"

namespace engine {
class AudioSource;
}

class PlayerAudio : public engine::Component {
public:
    // Authored settings.
    void SetAudioSource(engine::AudioSource* source);
    void SetCollectedItemClip(engine::AudioClipPtr clip) { _collectedItemClip = std::move(clip); }
    void SetCollectedMoneyClip(engine::AudioClipPtr clip) { _collectedMoneyClip = std::move(clip); }
    void SetSoldClip(engine::AudioClipPtr clip) { _soldClip = std::move(clip); }
    void SetLostClip(engine::AudioClipPtr clip) { _lostClip = std::move(clip); }
    void SetBoostClip(engine::AudioClipPtr clip) { _boostClip = std::move(clip); }
    void SetHitClip(engine::AudioClipPtr clip) { _hitClip = std::move(clip); }

    /// A good entered or left the cart.
    void PlayCollectedItemClip();
    void PlayCollectedMoeyClip();
    void PlaySoldClip();
    void PlayLostClip();
    /// A speed booster took the cart.
    void PlayBoostClip();
    /// The cart ran into an obstacle.
    void PlayHitClip();

private:
    void Play(const engine::AudioClipPtr& clip);

    engine::ObjectRef<engine::AudioSource> _audioSource;
    engine::AudioClipPtr _collectedItemClip;
    engine::AudioClipPtr _collectedMoneyClip;
    engine::AudioClipPtr _soldClip;
    engine::AudioClipPtr _lostClip;
    engine::AudioClipPtr _boostClip;
    engine::AudioClipPtr _hitClip;
};
