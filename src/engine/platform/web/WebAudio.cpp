/*
 * Plays one-shot clips and one looping music clip through a Web Audio context whose state lives in
 * Module.engineAudio. Open only registers input listeners; the first input builds the context and
 * calls back into OnUnlocked, which starts the music remembered until then. JavaScript holds the
 * sample buffers, C++ maps clips to their ids, and a sound runs from its source through its own
 * gain and the master gain. Playing, pausing and muting do nothing until Open succeeds.
 */
#include "engine/platform/web/WebAudio.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, engine_audio_open, (void* owner), {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    // The context is made on the first touch, click or key: browsers only let it play after
    // one, and making it costs the page's first frame time.
    var audio = { ctx: null, master: null, music: null, buffers: [null], paused: false, muted: false,
                  interruptions: 0, resumes: 0, lastTry: 0 };
    Module.engineAudio = audio;
    var unlock = function() {
        // The listeners stay after the first input, so the context is built once and later inputs
        // only resume it.
        if (!audio.ctx) {
            audio.ctx = new Ctx();
            audio.master = audio.ctx.createGain();
            // A mute asked for before the context existed was only stored, so it is applied here.
            audio.master.gain.value = audio.muted ? 0 : 1;
            audio.master.connect(audio.ctx.destination);
            // Stopped by the system ('suspended', or Safari's 'interrupted') while the game
            // wants sound: counted, and KeepRunning starts it again.
            audio.ctx.onstatechange = function() {
                if (audio.ctx.state !== 'running' && audio.ctx.state !== 'closed' && !audio.paused)
                    audio.interruptions++;
            };
            // Comes after master is connected, because OnUnlocked starts the music at once and
            // connects it to master.
            Module._engine_web_audio_unlocked(owner);
        }
        if (audio.ctx.state !== 'running' && audio.ctx.state !== 'closed' && !audio.paused)
            audio.ctx.resume().catch(function() {});
    };
    audio.unlock = unlock;
    ['touchend', 'mousedown', 'keydown', 'pointerup'].forEach(function(type) {
        window.addEventListener(type, unlock, { capture: true, passive: true });
    });
    return 1;
});

// Entry 0 of buffers is null, so the first id is 1 and 0 can mean no buffer. HEAPF32 is indexed in
// floats: byte address 4096 is index 1024.
EM_JS(int, engine_audio_upload, (const float* samples, int count, int rate), {
    var audio = Module.engineAudio;
    if (!audio.ctx) return 0;
    var buffer = audio.ctx.createBuffer(1, Math.max(count, 1), rate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    audio.buffers.push(buffer);
    return audio.buffers.length - 1;
});

// A source node can be started only once, so a new one is made for each play. Old music stops
// before the id is checked, which lets id 0 end it.
EM_JS(void, engine_audio_play, (int id, float volume, int loop), {
    var audio = Module.engineAudio;
    if (loop && audio.music) { audio.music.stop(); audio.music = null; }
    if (!audio.ctx || !id) return;
    // A one-shot while locked or paused is skipped; the music waits in its loop.
    if (!loop && audio.ctx.state !== 'running') return;
    var source = audio.ctx.createBufferSource();
    source.buffer = audio.buffers[id];
    source.loop = !!loop;
    var gain = audio.ctx.createGain();
    gain.gain.value = volume;
    source.connect(gain);
    gain.connect(audio.master);
    source.start();
    if (loop) audio.music = source;
});

EM_JS(void, engine_audio_mute, (int muted), {
    var audio = Module.engineAudio;
    audio.muted = !!muted;
    if (audio.master) audio.master.gain.value = muted ? 0 : 1;
});

EM_JS(void, engine_audio_pause, (int paused), {
    var audio = Module.engineAudio;
    audio.paused = !!paused;
    if (!audio.ctx) return;
    if (paused) audio.ctx.suspend(); else audio.ctx.resume();
});

// With the context stopped, calls at 5000 ms and 5400 ms make one attempt, at 5000; the next comes
// at 6000 or later.
EM_JS(void, engine_audio_keep_running, (), {
    var audio = Module.engineAudio;
    if (!audio || !audio.ctx || audio.paused) return;
    var state = audio.ctx.state;
    if (state === 'running' || state === 'closed') return;
    var now = performance.now();
    if (now - audio.lastTry < 1000) return;
    audio.lastTry = now;
    audio.resumes++;
    audio.ctx.resume().catch(function() {});
});

EM_JS(void, engine_audio_close, (), {
    var audio = Module.engineAudio;
    if (!audio) return;
    ['touchend', 'mousedown', 'keydown', 'pointerup'].forEach(function(type) {
        // Removal matches on the capture flag too, so it must be true as it was when adding. A
        // listener left behind would pass unlock a dead owner.
        window.removeEventListener(type, audio.unlock, { capture: true });
    });
    if (audio.ctx) audio.ctx.close();
    Module.engineAudio = null;
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void engine_web_audio_unlocked(void* owner) {
    static_cast<engine::WebAudio*>(owner)->OnUnlocked();
}

namespace engine {

WebAudio::~WebAudio() {
    if (_open) engine_audio_close();
}

bool WebAudio::Open() {
    _open = engine_audio_open(this) != 0;
    return _open;
}

void WebAudio::SetPaused(bool paused) {
    if (_open) engine_audio_pause(paused ? 1 : 0);
}

void WebAudio::KeepRunning() {
    if (_open) engine_audio_keep_running();
}

int WebAudio::Buffer(const AudioClipPtr& clip) {
    // Id 0 makes PlayOneShot skip the clip and SetMusic stop the music.
    if (!clip || clip->SampleCount() == 0) return 0;
    auto it = _buffers.find(clip.get());
    if (it != _buffers.end()) return it->second.second;
    const int id = engine_audio_upload(clip->Samples().data(),
                                       static_cast<int>(clip->SampleCount()), clip->SampleRate());
    // A failed upload is not remembered, so the clip is tried again once there is a context.
    if (id != 0) _buffers.emplace(clip.get(), std::make_pair(clip, id));
    return id;
}

void WebAudio::PlayOneShot(const AudioClipPtr& clip, float volume) {
    if (!_open) return;
    if (const int id = Buffer(clip)) engine_audio_play(id, volume, 0);
}

void WebAudio::SetMusic(const AudioClipPtr& clip, float volume) {
    if (!_open) return;
    if (clip == _music && volume == _musicVolume) return;
    // Stored even when nothing can play yet: OnUnlocked reads both to start the music.
    _music = clip;
    _musicVolume = volume;
    engine_audio_play(Buffer(clip), volume, 1);
}

void WebAudio::SetMuted(bool muted) {
    if (_open) engine_audio_mute(muted ? 1 : 0);
}

void WebAudio::OnUnlocked() {
    engine_audio_play(Buffer(_music), _musicVolume, 1);
}

}  // namespace engine
