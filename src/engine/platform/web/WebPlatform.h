#pragma once
// The browser platform: a WebGL2 context on the page's canvas (the renderer's GLES 3.0 subset),
// touch and mouse as pointer input, Web Audio, the page's lifecycle (pause and save when it is
// hidden or closed, or when the browser takes the GL context away; every GL object made again
// when it gives it back), the phone's manners (WebPhone), the frame loop on the browser's
// animation frames, and the persistent data folder (IndexedDB behind /data, flushed after every
// write; see WebStorage.js).
//
//   engine::WebPlatform platform(scene);
//   if (!platform.Open({})) { std::fprintf(stderr, "%s\n", platform.Error().c_str()); return 1; }
//   platform.Attach();
//   platform.Loop([&] { return runner.Frame(); });   // returns; the page runs on

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/AppIdentity.h"
#include "engine/core/Math.h"
#include "engine/platform/PlatformBase.h"
#include "engine/render/AdaptiveRenderScale.h"

namespace engine {

class Scene;
class Renderer;
class WebAudio;
class WebPhone;

struct WebOptions {
    /// Who runs: the name on the platform's messages (the page itself carries the title).
    AppIdentity app;
    /// The canvas, as a CSS selector.
    std::string canvas = "#canvas";
    /// Drawing pixels per CSS pixel at most: phones report 3, and a 3x frame costs more to fill
    /// and present than it shows; 2 keeps text sharp.
    float maxPixelRatio = 2;
    bool antialias = true;
    bool audio = true;
    /// Above 0, every frame advances the scene by this many seconds whatever the clock says
    /// (scripted runs); 0: the real time since the last frame.
    float fixedDelta = 0;
    /// The world render scale (0.5..1); 0: adaptive, lowered while frames miss their time and
    /// raised again when they hold (AdaptiveRenderScale).
    float renderScale = 0;
};

class WebPlatform : public PlatformBase {
public:
    /// The folder whose files survive a reload and a browser restart.
    static constexpr const char* DataDir = "/data";

    explicit WebPlatform(Scene& scene);
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    /// Makes the WebGL2 context and listens to the canvas. False when the browser has no
    /// WebGL2; Error() then says so.
    bool Open(const WebOptions& options);
    const std::string& Error() const { return _error; }

    /// Puts the renderer and the sound output on the scene and gives it the screen size. Throws
    /// std::runtime_error when the renderer cannot start on this context.
    void Attach();
    /// Calls `frame` on every animation frame of the browser until it returns false. Returns at
    /// once: the browser drives the frames, so what `frame` uses must outlive the loop.
    void Loop(std::function<bool()> frame);

    /// One frame: the canvas size, the scene's frame, the after-frame hook; none while the
    /// page is hidden or has no GL context.
    bool RunFrame() override;
    std::uint64_t DrawCalls() const override;

    /// Starts writing the data folder to the browser's storage now (it also happens by itself
    /// after every file written there).
    static void SyncStorage();

    Renderer* GetRenderer() const { return _renderer; }
    vec2 DrawableSize() const { return _size; }
    /// The browser has taken the GL context away and not given it back yet.
    bool ContextLost() const { return _contextLost; }
    /// Keeps the phone's screen on (while a run goes on) or lets it dim.
    void SetKeepAwake(bool awake);

    // Called by the page's event handlers.
    void OnPointer(int type, vec2 cssPosition, bool touch, long fingerId);
    void OnVisibility(bool hidden);
    void OnContextLost();
    void OnContextRestored();
    /// One frame of Loop's.
    bool Tick();

private:
    /// Starts (or stops) listening to the canvas's touch and mouse and the page's lifecycle.
    void Listen(bool on);
    /// The sound stops and the data folder is written out as the game pauses (the page hidden,
    /// the GL context lost); the sound goes on after.
    void OnPause() override;
    void OnResume() override;
    double Now() const override;
    void UpdateSize();

    WebOptions _options;
    std::function<bool()> _frame;
    std::string _error;
    std::unique_ptr<WebAudio> _audio;
    std::unique_ptr<WebPhone> _phone;
    Scene& _scene;
    Renderer* _renderer = nullptr;
    std::intptr_t _context = 0;
    vec2 _size{0, 0};
    vec2 _cssSize{1, 1};
    Insets _safeArea;  // the page's safe-area insets, in canvas pixels
    AdaptiveRenderScale _adaptive;
    bool _contextLost = false;
};

}  // namespace engine
