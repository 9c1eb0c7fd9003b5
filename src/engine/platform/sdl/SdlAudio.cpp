#include "engine/platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
void Callback(void* user, Uint8* stream, int len) {
    static_cast<SdlAudio*>(user)->Mix(reinterpret_cast<float*>(stream),
                                      len / static_cast<int>(sizeof(float)));
}
}  // namespace

SdlAudio::SdlAudio() {
    _voices.reserve(MaxVoices);
}

SdlAudio::~SdlAudio() {
    if (_device) SDL_CloseAudioDevice(_device);
    if (_initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open() {
    if (_device) return true;
    if (!_initialised) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "trolley-dash: no sound (%s); playing silently\n", SDL_GetError());
            return false;
        }
        _initialised = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = Callback;
    want.userdata = this;
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!_device) {
        std::fprintf(stderr, "trolley-dash: no sound device (%s); playing silently\n",
                     SDL_GetError());
        return false;
    }
    _rate = have.freq;
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void SdlAudio::SetPaused(bool paused) {
    if (_device) SDL_PauseAudioDevice(_device, paused ? 1 : 0);
}

void SdlAudio::PlayOneShot(const AudioClipPtr& clip, float volume) {
    if (!clip || clip->Samples().empty() || volume <= 0) return;
    Voice v{clip, std::clamp(volume, 0.0f, 1.0f), 0,
            static_cast<double>(clip->SampleRate()) / _rate};
    std::lock_guard lock(_mutex);
    if (_voices.size() >= MaxVoices) _voices.erase(_voices.begin());
    _voices.push_back(std::move(v));
}

void SdlAudio::Mix(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices) {
        const auto& s = v.clip->Samples();
        for (int i = 0; i < frames; ++i) {
            auto k = static_cast<std::size_t>(v.position);
            if (k + 1 >= s.size()) {
                if (k < s.size()) out[i] += s[k] * v.volume;
                v.position = static_cast<double>(s.size());
                break;
            }
            float f = static_cast<float>(v.position - static_cast<double>(k));
            out[i] += (s[k] + (s[k + 1] - s[k]) * f) * v.volume;
            v.position += v.step;
        }
    }
    std::erase_if(_voices, [](const Voice& v) {
        return v.position >= static_cast<double>(v.clip->Samples().size());
    });
    // Soft clip, so many overlapping sounds do not crack.
    for (int i = 0; i < frames; ++i) {
        float x = out[i];
        out[i] = x / (1.0f + std::abs(x) * 0.3f);
    }
}

std::size_t SdlAudio::ActiveVoices() {
    std::lock_guard lock(_mutex);
    return _voices.size();
}

}  // namespace engine
