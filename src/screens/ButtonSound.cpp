/*
 * Awake hooks the button on the same object; source and clip are read at each click, so SetSound
 * may also come after Awake.
 */
#include "screens/ButtonSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"

void ButtonSound::SetSound(engine::AudioSource* source, engine::AudioClipPtr clip) {
    _source.Reset(source);
    _clip = std::move(clip);
}

void ButtonSound::Awake() {
    if (engine::Button* button = GetComponent<engine::Button>())
        _click = button->AddListener([this] {
            if (engine::AudioSource* source = _source.Get()) source->PlayOneShot(_clip);
        });
}
