/*
 * Turns a finished level into one JSON object with no newline at its end, the multiplier rounded
 * to one decimal, such as 1.3.
 */
#include "LevelLine.h"

#include <cstdio>

namespace app {

std::string LevelLine(const content::LevelEnd& e) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "{\"level\":%d,\"result\":\"%s\",\"money\":%d,\"balance\":%d,\"frames\":%llu,"
                  "\"multiplier\":%.1f}",
                  e.level, e.won ? "won" : "lost", e.money, e.balance,
                  static_cast<unsigned long long>(e.frames), static_cast<double>(e.multiplier));
    return line;
}

}  // namespace app
