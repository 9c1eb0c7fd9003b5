#pragma once
// Draws the scene every frame through OpenGL ES 3.0 (or desktop GL 3.3 with the same shaders):
// the sky, every active mesh renderer (instanced by mesh and material state), blob shadows,
// particles, world-space labels facing the camera, then the screen-space UI. The platform
// creates it once a GL context is current and adds it to the scene:
//   scene.AddSystem<Renderer>(scene, SDL_GL_GetProcAddress, app);
// Renderer.cpp runs the passes; the GL objects they draw with are GlResources (internal).

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AppIdentity.h"
#include "engine/core/SceneSystem.h"
#include "engine/render/Camera.h"

namespace engine {

class Scene;
class Font;
class Canvas;

class Renderer : public SceneSystem {
public:
    using ProcLoader = void* (*)(const char*);

    /// Loads the GL entry points and builds the shaders. Throws std::runtime_error when the
    /// context lacks a function or a shader does not build. The font of labels comes from
    /// `font` when given (it may still be baking, begun before the context existed), else it is
    /// loaded here. `app` names who speaks in the renderer's messages and where the font is.
    Renderer(Scene& scene, ProcLoader loader, AppIdentity app = {},
             std::future<std::unique_ptr<Font>> font = {});
    ~Renderer() override;

    void Render() override;

    /// Makes every GL object the renderer draws with on the current context: the programs,
    /// buffers and vertex arrays, the white texture and the world's render target (made when
    /// first drawn into). Meshes and
    /// textures (the font and sprite atlases among them) are uploaded again from the copies they
    /// keep when next drawn. The constructor calls it; throws as the constructor does.
    /// After a lost GL context: ForgetGlObjects(true) when it is lost, MakeGlObjects() once the
    /// restored context is current; frames drawn in between draw nothing.
    void MakeGlObjects();
    /// Forgets every GL object. With `contextLost` their names are only dropped (they died with
    /// their context and must not be deleted); otherwise they are deleted, their context current.
    void ForgetGlObjects(bool contextLost);
    /// True between MakeGlObjects and ForgetGlObjects.
    bool HasGlObjects() const;

    /// Below 1 the 3D scene is drawn at `scale` times the screen's resolution into an offscreen
    /// target stretched over the screen, and the labels and UI over it at full resolution; at 1
    /// (the default) the scene goes straight to the screen. Cheap to call every frame (the
    /// browser's adaptive mode does); takes effect from the next frame. Throws
    /// std::out_of_range outside 0.5..1.
    void SetRenderScale(float scale);
    float RenderScale() const;
    /// Draws the 3D scene with `samples` samples a pixel (0: none, the default) into its own
    /// framebuffer, resolved before the labels and UI; fewer where the driver has fewer, none
    /// where it has no multisampled framebuffers. Throws std::out_of_range outside 0..16.
    void SetMultisampling(int samples);
    /// The driver draws on the CPU (Mesa's llvmpipe or softpipe, SwiftShader), where every sample
    /// and every pixel costs the frame.
    bool SoftwareRasteriser() const;

    /// Figures of the last drawn frame.
    struct Stats {
        int drawCalls = 0;
        int batches = 0;
        int instances = 0;
        int uiQuads = 0;
    };
    const Stats& LastFrame() const { return _stats; }

    /// The pixels of the frame just drawn in the whole window, the view and what is beside it
    /// (RGBA, rows from the top); call after Render and
    /// before the buffers are swapped.
    std::vector<std::uint8_t> ReadPixels(int& width, int& height) const;
    /// Writes the frame just drawn to a PNG file; false when it cannot.
    bool SaveScreenshot(const std::string& path) const;

    /// "OpenGL ES 3.2 Mesa ..." or the like.
    const std::string& GlVersion() const;
    /// The font of labels; nullptr when no font file was found (text is then not drawn).
    const Font* GetFont() const;
    /// The default font (Font::FindDefault with the app's font variable); nullptr, said on
    /// stderr, when there is none.
    static std::unique_ptr<Font> LoadDefaultFont(const AppIdentity& app);

    /// The view the last frame was drawn from (from the first active camera, or a default).
    const CameraView& LastView() const { return _view; }

private:
    struct Impl;
    /// What the passes of one frame share: the screen, the view, the environment and light.
    struct Pass;
    // The passes of a frame, in the order Render runs them.
    void BeginFrame(Pass& pass);
    /// Points GL at the view in the window, and fills the window around it.
    void ClearBesideView(Pass& pass);
    void BuildDrawList(Pass& pass);
    void SetUpLighting(const Pass& pass);
    void DrawOpaque();
    void DrawSky(const Pass& pass);
    void DrawTransparent();
    /// World labels and the screen's UI; returns the quads drawn.
    int DrawOverlays(const Pass& pass);
    int DrawWorldLabels(const Pass& pass, const std::vector<Canvas*>& canvases);
    int DrawScreenUi(const Pass& pass, const std::vector<Canvas*>& canvases);
    void FinishFrame(int uiQuads);

    Scene& _scene;
    AppIdentity _app;
    std::unique_ptr<Impl> _impl;
    Stats _stats;
    CameraView _view;
};

}  // namespace engine
