/*
 * Inverts the choice into the audio system's mute flag.
 */
#include "screens/common/SoundButton.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"

void SoundButton::Apply(bool on) {
    GetScene().GetOrAddSystem<engine::AudioSystem>().SetMuted(!on);
}
