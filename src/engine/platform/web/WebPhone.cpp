#include "engine/platform/web/WebPhone.h"

#include <emscripten.h>

#include <cmath>

// clang-format off
EM_JS(void, engine_phone_open, (), {
    var phone = { standalone: false, fullscreen: 'not asked', orientation: 'not asked',
                  wantAwake: false, awake: false, wakeLock: null, wakeError: "", vibrations: 0 };
    Module.enginePhone = phone;
    phone.standalone = !!(navigator.standalone ||
        (window.matchMedia && (window.matchMedia('(display-mode: standalone)').matches ||
                               window.matchMedia('(display-mode: fullscreen)').matches)));
    // The first tap outside the installed app: fullscreen, then portrait where it may be locked
    // (only a fullscreen page may lock it). A mouse click on a computer asks for neither.
    phone.firstTap = function(e) {
        if (e.pointerType && e.pointerType !== 'touch') return;
        window.removeEventListener('pointerup', phone.firstTap, true);
        var root = document.documentElement;
        if (phone.standalone || document.fullscreenElement || !root.requestFullscreen) {
            phone.fullscreen = phone.standalone ? 'not needed' : 'not offered';
            return;
        }
        phone.fullscreen = 'asked';
        root.requestFullscreen({ navigationUI: 'hide' }).then(function() {
            phone.fullscreen = 'granted';
            var o = screen.orientation;
            if (!o || !o.lock) { phone.orientation = 'not offered'; return; }
            phone.orientation = 'asked';
            o.lock('portrait').then(function() { phone.orientation = 'locked'; },
                                    function(err) { phone.orientation = 'refused: ' + err.name; });
        }, function(err) { phone.fullscreen = 'refused: ' + err.name; });
    };
    window.addEventListener('pointerup', phone.firstTap, true);
    // The wake lock: held while wanted and the page is seen; the browser lets go of it when the
    // page is hidden, and it is taken again when the page comes back.
    phone.updateWake = function() {
        var want = phone.wantAwake && document.visibilityState === 'visible';
        if (want && !phone.wakeLock && !phone.waking && navigator.wakeLock) {
            phone.waking = true;
            navigator.wakeLock.request('screen').then(function(lock) {
                phone.waking = false;
                phone.wakeLock = lock;
                phone.awake = true;
                lock.addEventListener('release', function() {
                    if (phone.wakeLock === lock) { phone.wakeLock = null; phone.awake = false; }
                });
                if (!phone.wantAwake || document.visibilityState !== 'visible') phone.updateWake();
            }, function(err) { phone.waking = false; phone.wakeError = err.name; });
        } else if (!want && phone.wakeLock) {
            var lock = phone.wakeLock;
            phone.wakeLock = null;
            phone.awake = false;
            lock.release().catch(function() {});
        }
    };
    document.addEventListener('visibilitychange', phone.updateWake);
});

EM_JS(void, engine_phone_keep_awake, (int awake), {
    var phone = Module.enginePhone;
    phone.wantAwake = !!awake;
    phone.updateWake();
});

EM_JS(int, engine_phone_can_vibrate, (), {
    // A computer's browser may offer the call with no motor behind it: a touch screen is the
    // sign of a phone or a tablet.
    return typeof navigator.vibrate === 'function' && navigator.maxTouchPoints > 0 ? 1 : 0;
});

EM_JS(void, engine_phone_vibrate, (int ms), {
    var phone = Module.enginePhone;
    phone.vibrations++;
    // False without a tap on the page yet (the browser's rule) or without a motor.
    phone.lastVibration = { ms: ms, felt: navigator.vibrate(ms) };
});

EM_JS(void, engine_phone_close, (), {
    var phone = Module.enginePhone;
    if (!phone) return;
    window.removeEventListener('pointerup', phone.firstTap, true);
    document.removeEventListener('visibilitychange', phone.updateWake);
    phone.wantAwake = false;
    phone.updateWake();
    Module.enginePhone = null;
});
// clang-format on

namespace engine {

WebPhone::~WebPhone() {
    if (_open) engine_phone_close();
}

void WebPhone::Open() {
    if (_open) return;
    _open = true;
    engine_phone_open();
}

void WebPhone::SetKeepAwake(bool awake) {
    if (!_open || awake == _awake) return;
    _awake = awake;
    engine_phone_keep_awake(awake ? 1 : 0);
}

bool WebPhone::CanVibrate() const {
    return _open && engine_phone_can_vibrate() != 0;
}

void WebPhone::Vibrate(float seconds) {
    if (!CanVibrate()) return;
    engine_phone_vibrate(static_cast<int>(std::lround(seconds * 1000.0f)));
}

}  // namespace engine
