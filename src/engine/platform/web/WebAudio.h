#pragma once
// The browser's sound output: one-shot clips and a looping music clip played through Web Audio,
// with a mute. Browsers only let a page play sound after it is touched, so the audio context is
// made on the first tap, click or key; the music asked for before that starts then.

#include <unordered_map>

#include "engine/audio/IAudioOutput.h"

namespace engine {

class WebAudio : public IAudioOutput {
public:
    WebAudio() = default;
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    /// Waits for the first touch to make the audio context; false when the browser has no Web
    /// Audio (then it stays silent).
    bool Open();
    bool IsOpen() const { return _open; }
    /// Suspends the context while the page is hidden and resumes it when it comes back.
    void SetPaused(bool paused);
    /// Called every frame the game runs: sound stopped by someone else (a phone call, another
    /// app's audio, the system) is started again, at most once a second, until it plays.
    void KeepRunning();

    void PlayOneShot(const AudioClipPtr& clip, float volume) override;
    void SetMusic(const AudioClipPtr& clip, float volume) override;
    void SetMuted(bool muted) override;

    /// The page's audio context now exists (called from the first touch).
    void OnUnlocked();

private:
    /// The clip's audio buffer, uploaded once; 0 while there is no audio context yet.
    int Buffer(const AudioClipPtr& clip);

    bool _open = false;
    // The clip pointer stays alive in the map for as long as its buffer is used.
    std::unordered_map<const AudioClip*, std::pair<AudioClipPtr, int>> _buffers;
    AudioClipPtr _music;
    float _musicVolume = 1;
};

}  // namespace engine
