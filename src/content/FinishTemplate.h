#pragma once
// The finish zone template: the finish line across the road, the stopping point, the gift box
// that takes the goods, and the tower of multiplier boards, with the zone's sounds.

#include "content/GameSounds.h"
#include "engine/core/Template.h"

namespace content {

/// The zone's root stands at the end of the road; everything else lies ahead of it (+z).
/// `sounds` are shared by every clone; without them the template makes its own set once.
engine::Template MakeFinishZoneTemplate(GameSoundsPtr sounds = nullptr);

}  // namespace content
