/*
 * Keeps a list of one-shot voices and one music voice, each with a fractional read position that
 * moves by its own step. Mix clears the buffer, adds the music, adds the one-shots while removing
 * finished ones, then limits the sum.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

Mixer::Mixer(int sampleRate) : _rate(sampleRate), _limiter(sampleRate) {
    if (sampleRate <= 0) throw std::invalid_argument("Mixer: sample rate must be positive");
    _voices.reserve(MaxVoices);
}

void Mixer::SetSampleRate(int sampleRate) {
    if (sampleRate <= 0) throw std::invalid_argument("Mixer: sample rate must be positive");
    _rate = sampleRate;
    _limiter = Limiter(sampleRate);
}

void Mixer::PlayOneShot(const AudioClipPtr& clip, float volume) {
    if (_muted || !clip || clip->SampleCount() == 0 || volume <= 0) return;
    clip->Samples();  // synthesised here, never in the mixing callback
    // The step resamples the clip: 22050 Hz in a 44100 Hz mixer gives 0.5, so each clip sample
    // spans two outputs.
    Voice v{clip, std::clamp(volume, 0.0f, 1.0f), 0,
            static_cast<double>(clip->SampleRate()) / _rate};
    // New voices go to the back, so the front is the oldest. The cap also keeps the vector within
    // its reserved capacity.
    if (_voices.size() >= MaxVoices) _voices.erase(_voices.begin());
    _voices.push_back(std::move(v));
}

void Mixer::SetMusic(const AudioClipPtr& clip, float volume) {
    if (!clip || clip->SampleCount() == 0) {
        _music = Voice{};
        return;
    }
    // Setting the clip that is already playing changes only its volume; the position is kept and
    // the loop doesn't restart.
    if (clip != _music.clip) {
        clip->Samples();
        _music = Voice{clip, 0, 0, static_cast<double>(clip->SampleRate()) / _rate};
    }
    _music.volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::SetMuted(bool muted) {
    _muted = muted;
    if (muted) _voices.clear();
}

bool Mixer::AddVoice(Voice& v, float* out, int frames, bool loop) {
    const auto& s = v.clip->Samples();
    const double size = static_cast<double>(s.size());
    for (int i = 0; i < frames; ++i) {
        // Subtracting the size rather than resetting to 0 keeps the fractional part, so the loop
        // point causes no timing slip.
        if (loop && v.position >= size) v.position -= size;
        const auto k = static_cast<std::size_t>(v.position);
        if (k >= s.size()) return false;
        // The next sample, wrapping round for a loop; past the end of a one-shot, silence.
        const float next = k + 1 < s.size() ? s[k + 1] : (loop ? s[0] : 0.0f);
        // Linear interpolation: position 3.25 gives three quarters of s[3] plus a quarter of s[4].
        const float f = static_cast<float>(v.position - static_cast<double>(k));
        out[i] += (s[k] + (next - s[k]) * f) * v.volume;
        v.position += v.step;
    }
    return loop || v.position < size;
}

void Mixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + frames, 0.0f);
    // Returns before any voice advances, which is what holds the music's place during a mute.
    if (_muted) return;
    if (_music.clip) AddVoice(_music, out, frames, true);
    // The predicate does the mixing as well as the test, and erase_if applies it once to each
    // voice.
    std::erase_if(_voices, [&](Voice& v) { return !AddVoice(v, out, frames, false); });
    _limiter.Process(std::span<float>(out, static_cast<std::size_t>(frames)));
}

}  // namespace engine
