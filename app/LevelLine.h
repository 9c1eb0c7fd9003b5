#pragma once
// The one JSON line an autoplayed run prints at each level end.

#include <string>

#include "content/GameSession.h"

namespace app {

/// {"level":0,"result":"won","money":37,"balance":152,"frames":2410,"multiplier":1.3}
std::string LevelLine(const content::LevelEnd& end);

}  // namespace app
