#pragma once
// The sound device: mixes overlapping one-shot clips into an SDL audio stream. Where no device
// opens (a server, CI) it stays silent and says so once on stderr.

#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/IAudioOutput.h"

namespace engine {

class SdlAudio : public IAudioOutput {
public:
    /// Voices mixed at once; a one-shot beyond that replaces the oldest.
    static constexpr std::size_t MaxVoices = 32;

    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// Opens the default device; false (after one line on stderr) when there is none.
    bool Open();
    bool IsOpen() const { return _device != 0; }
    void SetPaused(bool paused);

    void PlayOneShot(const AudioClipPtr& clip, float volume) override;

    /// Mixes `frames` samples of all voices into `out` (mono), advancing them. The device calls
    /// it from its own thread.
    void Mix(float* out, int frames);
    std::size_t ActiveVoices();
    int SampleRate() const { return _rate; }

private:
    struct Voice {
        AudioClipPtr clip;
        float volume;
        double position;  // in the clip's samples
        double step;      // clip samples per device sample
    };
    std::mutex _mutex;
    std::vector<Voice> _voices;
    unsigned _device = 0;
    int _rate = 44100;
    bool _initialised = false;
};

}  // namespace engine
