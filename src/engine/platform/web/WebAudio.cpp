#include "engine/platform/web/WebAudio.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, td_audio_open, (), {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    // The context is made on the first touch, click or key: browsers only let it play after
    // one, and making it costs the page's first frame time.
    var audio = { ctx: null, buffers: [null], paused: false };
    Module.tdAudio = audio;
    var unlock = function() {
        if (!audio.ctx) audio.ctx = new Ctx();
        if (audio.ctx.state === 'suspended' && !audio.paused) audio.ctx.resume();
    };
    audio.unlock = unlock;
    ['touchend', 'mousedown', 'keydown', 'pointerup'].forEach(function(type) {
        window.addEventListener(type, unlock, { capture: true, passive: true });
    });
    return 1;
});

EM_JS(int, td_audio_upload, (const float* samples, int count, int rate), {
    var audio = Module.tdAudio;
    if (!audio.ctx) return 0;
    var buffer = audio.ctx.createBuffer(1, Math.max(count, 1), rate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    audio.buffers.push(buffer);
    return audio.buffers.length - 1;
});

EM_JS(void, td_audio_play, (int id, float volume), {
    var audio = Module.tdAudio;
    if (!audio.ctx || audio.ctx.state !== 'running') return;  // locked or paused: skipped
    var source = audio.ctx.createBufferSource();
    source.buffer = audio.buffers[id];
    var gain = audio.ctx.createGain();
    gain.gain.value = volume;
    source.connect(gain);
    gain.connect(audio.ctx.destination);
    source.start();
});

EM_JS(void, td_audio_pause, (int paused), {
    var audio = Module.tdAudio;
    audio.paused = !!paused;
    if (!audio.ctx) return;
    if (paused) audio.ctx.suspend(); else audio.ctx.resume();
});

EM_JS(void, td_audio_close, (), {
    var audio = Module.tdAudio;
    if (!audio) return;
    ['touchend', 'mousedown', 'keydown', 'pointerup'].forEach(function(type) {
        window.removeEventListener(type, audio.unlock, { capture: true });
    });
    if (audio.ctx) audio.ctx.close();
    Module.tdAudio = null;
});
// clang-format on

namespace engine {

WebAudio::~WebAudio() {
    if (_open) td_audio_close();
}

bool WebAudio::Open() {
    _open = td_audio_open() != 0;
    return _open;
}

void WebAudio::SetPaused(bool paused) {
    if (_open) td_audio_pause(paused ? 1 : 0);
}

void WebAudio::PlayOneShot(const AudioClipPtr& clip, float volume) {
    if (!_open || !clip || clip->SampleCount() == 0) return;
    auto it = _buffers.find(clip.get());
    if (it == _buffers.end()) {
        int id = td_audio_upload(clip->Samples().data(), static_cast<int>(clip->SampleCount()),
                                 clip->SampleRate());
        if (id == 0) return;  // not unlocked yet
        it = _buffers.emplace(clip.get(), std::make_pair(clip, id)).first;
    }
    td_audio_play(it->second.second, volume);
}

}  // namespace engine
