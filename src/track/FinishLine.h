#pragma once
// The finish line's trigger volume: tells the finish zone when the character crosses it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class Player;

class FinishLine : public engine::Component {
public:
    /// Raised every time the character's own collider enters the volume.
    engine::Event<Player&> Finished;

    void OnTriggerEnter(engine::Collider& other) override;
};
