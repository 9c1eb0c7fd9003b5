#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

bool IsPhone() {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    return true;
#else
    return false;
#endif
}

struct GlAttempt {
    int profile, major, minor;
};

/// The contexts asked for in turn: GL ES 3.0, then desktop GL 3.3. The window has one sample a
/// pixel: the renderer multisamples the 3D scene in a framebuffer of its own where it pays.
std::vector<GlAttempt> GlAttempts() {
    return {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0}, {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}};
}

void SetGlAttributes(const GlAttempt& a) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

/// The hints SDL must have before its video starts. True when it is we who forced EGL on X11.
bool SetVideoHints() {
    // A touch is a touch: no mouse events made from it and no touch events made from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    // On X11 a GL window through EGL opens in half the time of GLX's visual search (about
    // 60 ms against 170 ms on Mesa under Xvfb), unless the user chose.
    const bool forcedEgl = SDL_GetHint(SDL_HINT_VIDEO_X11_FORCE_EGL) == nullptr;
    if (forcedEgl) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    return forcedEgl;
}

/// Keeps the portrait shape on a display shorter than the window.
void FitToDisplay(int& w, int& h) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h) {
        float s = static_cast<float>(usable.h) * 0.95f / static_cast<float>(h);
        w = std::max(1, static_cast<int>(static_cast<float>(w) * s));
        h = std::max(1, static_cast<int>(static_cast<float>(h) * s));
    }
}

/// Opens a window and its context with the first of `attempts` that works; false (SDL's last
/// reason in `lastError`) when none does.
bool TryWindows(const std::vector<GlAttempt>& attempts, const std::string& title, int w, int h,
                Uint32 flags, SDL_Window*& window, void*& context, std::string& lastError) {
    for (const GlAttempt& a : attempts) {
        SetGlAttributes(a);
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                  h, flags);
        if (!window) {
            lastError = SDL_GetError();
            continue;
        }
        context = SDL_GL_CreateContext(window);
        if (context) return true;
        lastError = SDL_GetError();
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    return false;
}

}  // namespace

SdlPlatform::SdlPlatform() = default;

SdlPlatform::~SdlPlatform() {
    // Comes first because it compares the scene's output with _audio and makes the GL context
    // current, so both must still exist.
    Detach();
    _audio.reset();
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
    if (_videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlPlatform::Detach() {
    Scene* scene = GetScene();
    if (!scene) return;
    if (auto* audio = scene->GetSystem<AudioSystem>(); audio && audio->Output() == _audio.get())
        audio->SetOutput(nullptr);
    if (_renderer) {
        // Its GL objects are freed now, while their context still exists and is current.
        if (_window && _context) SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
        scene->RemoveSystem(*_renderer);
        _renderer = nullptr;
    }
    SetScene(nullptr);
}

bool SdlPlatform::Open(const SdlOptions& options) {
    _options = options;
    // The font atlas needs no GL: it bakes while SDL opens the window and the GL context.
    if (!_fontBaking.valid())
        _fontBaking = std::async(std::launch::async,
                                 [app = options.app] { return Renderer::LoadDefaultFont(app); });
    const bool forcedEgl = SetVideoHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        _error = NoDisplay(SDL_GetError());
        return false;
    }
    _videoInit = true;
    std::string lastError;
    if (!OpenWindow(forcedEgl, lastError)) {
        _error = NoDisplay(lastError.c_str());
        return false;
    }
    SetUpContext();
    if (options.audio) {
        _audio = std::make_unique<SdlAudio>(options.app);
        if (!_audio->Open()) _audio.reset();
    }
    SetFixedDelta(options.fixedDelta);
    RestartClock();
    return true;
}

std::string SdlPlatform::NoDisplay(const char* what) const {
    return _options.app.Message(std::string("cannot open a window (") + what + ")");
}

bool SdlPlatform::OpenWindow(bool forcedEgl, std::string& lastError) {
    int w = _options.width, h = _options.height;
    FitToDisplay(w, h);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (_options.fullscreen || IsPhone()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (_options.hidden) flags |= SDL_WINDOW_HIDDEN;
    const std::vector<GlAttempt> attempts = GlAttempts();
    const std::string& title = _options.app.title;
    if (!TryWindows(attempts, title, w, h, flags, _window, _context, lastError) && forcedEgl) {
        // No EGL for this X display: the GLX way, then.
        SDL_GL_UnloadLibrary();
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        TryWindows(attempts, title, w, h, flags, _window, _context, lastError);
    }
    return _window && _context;
}

void SdlPlatform::SetUpContext() {
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
    _vsync = _options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!_options.vsync) SDL_GL_SetSwapInterval(0);
    auto getString =
        reinterpret_cast<const unsigned char* (*)(unsigned)>(SDL_GL_GetProcAddress("glGetString"));
    if (getString) {
        const unsigned char* v = getString(0x1F02 /* GL_VERSION */);
        _glVersion = v ? reinterpret_cast<const char*>(v) : "";
    }
    // The offscreen driver never presents, so Mesa keeps every frame's commands queued and the
    // process grows by megabytes a frame; finishing each frame bounds it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "offscreen")
        _glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
}

vec2 SdlPlatform::DrawableSize() const {
    if (!_window) return vec2(0);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return vec2(w, h);
}

vec2 SdlPlatform::ToDrawable(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    vec2 d = DrawableSize();
    return vec2(x * d.x / static_cast<float>(std::max(ww, 1)),
                y * d.y / static_cast<float>(std::max(wh, 1)));
}

void SdlPlatform::Attach(Scene& scene) {
    SetScene(&scene);
    scene.SetLayout(ScreenLayout::Portrait(DrawableSize()));
    _renderer = &scene.AddSystem<Renderer>(
        scene, reinterpret_cast<Renderer::ProcLoader>(SDL_GL_GetProcAddress), _options.app,
        std::move(_fontBaking));
    // On a CPU rasteriser every sample is paid for in the frame.
    if (!_renderer->SoftwareRasteriser()) _renderer->SetMultisampling(_options.msaa);
    if (_audio) scene.GetOrAddSystem<AudioSystem>().SetOutput(_audio.get());
}

bool SdlPlatform::RenewContext() {
    if (!_window || !_context) return false;
    if (_renderer) _renderer->ForgetGlObjects(true);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    // The attributes of the context that opened are still set.
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        _error = _options.app.Message(std::string("cannot renew the GL context (") +
                                      SDL_GetError() + ")");
        return false;
    }
    SetUpContext();
    if (_renderer) _renderer->MakeGlObjects();
    return true;
}

bool SdlPlatform::Screenshot(const std::string& path) const {
    return _renderer && _renderer->SaveScreenshot(path);
}

void SdlPlatform::OnPause() {
    if (_audio) _audio->SetPaused(true);
}

void SdlPlatform::OnResume() {
    if (_audio) _audio->SetPaused(false);
}

double SdlPlatform::Now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

std::uint64_t SdlPlatform::DrawCalls() const {
    return _renderer ? static_cast<std::uint64_t>(_renderer->LastFrame().drawCalls) : 0;
}

void SdlPlatform::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            _quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Enter(Pause::Background);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Leave(Pause::Background);
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(e);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
            HandleMouse(e);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(e);
            break;
        default:
            break;
    }
}

void SdlPlatform::HandleWindowEvent(const SDL_Event& e) {
    switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (!_options.hidden) Enter(Pause::Background);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            Leave(Pause::Background);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            if (Scene* scene = GetScene()) scene->SetLayout(ScreenLayout::Portrait(DrawableSize()));
            break;
        default:
            break;
    }
}

// The left mouse button is the pointer, unless a finger already holds it; SDL's mice made up
// from touches are skipped, the finger events below carry those.
void SdlPlatform::HandleMouse(const SDL_Event& e) {
    const bool left = e.type == SDL_MOUSEMOTION || e.button.button == SDL_BUTTON_LEFT;
    const Uint32 which = e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which;
    if (which == SDL_TOUCH_MOUSEID || !left) return;
    const PointerEvent::Type type = e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Type::Down
                                    : e.type == SDL_MOUSEMOTION   ? PointerEvent::Type::Move
                                                                  : PointerEvent::Type::Up;
    const vec2 at =
        e.type == SDL_MOUSEMOTION
            ? ToDrawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))
            : ToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    DevicePointer(type, Source::Mouse, 0, at);
}

// Fingers come in as shares of the window.
void SdlPlatform::HandleFinger(const SDL_Event& e) {
    const SDL_TouchFingerEvent& finger = e.tfinger;
    const vec2 d = DrawableSize();
    const PointerEvent::Type type = e.type == SDL_FINGERDOWN     ? PointerEvent::Type::Down
                                    : e.type == SDL_FINGERMOTION ? PointerEvent::Type::Move
                                                                 : PointerEvent::Type::Up;
    DevicePointer(type, Source::Finger, finger.fingerId, vec2(finger.x * d.x, finger.y * d.y));
}

bool SdlPlatform::RunFrame() {
    Scene* scene = GetScene();
    if (!_window || !scene) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    if (_quit) return false;
    if (InBackground()) {
        // Nothing is drawn while in the background; wait for the app to come back.
        if (SDL_WaitEventTimeout(&e, 100)) HandleEvent(e);
        return !_quit;
    }
    const double start = Now();
    const float dt = NextDelta();
    scene->SetLayout(ScreenLayout::Portrait(DrawableSize()));
    SceneFrame(dt);
    const bool go = AfterFrame();
    SDL_GL_SwapWindow(_window);
    if (_glFinish) _glFinish();
    CapFrameRate(start);
    return go && !_quit;
}

void SdlPlatform::CapFrameRate(double frameStart) const {
    const int cap = _vsync ? 240 : _options.frameCap;
    if (cap <= 0) return;
    const double frame = 1.0 / cap;
    const double spent = Now() - frameStart;
    if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000.0));
}

}  // namespace engine
