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

    engine::AudioClipPtr collect;  // a good lands in (or leaves) the cart: a quick pop
    engine::AudioClipPtr coin;     // a coin: two bright bell notes
    engine::AudioClipPtr sold;     // an order paid: a register rattle and a rising bell chord
    engine::AudioClipPtr lost;     // a good knocked out: a falling bonk
    engine::AudioClipPtr jump;     // a rising whoop
    engine::AudioClipPtr falling;  // a long falling whistle
    engine::AudioClipPtr fallen;   // a heavy thud
    engine::AudioClipPtr win;      // a short major fanfare
    engine::AudioClipPtr boost;    // a speed booster: a rising rush
    engine::AudioClipPtr hit;      // the cart hits an obstacle: a clank
    engine::AudioClipPtr tap;      // a button pressed: a soft click
    /// Rising notes, one for each floor of the multiplier tower the character passes.
    std::vector<engine::AudioClipPtr> floors;
    engine::AudioClipPtr music;  // a light loop under the game

    /// Every clip, the music last.
    std::vector<engine::AudioClipPtr> All() const;
    /// The clip of that name ("coin", "floor_3", "music", ...); nullptr for an unknown name.
    engine::AudioClipPtr ByName(const std::string& name) const;
};

using GameSoundsPtr = std::shared_ptr<const GameSounds>;

}  // namespace content
