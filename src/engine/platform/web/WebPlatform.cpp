/*
 * Runs a scene on a web page: it owns the canvas's WebGL2 context, turns browser events into
 * pointer input and pauses, and lets the browser's animation loop drive the frames. Open creates
 * the context and the listeners, Attach then puts renderer, sound and haptics on the scene, and
 * Loop stores the function that Tick calls for each browser frame. A hidden page and a lost
 * context are separate pause reasons, and RunFrame leaves the scene alone while paused. Canvas
 * size, safe area and pointer scale are all derived in UpdateSize.
 */
#include "engine/platform/web/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Scene.h"
#include "engine/platform/web/WebAudio.h"
#include "engine/platform/web/WebPhone.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlApi.h"

namespace engine {

namespace {

/// The renderer's GL entry points are emscripten's own WebGL2 functions, linked in.
void* GlProc(const char* name) {
// Expands to one name comparison for each function in ENGINE_GL_FUNCTIONS; a name outside that
// list gives nullptr.
#define ENGINE_GL_LOOKUP(fn) \
    if (std::strcmp(name, #fn) == 0) return reinterpret_cast<void*>(&::fn);
    ENGINE_GL_FUNCTIONS(ENGINE_GL_LOOKUP)
#undef ENGINE_GL_LOOKUP
    return nullptr;
}

// These values travel through OnPointer as a plain int and are turned into PointerEvent::Type
// there.
enum PointerType { Down = 0, Move = 1, Up = 2 };

EM_BOOL OnTouch(int eventType, const EmscriptenTouchEvent* e, void* user) {
    auto* self = static_cast<WebPlatform*>(user);
    // A cancelled touch falls into the last case and counts as Up, so a finger the system takes
    // away does not stay pressed.
    int type = eventType == EMSCRIPTEN_EVENT_TOUCHSTART  ? Down
               : eventType == EMSCRIPTEN_EVENT_TOUCHMOVE ? Move
                                                         : Up;
    // The event also lists fingers that did nothing. With finger 0 resting and finger 1 moving,
    // just one Move goes out, for finger 1.
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        self->OnPointer(type, vec2(t.targetX, t.targetY), true, t.identifier);
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made from the touch
}

EM_BOOL OnMouse(int eventType, const EmscriptenMouseEvent* e, void* user) {
    // Only the left button counts. A move event reports button 0 whatever is held, so moves pass
    // this test even with no button down.
    if (e->button != 0) return EM_FALSE;
    auto* self = static_cast<WebPlatform*>(user);
    int type = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN   ? Down
               : eventType == EMSCRIPTEN_EVENT_MOUSEMOVE ? Move
                                                         : Up;
    self->OnPointer(type, vec2(e->targetX, e->targetY), false, 0);
    return EM_TRUE;
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<WebPlatform*>(user)->OnVisibility(e->hidden != 0);
    return EM_FALSE;
}

// The browser took the GL context away (a GPU reset, memory short, the app switched away):
// true prevents the default, which would never give it back.
EM_BOOL OnWebGlContextLost(int, const void*, void* user) {
    static_cast<WebPlatform*>(user)->OnContextLost();
    return EM_TRUE;
}

EM_BOOL OnWebGlContextRestored(int, const void*, void* user) {
    static_cast<WebPlatform*>(user)->OnContextRestored();
    return EM_TRUE;
}

void LoopFrame(void* user) {
    if (!static_cast<WebPlatform*>(user)->Tick()) emscripten_cancel_main_loop();
}

}  // namespace

// clang-format off
EM_JS(void, engine_web_listen_pagehide, (void* platform), {
    // A closed or navigated-away page: save now, it gets no later chance.
    Module.enginePageHide = function() { Module._engine_web_pagehide(platform); };
    window.addEventListener('pagehide', Module.enginePageHide);
});

// The pagehide handler holds the platform's raw pointer, so it must be gone before the platform
// is.
EM_JS(void, engine_web_unlisten_pagehide, (), {
    if (Module.enginePageHide) window.removeEventListener('pagehide', Module.enginePageHide);
    Module.enginePageHide = null;
});

EM_JS(void, engine_web_sync_storage, (), {
    if (Module.engineStorage) Module.engineStorage.sync();
});

// Adds up the work time for the page's scripts: 3 frames with ms at 12 mean 4 ms a frame.
EM_JS(void, engine_web_frame_drawn, (double frame, double workMs), {
    if (frame == 1) Module.engineFirstFrameMs = performance.now();
    var work = Module.engineWork || (Module.engineWork = { frames: 0, ms: 0 });
    work.frames++;
    work.ms += workMs;
    if (Module.onFrameDrawn) Module.onFrameDrawn(frame);
});
EM_JS(void, engine_web_render_scale, (double scale, int adaptive), {
    Module.engineRenderScale = { scale: scale, adaptive: !!adaptive };
});

// Called with (1, 1) for a loss, (0, 1) for a successful restore and (0, 0) for a restore that
// could not draw.
EM_JS(void, engine_web_context_event, (int lost, int ok), {
    var c = Module.engineContext || (Module.engineContext = { lost: 0, restored: 0, failed: 0 });
    if (lost) c.lost++; else if (ok) c.restored++; else c.failed++;
});

EM_JS(double, engine_web_safe_area_inset, (int side), {
    // The page's safe-area insets (notch, home bar) in CSS pixels, read off a hidden probe that
    // is padded by them: 0 top, 1 right, 2 bottom, 3 left.
    var probe = Module.engineSafeAreaProbe;
    if (!probe) {
        // Script cannot read env() values directly, but as padding they come back from the
        // computed style in pixels. The probe is made once and reused.
        probe = Module.engineSafeAreaProbe = document.createElement('div');
        probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;' +
            'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) ' +
            'env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)';
        document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    var names = ['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft'];
    return parseFloat(style[names[side]]) || 0;
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void engine_web_pagehide(void* platform) {
    // A page being left takes the same path as one that goes hidden.
    static_cast<WebPlatform*>(platform)->OnVisibility(true);
}

WebPlatform::WebPlatform(Scene& scene) : PlatformBase(&scene), _scene(scene) {}

// The loop and the listeners hold a raw pointer to this object, so they go first. Sound and
// haptics are then taken off the scene before they are destroyed, but only if they are still the
// ones set there. This reads _scene, so the scene must outlive the platform.
WebPlatform::~WebPlatform() {
    emscripten_cancel_main_loop();
    Listen(false);
    if (_audio) {
        if (auto* audio = _scene.GetSystem<AudioSystem>(); audio && audio->Output() == _audio.get())
            audio->SetOutput(nullptr);
    }
    _audio.reset();
    if (auto* haptics = _scene.GetSystem<Haptics>(); haptics && haptics->Output() == _phone.get())
        haptics->SetOutput(nullptr);
    _phone.reset();
    if (_context) emscripten_webgl_destroy_context(_context);
}

// Registers and unregisters with the same calls, since a null callback removes the earlier one.
// Both passes must name the same canvas, and an event added here is covered in both directions.
void WebPlatform::Listen(bool on) {
    const char* c = _options.canvas.c_str();
    void* self = on ? this : nullptr;
    auto touch = on ? OnTouch : nullptr;
    auto mouse = on ? OnMouse : nullptr;
    emscripten_set_touchstart_callback(c, self, EM_TRUE, touch);
    emscripten_set_touchmove_callback(c, self, EM_TRUE, touch);
    emscripten_set_touchend_callback(c, self, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(c, self, EM_TRUE, touch);
    emscripten_set_mousedown_callback(c, self, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(c, self, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(c, self, EM_TRUE, mouse);
    emscripten_set_visibilitychange_callback(self, EM_TRUE, on ? OnVisibilityChange : nullptr);
    emscripten_set_webglcontextlost_callback(c, self, EM_TRUE, on ? OnWebGlContextLost : nullptr);
    emscripten_set_webglcontextrestored_callback(c, self, EM_TRUE,
                                                 on ? OnWebGlContextRestored : nullptr);
    if (on)
        engine_web_listen_pagehide(this);
    else
        engine_web_unlisten_pagehide();
}

bool WebPlatform::Open(const WebOptions& options) {
    // Kept first, because UpdateSize and Listen below read the canvas name from _options.
    _options = options;
    const char* c = _options.canvas.c_str();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.antialias = options.antialias ? EM_TRUE : EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    attrs.enableExtensionsByDefault =
        EM_FALSE;  // the renderer needs WebGL2 only; asking costs time
    _context = emscripten_webgl_create_context(c, &attrs);
    // Failure can be a negative code. It is reset to 0 because the destructor destroys whatever
    // context is not 0.
    if (_context <= 0) {
        _error = options.app.Message("this browser offers no WebGL2 on the page's canvas");
        _context = 0;
        return false;
    }
    emscripten_webgl_make_context_current(_context);
    UpdateSize();

    // Follows UpdateSize, as a pointer event divides by the _cssSize set there.
    Listen(true);

    if (options.audio) {
        _audio = std::make_unique<WebAudio>();
        // Without Web Audio the pointer is dropped, and the later checks of _audio leave the game
        // silent.
        if (!_audio->Open()) _audio.reset();
    }
    _phone = std::make_unique<WebPhone>();
    _phone->Open();
    SetFixedDelta(options.fixedDelta);
    RestartClock();
    return true;
}

// Turns the canvas's CSS size into drawing pixels, with the device's pixel ratio capped by
// maxPixelRatio. A 390 by 844 canvas at ratio 3 with a cap of 2 becomes 780 by 1688. The lower
// limit of 1 keeps a collapsed canvas from causing a division by zero.
void WebPlatform::UpdateSize() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(_options.canvas.c_str(), &cssW, &cssH);
    cssW = std::max(cssW, 1.0);
    cssH = std::max(cssH, 1.0);
    const double ratio =
        std::min(emscripten_get_device_pixel_ratio(), double(_options.maxPixelRatio));
    const vec2 size(std::max(1.0, std::round(cssW * ratio)),
                    std::max(1.0, std::round(cssH * ratio)));
    _cssSize = vec2(cssW, cssH);
    // Setting a canvas's size clears it, even to the same size, so this happens only on a change.
    if (size != _size) {
        // The insets change with the screen's shape (a turn of the phone): read them then.
        const vec2 scale = size / _cssSize;
        // Ordered left, top, right, bottom, while the probe counts from the top. A top inset of 47
        // CSS pixels at scale 2 becomes 94.
        _safeArea = {static_cast<float>(engine_web_safe_area_inset(3)) * scale.x,
                     static_cast<float>(engine_web_safe_area_inset(0)) * scale.y,
                     static_cast<float>(engine_web_safe_area_inset(1)) * scale.x,
                     static_cast<float>(engine_web_safe_area_inset(2)) * scale.y};
        _size = size;
        emscripten_set_canvas_element_size(_options.canvas.c_str(), int(size.x), int(size.y));
    }
}

// Needs Open first, which makes the GL context current and creates the sound and haptics outputs.
void WebPlatform::Attach() {
    UpdateSize();
    _scene.SetLayout(ScreenLayout::Portrait(_size, _safeArea));
    _renderer = &_scene.AddSystem<Renderer>(_scene, &GlProc, _options.app);
    // A renderScale above 0 fixes the scale, and RunFrame then leaves it alone; otherwise it
    // adapts to the frame time.
    if (_options.renderScale > 0) _renderer->SetRenderScale(_options.renderScale);
    engine_web_render_scale(_renderer->RenderScale(), _options.renderScale > 0 ? 0 : 1);
    if (_audio) _scene.GetOrAddSystem<AudioSystem>().SetOutput(_audio.get());
    _scene.GetOrAddSystem<Haptics>().SetOutput(_phone.get());
}

void WebPlatform::SetKeepAwake(bool awake) {
    if (_phone) _phone->SetKeepAwake(awake);
}

void WebPlatform::OnPointer(int type, vec2 cssPosition, bool touch, long fingerId) {
    const PointerEvent::Type t = type == Down   ? PointerEvent::Type::Down
                                 : type == Move ? PointerEvent::Type::Move
                                                : PointerEvent::Type::Up;
    // Scales CSS pixels to drawing pixels: on a canvas 390 wide in CSS and 780 wide in pixels, x
    // 100 becomes 200. The mouse uses id 0 and is told from a finger by its source.
    DevicePointer(t, touch ? Source::Finger : Source::Mouse, touch ? fingerId : 0,
                  cssPosition * (_size / _cssSize));
}

void WebPlatform::OnVisibility(bool hidden) {
    if (hidden)
        Enter(Pause::Background);
    else
        Leave(Pause::Background);
}

void WebPlatform::OnContextLost() {
    // A repeated loss event is ignored, so one loss is counted once.
    if (ContextLost()) return;
    // Its objects died with it: only their names are dropped.
    if (_renderer) _renderer->ForgetGlObjects(true);
    _contextLost = true;
    Enter(Pause::LostContext);
    engine_web_context_event(1, 1);
}

void WebPlatform::OnContextRestored() {
    if (!ContextLost()) return;
    // The context keeps its handle through loss and restore, but must be current before the
    // renderer makes objects on it.
    emscripten_webgl_make_context_current(_context);
    try {
        if (_renderer) _renderer->MakeGlObjects();
    } catch (const std::exception& e) {
        // Stays paused: a game that cannot draw must not run on blind.
        _scene.Errors().Report("WebPlatform",
                               std::string("the restored GL context cannot draw: ") + e.what());
        engine_web_context_event(0, 0);
        return;
    }
    // Reached only when the objects were remade; after a failure the flag and the pause reason
    // both stay.
    _contextLost = false;
    Leave(Pause::LostContext);
    engine_web_context_event(0, 1);
}

void WebPlatform::OnPause() {
    if (_audio) _audio->SetPaused(true);
    // A hidden page may be discarded with no further event, so storage is synced now.
    SyncStorage();
}

void WebPlatform::OnResume() {
    if (_audio) _audio->SetPaused(false);
}

double WebPlatform::Now() const {
    return emscripten_get_now() / 1000.0;
}

std::uint64_t WebPlatform::DrawCalls() const {
    return _renderer ? static_cast<std::uint64_t>(_renderer->LastFrame().drawCalls) : 0;
}

bool WebPlatform::RunFrame() {
    // Returning true keeps the loop alive, so frames start again by themselves once the pause
    // ends.
    if (Paused()) return true;  // nothing is drawn while hidden or without a GL context
    if (_audio) _audio->KeepRunning();
    // Start of the work time reported below, which covers the scene's frame but not the
    // after-frame hook.
    const double now = emscripten_get_now();
    const float dt = NextDelta();
    const double frameMs = RealDelta() * 1000.0;
    // The time between frames, whatever the game's own step, sets the adaptive scale.
    if (_renderer && _options.renderScale <= 0) {
        // Compared with what the renderer reports after the call, so the page hears only of
        // changes that took effect.
        const float scale = _renderer->RenderScale();
        _renderer->SetRenderScale(_adaptive.Frame(frameMs));
        if (_renderer->RenderScale() != scale) engine_web_render_scale(_renderer->RenderScale(), 1);
    }
    // No resize event is listened for: this check picks up a resized window or a turned phone
    // before the scene is laid out and drawn.
    UpdateSize();
    _scene.SetLayout(ScreenLayout::Portrait(_size, _safeArea));
    SceneFrame(dt);
    engine_web_frame_drawn(static_cast<double>(Frames()), emscripten_get_now() - now);
    return AfterFrame();
}

void WebPlatform::Loop(std::function<bool()> frame) {
    // The browser calls the function after Loop has returned, so it is kept in a member.
    _frame = std::move(frame);
    // 0 fps: the browser's animation frame; no simulated infinite loop: Loop returns.
    emscripten_set_main_loop_arg(&LoopFrame, this, 0, EM_FALSE);
}

bool WebPlatform::Tick() {
    // An empty function also gives false, which makes LoopFrame cancel the loop.
    return _frame && _frame();
}

void WebPlatform::SyncStorage() {
    engine_web_sync_storage();
}

}  // namespace engine
