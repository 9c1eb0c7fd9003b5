#pragma once
// Mixes overlapping one-shot clips and one looping music clip into a mono stream, through a
// limiter. Not thread-safe by itself: the device backend guards it.

#include <cstddef>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Limiter.h"

namespace engine {

class Mixer {
public:
    /// Voices mixed at once; a one-shot beyond that replaces the oldest.
    static constexpr std::size_t MaxVoices = 32;

    explicit Mixer(int sampleRate = 44100);

    /// Starts one playback of the clip (its samples are made now if need be). Ignored for an
    /// empty clip, a volume of 0 or less, and while muted.
    void PlayOneShot(const AudioClipPtr& clip, float volume);
    /// The clip that loops under everything; nullptr stops it.
    void SetMusic(const AudioClipPtr& clip, float volume);
    /// Muted: silence out, one-shots dropped, the music paused where it is.
    void SetMuted(bool muted);
    bool Muted() const { return _muted; }

    /// Writes `frames` samples of everything playing into `out`, advancing it.
    void Mix(float* out, int frames);
    std::size_t ActiveVoices() const { return _voices.size(); }
    bool MusicPlaying() const { return _music.clip != nullptr; }
    int SampleRate() const { return _rate; }
    /// Changes the output rate (the device may not give the one asked for).
    void SetSampleRate(int sampleRate);

private:
    struct Voice {
        AudioClipPtr clip;
        float volume = 0;
        double position = 0;  // in the clip's samples
        double step = 1;      // clip samples per output sample
    };
    /// Adds the voice into out; false once it has played to its end (never, when looping).
    static bool AddVoice(Voice& v, float* out, int frames, bool loop);

    int _rate;
    std::vector<Voice> _voices;
    Voice _music;
    bool _muted = false;
    Limiter _limiter;
};

}  // namespace engine
