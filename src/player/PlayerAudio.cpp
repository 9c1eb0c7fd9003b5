#include "player/PlayerAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Scene.h"

void PlayerAudio::SetAudioSource(engine::AudioSource* source) {
    _audioSource.Reset(source);
}

void PlayerAudio::Play(const engine::AudioClipPtr& clip) {
    if (engine::AudioSource* source = _audioSource.Get()) source->PlayOneShot(clip);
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
