#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/IAudioOutput.h"
#include "engine/core/Scene.h"

namespace engine {

void AudioSystem::PlayOneShot(const AudioClipPtr& clip, float volume,
                              const std::string& sourceName) {
    if (!clip) return;
    const Time& time = _scene.GetTime();
    _played.push_back(OneShot{clip, clip->Name(), sourceName, volume, time.RealtimeSinceStart(),
                              time.FrameCount()});
    if (_played.size() > MaxRecorded) _played.pop_front();
    ++_total;
    if (_output) _output->PlayOneShot(clip, volume);
}

std::size_t AudioSystem::CountPlayed(const std::string& clipName) const {
    return static_cast<std::size_t>(std::count_if(
        _played.begin(), _played.end(), [&](const OneShot& s) { return s.clipName == clipName; }));
}

std::size_t AudioSystem::PlayingCount() const {
    const double now = _scene.GetTime().RealtimeSinceStart();
    return static_cast<std::size_t>(
        std::count_if(_played.begin(), _played.end(), [&](const OneShot& s) {
            return now < s.realTime + static_cast<double>(s.clip->Length());
        }));
}

}  // namespace engine
