#pragma once
// The real platform: a window with an OpenGL ES 3.0 context (desktop GL 3.3 where only that is
// offered), mouse and first-finger touch as pointer input, the sound device, the app's
// lifecycle (pause in the background), and one frame at a time.
//
//   engine::SdlPlatform platform;
//   if (!platform.Open({})) { std::fprintf(stderr, "%s\n", platform.Error().c_str()); return 1; }
//   platform.Attach(scene);              // renderer + sound output on this scene
//   engine::PlatformHooks hooks;
//   hooks.onBackground = [&] { SaveNow(); };
//   platform.SetHooks(std::move(hooks));
//   while (platform.RunFrame()) {}

#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "engine/core/AppIdentity.h"
#include "engine/core/Math.h"
#include "engine/platform/PlatformBase.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Scene;
class Font;
class Renderer;
class SdlAudio;

struct SdlOptions {
    /// Who runs: the window's title, the name on the platform's messages, the font variable.
    AppIdentity app;
    /// Window size in screen coordinates (portrait by default); shrunk to fit the display.
    int width = 720;
    int height = 1280;
    bool fullscreen = false;  // always on phones
    bool vsync = true;
    /// Frames per second at most when vsync is off or does not hold the loop back (0: no cap).
    int frameCap = 60;
    /// Samples a pixel of the 3D scene (0 or 4); none on a software rasteriser, fewer or none
    /// where the driver has fewer.
    int msaa = 4;
    bool hidden = false;
    bool audio = true;
    /// Above 0, every frame advances the scene by this many seconds whatever the clock says, so
    /// a scripted run plays the same at any frame rate (0: the real time since the last frame).
    float fixedDelta = 0;
};

class SdlPlatform : public PlatformBase {
public:
    SdlPlatform();
    /// Tears down in the order GL needs: the renderer's GL objects while their context is
    /// current, then the context, then the window. The attached scene must still be alive.
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    /// Opens the window and the GL context. False when it cannot; Error() then holds one line
    /// saying why ("<name>: cannot open a window (<SDL's reason>)").
    bool Open(const SdlOptions& options);
    const std::string& Error() const { return _error; }
    bool IsOpen() const { return _window != nullptr; }

    /// Puts the renderer and the sound output on `scene` and gives it the screen size. Throws
    /// std::runtime_error when the renderer cannot start on this context.
    void Attach(Scene& scene);
    /// Takes the renderer and the sound output off the attached scene again, freeing the GL
    /// objects with their context current. The destructor does it when it was not called.
    void Detach();
    /// Replaces the GL context with a new one, as when a driver loses it: the renderer forgets
    /// its objects unfreed, the old context goes, and the renderer remakes everything on the new
    /// one. False (Error() says why) when no new context can be made; nothing is drawn then.
    bool RenewContext();
    /// One frame of the attached scene: SDL's events, the scene's frame, the after-frame hook,
    /// the swap. In the background it waits a little for the app to come back and runs no
    /// frame. False once the window was closed, the app told to quit or the hook said stop.
    bool RunFrame() override;

    /// Writes the frame just drawn (call from the after-frame hook) to a PNG file.
    bool Screenshot(const std::string& path) const override;
    std::uint64_t DrawCalls() const override;

    Renderer* GetRenderer() const { return _renderer; }
    SdlAudio* Audio() const { return _audio.get(); }
    /// The size of the drawable in pixels (what the game renders into and pointers are in).
    vec2 DrawableSize() const;
    /// "OpenGL ES 3.2 Mesa ..." once open.
    const std::string& GlVersion() const { return _glVersion; }

private:
    std::string NoDisplay(const char* what) const;
    /// The window and its GL context, through EGL and then GLX where we forced EGL.
    bool OpenWindow(bool forcedEgl, std::string& lastError);
    /// Vsync, the GL version, and the per-frame finish on drivers that never present.
    void SetUpContext();
    void HandleEvent(const SDL_Event& e);
    void HandleWindowEvent(const SDL_Event& e);
    void HandleMouse(const SDL_Event& e);
    void HandleFinger(const SDL_Event& e);
    vec2 ToDrawable(float x, float y) const;
    /// The sound stops in the background and goes on after it.
    void OnPause() override;
    void OnResume() override;
    double Now() const override;
    /// Waits out the rest of the frame when vsync is off or does not hold the loop back.
    void CapFrameRate(double frameStart) const;

    SDL_Window* _window = nullptr;
    void (*_glFinish)() = nullptr;  // set on drivers that never present
    void* _context = nullptr;
    std::unique_ptr<SdlAudio> _audio;
    Renderer* _renderer = nullptr;
    // The font atlas, begun in Open and handed to the renderer.
    std::future<std::unique_ptr<Font>> _fontBaking;
    SdlOptions _options;
    std::string _error;
    std::string _glVersion;
    bool _videoInit = false;
    bool _vsync = false;
    bool _quit = false;
};

}  // namespace engine
