/*
 * Logs each one-shot with its time and frame, then passes it to the output if there is one and the
 * scene isn't muted. Music and mute are stored here as well as forwarded, so they can be set
 * before an output exists.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/IAudioOutput.h"
#include "engine/core/Scene.h"

namespace engine {

void AudioSystem::SetOutput(IAudioOutput* output) {
    _output = output;
    // Replays the stored state, since calls made without an output reached no sink.
    if (!_output) return;
    _output->SetMuted(_muted);
    _output->SetMusic(_music, _musicVolume);
}

void AudioSystem::PlayMusic(const AudioClipPtr& clip, float volume) {
    _music = clip;
    _musicVolume = clip ? volume : 0;
    if (_output) _output->SetMusic(_music, _musicVolume);
}

void AudioSystem::SetMuted(bool muted) {
    _muted = muted;
    if (_output) _output->SetMuted(muted);
}

void AudioSystem::PlayOneShot(const AudioClipPtr& clip, float volume,
                              const std::string& sourceName) {
    if (!clip) return;
    if (_muted) volume = 0;
    const Time& time = _scene.GetTime();
    _played.push_back(OneShot{clip, clip->Name(), sourceName, volume, time.RealtimeSinceStart(),
                              time.FrameCount()});
    // Trims from the front, the oldest entry, so the record holds at most MaxRecorded; _total is
    // unaffected.
    if (_played.size() > MaxRecorded) _played.pop_front();
    ++_total;
    if (_output && !_muted) _output->PlayOneShot(clip, volume);
}

std::size_t AudioSystem::CountPlayed(const std::string& clipName) const {
    return static_cast<std::size_t>(std::count_if(
        _played.begin(), _played.end(), [&](const OneShot& s) { return s.clipName == clipName; }));
}

std::size_t AudioSystem::PlayingCount() const {
    const double now = _scene.GetTime().RealtimeSinceStart();
    return static_cast<std::size_t>(
        std::count_if(_played.begin(), _played.end(), [&](const OneShot& s) {
            // The end is exclusive: a 0.5 s clip started at 10.0 counts at 10.4 but not at 10.5.
            // Muted entries count too.
            return now < s.realTime + static_cast<double>(s.clip->Length());
        }));
}

}  // namespace engine
