#pragma once
// The character's sounds, each played as a one-shot so that quick repeats overlap.

#include <cstdint>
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
    void SetHandedItemClip(engine::AudioClipPtr clip) { _handedItemClip = std::move(clip); }
    void SetGivenAwayClip(engine::AudioClipPtr clip) { _givenAwayClip = std::move(clip); }
    void SetRampClip(engine::AudioClipPtr clip) { _rampClip = std::move(clip); }

    /// A good entered the cart.
    void PlayCollectedItemClip();
    void PlayCollectedMoeyClip();
    void PlaySoldClip();
    /// A good was knocked out. One hit knocks out several goods in one frame: they sound as one.
    void PlayLostClip();
    /// A speed booster took the cart.
    void PlayBoostClip();
    /// The cart ran into an obstacle.
    void PlayHitClip();
    /// A ramp threw the character up.
    void PlayRampClip();
    /// A good left the cart for a buyer. It sounds at the end of the frame, unless the same frame
    /// says the good went for nothing: then the give-away sound plays instead.
    void PlayHandedItemClip();
    /// A good went to a buyer who pays nothing.
    void PlayGivenAwayClip();

    void LateUpdate() override;

private:
    void Play(const engine::AudioClipPtr& clip);
    std::uint64_t Frame() const;

    engine::ObjectRef<engine::AudioSource> _audioSource;
    engine::AudioClipPtr _collectedItemClip;
    engine::AudioClipPtr _collectedMoneyClip;
    engine::AudioClipPtr _soldClip;
    engine::AudioClipPtr _lostClip;
    engine::AudioClipPtr _boostClip;
    engine::AudioClipPtr _hitClip;
    engine::AudioClipPtr _handedItemClip;
    engine::AudioClipPtr _givenAwayClip;
    engine::AudioClipPtr _rampClip;
    // The frame whose knock-out already sounded, plus one (0: none yet).
    std::uint64_t _lostFrame = 0;
    bool _handedPending = false;
    bool _givenAwayPending = false;
};
