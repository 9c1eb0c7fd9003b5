/*
 * Feeds an SDL device from a mixer shared by three threads: the caller's, the device callback's
 * and a worker that renders long music. The mutex guards the mixing and the wanted track, while
 * clips are rendered outside it so the callback is not held up. Without an open device, calls
 * still update the mixer but nothing is heard.
 */
#include "engine/platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <utility>

namespace engine {

namespace {
void Callback(void* user, Uint8* stream, int len) {
    static_cast<SdlAudio*>(user)->Mix(reinterpret_cast<float*>(stream),
                                      len / static_cast<int>(sizeof(float)));
}
}  // namespace

SdlAudio::SdlAudio(AppIdentity app) : _app(std::move(app)) {}

SdlAudio::~SdlAudio() {
    // The worker uses this object's mutex and mixer, so it must finish before they go; closing the
    // device then ends the callbacks.
    if (_musicMaker.joinable()) _musicMaker.join();
    if (_device) SDL_CloseAudioDevice(_device);
    if (_initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open() {
    if (_device) return true;
    if (!_initialised) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(
                stderr, "%s\n",
                _app.Message(std::string("no sound (") + SDL_GetError() + "); playing silently")
                    .c_str());
            return false;
        }
        // Remembered apart from the device, so a retry after a failed device open doesn't
        // initialise the subsystem twice and the destructor quits it once.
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
        std::fprintf(
            stderr, "%s\n",
            _app.Message(std::string("no sound device (") + SDL_GetError() + "); playing silently")
                .c_str());
        return false;
    }
    {
        std::lock_guard lock(_mutex);
        // The device may run at another rate than the 44100 asked for. It opens paused, so the
        // mixer learns the real rate before the first callback.
        _mixer.SetSampleRate(have.freq);
    }
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void SdlAudio::SetPaused(bool paused) {
    if (_device) SDL_PauseAudioDevice(_device, paused ? 1 : 0);
}

void SdlAudio::PlayOneShot(const AudioClipPtr& clip, float volume) {
    if (!clip) return;
    clip->Samples();  // made on this thread, outside the lock the device callback waits on
    std::lock_guard lock(_mutex);
    _mixer.PlayOneShot(clip, volume);
}

void SdlAudio::SetMusic(const AudioClipPtr& clip, float volume) {
    {
        std::lock_guard lock(_mutex);
        _wantedMusic = clip;
        _wantedVolume = volume;
        if (!clip || clip->IsRendered()) {
            _mixer.SetMusic(clip, volume);
            return;
        }
    }
    // A long loop takes milliseconds to make: not on the main loop, and not in the callback.
    if (_musicMaker.joinable()) _musicMaker.join();
    // Assigning over a joinable thread would terminate the program, hence the join first. It
    // happens with the mutex released, since the earlier worker needs it to finish.
    _musicMaker = std::thread([this, clip] {
        clip->Samples();
        std::lock_guard lock(_mutex);
        // A later request may have replaced this clip during rendering; then the result is not
        // played.
        if (_wantedMusic == clip) _mixer.SetMusic(clip, _wantedVolume);
    });
}

void SdlAudio::SetMuted(bool muted) {
    std::lock_guard lock(_mutex);
    _mixer.SetMuted(muted);
}

void SdlAudio::Mix(float* out, int frames) {
    std::lock_guard lock(_mutex);
    _mixer.Mix(out, frames);
}

std::size_t SdlAudio::ActiveVoices() {
    std::lock_guard lock(_mutex);
    return _mixer.ActiveVoices();
}

}  // namespace engine
