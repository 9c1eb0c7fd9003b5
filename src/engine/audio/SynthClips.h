#pragma once
// The game's sound effects, made in code at start-up: short bright one-shots for goods, coins,
// sales, losses, the jump, the fall and its landing, and the win fanfare.

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::synth {

AudioClipPtr Collect();  // a good lands in (or leaves) the cart: a quick pop
AudioClipPtr Coin();     // a coin: two bright bell notes
AudioClipPtr Sold();     // an order paid: a register rattle and a rising bell chord
AudioClipPtr Lost();     // a good knocked out: a falling bonk
AudioClipPtr Jump();     // a rising whoop
AudioClipPtr Falling();  // a long falling whistle
AudioClipPtr Fallen();   // a heavy thud
AudioClipPtr Win();      // a short major fanfare

/// "collect", "coin", "sold", "lost", "jump", "falling", "fallen", "win".
const std::vector<std::string>& ClipNames();
/// The clip of that name; nullptr for an unknown name.
AudioClipPtr ByName(const std::string& name);

}  // namespace engine::synth
