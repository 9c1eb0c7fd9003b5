#include "player/PlayerAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Scene.h"

void PlayerAudio::SetAudioSource(engine::AudioSource* source) {
    _audioSource.Reset(source);
}

// Only the source is checked here; the clip is handed on as it is.
void PlayerAudio::Play(const engine::AudioClipPtr& clip) {
    if (engine::AudioSource* source = _audioSource.Get()) source->PlayOneShot(clip);
}

std::uint64_t PlayerAudio::Frame() const {
    return GetScene().GetTime().FrameCount();
}

void PlayerAudio::PlayCollectedItemClip() {
    Play(_collectedItemClip);
}
void PlayerAudio::PlayCollectedMoeyClip() {
    Play(_collectedMoneyClip);
}
void PlayerAudio::PlaySoldClip() {
    Play(_soldClip);
}
void PlayerAudio::PlayLostClip() {
    // Two or three copies started on the same sample only sound louder, up to the limiter.
    if (_lostFrame == Frame() + 1) return;
    _lostFrame = Frame() + 1;
    Play(_lostClip);
}
void PlayerAudio::PlayBoostClip() {
    Play(_boostClip);
}
void PlayerAudio::PlayHitClip() {
    Play(_hitClip);
    // A hit is felt as well as heard (where the device can vibrate and the player lets it).
    GetScene().GetOrAddSystem<engine::Haptics>().Pulse(engine::Haptics::Short);
}
void PlayerAudio::PlayRampClip() {
    Play(_rampClip);
}
void PlayerAudio::PlayHandedItemClip() {
    _handedPending = true;
}
void PlayerAudio::PlayGivenAwayClip() {
    _givenAwayPending = true;
}

void PlayerAudio::LateUpdate() {
    if (_givenAwayPending)
        Play(_givenAwayClip);
    else if (_handedPending)
        Play(_handedItemClip);
    _givenAwayPending = _handedPending = false;
}
