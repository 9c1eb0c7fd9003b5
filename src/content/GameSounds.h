#pragma once
// The game's sounds, made in code: each clip is synthesised once, the first time something plays
// it, so a run without a sound device makes none. One set serves every level build.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content {

struct GameSounds {
    GameSounds();

    /// The music's volume under the effects (which play at full volume).
    static constexpr float MusicVolume = 0.35f;

    engine::AudioClipPtr collect;    // a good lands in the cart: a quick rising pop
    engine::AudioClipPtr handed;     // a good handed to a buyer: a soft falling tock
    engine::AudioClipPtr givenAway;  // a good taken for nothing: a sagging, wobbling groan
    engine::AudioClipPtr coin;       // a coin: two bright bell notes
    engine::AudioClipPtr sold;       // an order paid: a register rattle and a rising bell chord
    engine::AudioClipPtr lost;       // a good knocked out: a falling bonk
    engine::AudioClipPtr jump;       // a rising whoop
    engine::AudioClipPtr falling;    // a long falling whistle
    engine::AudioClipPtr fallen;     // a heavy thud
    engine::AudioClipPtr win;        // a short major fanfare
    engine::AudioClipPtr boost;      // a speed booster: a rising rush
    engine::AudioClipPtr hit;        // the cart hits an obstacle: a clank
    engine::AudioClipPtr ramp;       // a ramp throws the character up: a spring and a rush of air
    engine::AudioClipPtr tap;        // a button pressed: a short wooden knock
    engine::AudioClipPtr start;      // the tap that sets the cart going: two rising notes
    /// Notes for the floors of the multiplier tower the character passes, each higher than the
    /// one before.
    std::vector<engine::AudioClipPtr> floors;
    /// A light tune under the game, in four parts (a theme, the theme with a tune over it, a
    /// middle part and its turn back home) so that a level does not hear one bar loop over.
    engine::AudioClipPtr music;

    /// Every clip, the music last.
    std::vector<engine::AudioClipPtr> All() const;
    /// The clip of that name ("coin", "floor_3", "music", ...); nullptr for an unknown name.
    engine::AudioClipPtr ByName(const std::string& name) const;
};

using GameSoundsPtr = std::shared_ptr<const GameSounds>;

}  // namespace content
