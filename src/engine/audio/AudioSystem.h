#pragma once
// The scene's audio: records every one-shot played by the scene's sources (so headless runs and
// tests can see them) and forwards each to the output sink, when one is set; holds the music
// loop and the scene-wide mute.

#include <cstdint>
#include <deque>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/SceneSystem.h"

namespace engine {

class IAudioOutput;
class Scene;

class AudioSystem : public SceneSystem {
public:
    /// One-shots kept in the record; older ones are dropped (the total keeps counting).
    static constexpr std::size_t MaxRecorded = 4096;

    struct OneShot {
        AudioClipPtr clip;
        std::string clipName;
        std::string sourceName;  // the name of the source's object
        float volume;            // source volume × scale, 0 when muted
        double realTime;         // real seconds since the scene began, at the start of the frame
        std::uint64_t frame;
    };

    explicit AudioSystem(Scene& scene) : _scene(scene) {}

    /// The sink that mixes the sounds; nullptr (the default) plays nothing. Not owned.
    /// A new output hears the current music and mute at once.
    void SetOutput(IAudioOutput* output);
    IAudioOutput* Output() const { return _output; }

    /// Records the one-shot and hands it to the output (unless muted: then it is recorded at
    /// volume 0 and the output hears nothing).
    void PlayOneShot(const AudioClipPtr& clip, float volume, const std::string& sourceName);

    /// The loop that plays under everything; nullptr stops it.
    void PlayMusic(const AudioClipPtr& clip, float volume);
    const AudioClipPtr& Music() const { return _music; }
    /// Sound off for the whole scene, or back on.
    void SetMuted(bool muted);
    bool Muted() const { return _muted; }

    const std::deque<OneShot>& Played() const { return _played; }
    std::uint64_t TotalPlayed() const { return _total; }
    /// Recorded one-shots of the clip with this name.
    std::size_t CountPlayed(const std::string& clipName) const;
    /// Recorded one-shots still sounding at the current real time (start + length not passed).
    std::size_t PlayingCount() const;
    void ClearRecord() { _played.clear(); }

private:
    Scene& _scene;
    IAudioOutput* _output = nullptr;
    AudioClipPtr _music;
    float _musicVolume = 0;
    bool _muted = false;
    std::deque<OneShot> _played;
    std::uint64_t _total = 0;
};

}  // namespace engine
