#pragma once
// The finish zone template: the finish line across the road, the stopping point, the gift box
// that takes the goods, and the tower of multiplier boards, with the zone's sounds.

#include "engine/core/Template.h"

namespace content {

/// The zone's root stands at the end of the road; everything else lies ahead of it (+z).
engine::Template MakeFinishZoneTemplate();

}  // namespace content
