#pragma once
// The sound device: mixes overlapping one-shot clips and the music loop into an SDL audio
// stream, through a limiter. Where no device opens (a server, CI) it stays silent and says so
// once on stderr.

#include <memory>
#include <mutex>
#include <thread>

#include "engine/audio/IAudioOutput.h"
#include "engine/audio/Mixer.h"
#include "engine/core/AppIdentity.h"

namespace engine {

class SdlAudio : public IAudioOutput {
public:
    /// Voices mixed at once; a one-shot beyond that replaces the oldest.
    static constexpr std::size_t MaxVoices = Mixer::MaxVoices;

    /// `app` names who speaks in the line said when there is no sound.
    explicit SdlAudio(AppIdentity app = {});
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// Opens the default device; false (after one line on stderr) when there is none.
    bool Open();
    bool IsOpen() const { return _device != 0; }
    void SetPaused(bool paused);

    void PlayOneShot(const AudioClipPtr& clip, float volume) override;
    /// A music clip not yet synthesised is made on a worker thread and starts once ready.
    void SetMusic(const AudioClipPtr& clip, float volume) override;
    void SetMuted(bool muted) override;

    /// Mixes `frames` samples of all voices into `out` (mono), advancing them. The device calls
    /// it from its own thread.
    void Mix(float* out, int frames);
    std::size_t ActiveVoices();
    int SampleRate() const { return _mixer.SampleRate(); }

private:
    AppIdentity _app;
    std::mutex _mutex;
    Mixer _mixer;
    AudioClipPtr _wantedMusic;  // the latest SetMusic, guarded by _mutex
    float _wantedVolume = 0;
    std::thread _musicMaker;
    unsigned _device = 0;
    bool _initialised = false;
};

}  // namespace engine
