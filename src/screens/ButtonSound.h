#pragma once
// Plays a short click whenever the button on its object is clicked.

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"

namespace engine {
class AudioSource;
}

class ButtonSound : public engine::Component {
public:
    // Authored settings: the source that plays, and the clip.
    void SetSound(engine::AudioSource* source, engine::AudioClipPtr clip);

    void Awake() override;
    void OnDestroy() override { _click.Remove(); }

private:
    engine::ObjectRef<engine::AudioSource> _source;
    engine::AudioClipPtr _clip;
    engine::EventToken _click;
};
