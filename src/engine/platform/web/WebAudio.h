#pragma once
// The browser's sound output: one-shot clips played through Web Audio. Browsers start an audio
// context suspended until the page is touched, so the first tap, click or key unlocks it.

#include <unordered_map>

#include "engine/audio/IAudioOutput.h"

namespace engine {

class WebAudio : public IAudioOutput {
public:
    WebAudio() = default;
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    /// Makes the audio context; false when the browser has no Web Audio (then it stays silent).
    bool Open();
    bool IsOpen() const { return _open; }
    /// Suspends the context while the page is hidden and resumes it when it comes back.
    void SetPaused(bool paused);

    void PlayOneShot(const AudioClipPtr& clip, float volume) override;

private:
    bool _open = false;
    // Each clip is uploaded once as an audio buffer; the clip pointer stays alive in the map.
    std::unordered_map<const AudioClip*, std::pair<AudioClipPtr, int>> _buffers;
};

}  // namespace engine
