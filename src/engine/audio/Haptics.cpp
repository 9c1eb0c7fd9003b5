/*
 * Counts each accepted buzz and passes it, capped in length, to the output if one is set.
 */
#include "engine/audio/Haptics.h"

#include <algorithm>

#include "engine/audio/IHapticsOutput.h"

namespace engine {

bool Haptics::CanVibrate() const {
    return _output && _output->CanVibrate();
}

void Haptics::Pulse(float seconds) {
    // Written as a negated comparison so that NaN is rejected too.
    if (!_enabled || !(seconds > 0)) return;
    ++_pulses;
    if (_output) _output->Vibrate(std::min(seconds, Longest));
}

}  // namespace engine
