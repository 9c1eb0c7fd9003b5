/*
 * Draws a scene with OpenGL, one frame per Render call. The frame's choices (camera, environment,
 * light, target) are gathered in a Pass by BeginFrame; BuildDrawList then turns the scene into
 * instanced batches, which the opaque and transparent passes draw from a single upload, with the
 * sky between them. Depending on multisampling and render scale, the picture is resolved and
 * stretched onto the screen before labels and UI go on top. The steps rely on GL state left by
 * earlier ones, so their order matters. GL objects live in Impl and can be dropped and made again
 * around a lost context.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/GlResources.h"
#include "engine/render/LabelFont.h"
#include "engine/render/Light.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/UiBatch.h"
#include "engine/render/WorldLabels.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

constexpr GLsizei InstanceStride = sizeof(InstanceData);
// DrawBatches hard-codes this layout: five attributes of four floats at offsets 0, 16, 32, 48 and
// 64. Changing InstanceData means changing those pointers too.
static_assert(sizeof(InstanceData) == 80);

}  // namespace

// The GL objects, and what the passes of a frame keep from one frame to the next.
struct Renderer::Impl : GlResources {
    float renderScale = 1;
    LabelFont font;
    DrawList drawList;
    // A member rather than a local so that its memory is reused from frame to frame.
    std::vector<MeshRenderer*> maybeVisible;  // this pass's renderers in the parts of space in view
    UiBatch uiBatch;
    std::uint64_t frames = 0;
    int drawCalls = 0;
    // Set after the first report of a missing sprite, so that the message is not printed every
    // frame.
    bool warnedSprite = false;

    // Puts the instances of all batches, opaque and transparent, into one buffer; it must run
    // before either DrawBatches pass of the frame.
    void UploadInstances(const DrawList& list) {
        if (list.instances.empty()) return;
        std::size_t bytes = list.instances.size() * sizeof(InstanceData);
        gl.glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        if (bytes > instanceBytes) {
            // At least doubling makes reallocations rare in a growing scene: a buffer of 800 bytes
            // asked to hold 880 grows to 1600. It never shrinks here.
            instanceBytes = std::max(bytes, instanceBytes * 2);
            gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes), nullptr,
                            GL_DYNAMIC_DRAW);
        }
        gl.glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                           list.instances.data());
    }

    /// Draws the opaque batches or the transparent ones (uploaded by UploadInstances).
    void DrawBatches(const DrawList& list, bool transparent) {
        if (list.instances.empty()) return;
        gl.glActiveTexture(GL_TEXTURE0);
        // -1 matches no real state, so the first batch sets everything whatever GL state was left
        // before; after that only differences are sent.
        int blend = -1, cull = -1, unlit = -1, program = -1;
        GLuint boundTexture = 0;
        for (const DrawBatch& b : list.batches) {
            if (b.count == 0 || b.state.transparent != transparent) continue;
            GpuMesh& m = MeshFor(b.mesh);
            GLuint tex = TextureFor(b.texture);
            // 0 or 1, used as an index: batches whose texture is the plain white one use lit[0],
            // the others lit[1].
            int textured = tex != white;
            if (program != textured) {
                program = textured;
                gl.glUseProgram(lit[program]);
                // Uniform values belong to a program, so after a switch the remembered unlit value
                // says nothing about the new one.
                unlit = -1;
            }
            if (tex != boundTexture) {
                gl.glBindTexture(GL_TEXTURE_2D, tex);
                boundTexture = tex;
            }
            if (blend != int(b.state.transparent)) {
                blend = b.state.transparent;
                if (blend) {
                    gl.glEnable(GL_BLEND);
                    // Transparent surfaces are tested against depth but do not write it, so they
                    // do not hide one another; they blend in the order of the list.
                    gl.glDepthMask(GL_FALSE);
                } else {
                    gl.glDisable(GL_BLEND);
                    gl.glDepthMask(GL_TRUE);
                }
            }
            if (cull != int(!b.state.doubleSided)) {
                cull = !b.state.doubleSided;
                if (cull)
                    gl.glEnable(GL_CULL_FACE);
                else
                    gl.glDisable(GL_CULL_FACE);
            }
            if (unlit != int(b.state.unlit)) {
                unlit = b.state.unlit;
                gl.glUniform1f(litU[program].unlit, unlit ? 1.0f : 0.0f);
            }
            gl.glBindVertexArray(m.vao);
            // glVertexAttribPointer takes the buffer bound at the time of the call, so the
            // instance buffer has to be bound before the pointers are set.
            gl.glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            // A batch starts in the middle of the shared buffer, so the pointers are moved instead
            // of passing a first instance. For first = 10 the base is 800, and attributes 3 to 7
            // start at 800, 816, 832, 848 and 864.
            std::size_t base = static_cast<std::size_t>(b.first) * sizeof(InstanceData);
            for (GLuint c = 0; c < 4; ++c)
                gl.glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, InstanceStride,
                                         reinterpret_cast<void*>(base + c * 16));
            gl.glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, InstanceStride,
                                     reinterpret_cast<void*>(base + 64));
            gl.glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                       static_cast<GLsizei>(b.count));
            ++drawCalls;
        }
        // Back to the state that the sky and later passes expect. The depth mask matters most:
        // while it is off, glClear does not clear depth either.
        gl.glBindVertexArray(0);
        gl.glDisable(GL_BLEND);
        gl.glDepthMask(GL_TRUE);
        gl.glEnable(GL_CULL_FACE);
    }

    /// Resolves the multisampled picture's rectangle into the same one of `into`, and binds it.
    void Resolve(GLuint into, int x, int y, int width, int height) {
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled.framebuffer);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into);
        // Source and destination rectangles are the same because a multisampled blit cannot scale.
        // Only colour is copied, so the destination's depth does not hold the world. The blit
        // obeys the scissor test, which BeginFrame has switched off by now.
        gl.glBlitFramebuffer(x, y, x + width, y + height, x, y, x + width, y + height,
                             GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, into);
    }

    /// Stretches the world's picture over the view, whose lower-left corner is at x, y.
    void PresentTarget(int x, int y, int width, int height) {
        // Needs a finished picture in target.color, so a multisampled one must be resolved first.
        // Blending and culling stay off afterwards; DrawOverlays sets both for itself.
        gl.glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
        gl.glViewport(x, y, width, height);
        gl.glDisable(GL_DEPTH_TEST);
        gl.glDisable(GL_BLEND);
        gl.glDisable(GL_CULL_FACE);
        gl.glUseProgram(screenProgram);
        gl.glUniform1i(screenTexture, 0);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, target.color);
        // The three vertices have no attributes, but drawing still needs a vertex array bound,
        // hence the empty one.
        gl.glBindVertexArray(emptyVao);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls;
        gl.glBindVertexArray(0);
        gl.glEnable(GL_DEPTH_TEST);
    }

    // Draws one batch with the given matrix; blending, culling and depth testing are the caller's
    // business. It runs twice a frame on the same buffer, which works because GL finishes earlier
    // draws with the data they were issued with.
    void DrawUi(const UiBatch& batch, const glm::mat4& matrix) {
        if (batch.Vertices().empty()) return;
        gl.glUseProgram(ui);
        gl.glUniformMatrix4fv(uiU.matrix, 1, GL_FALSE, glm::value_ptr(matrix));
        gl.glUniform1i(uiU.texture, 0);
        gl.glBindVertexArray(uiVao);
        gl.glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        std::size_t bytes = batch.Vertices().size() * sizeof(UiVertex);
        if (bytes > uiBytes) {
            uiBytes = std::max(bytes, uiBytes * 2);
            gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiBytes), nullptr,
                            GL_DYNAMIC_DRAW);
        }
        gl.glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                           batch.Vertices().data());
        gl.glActiveTexture(GL_TEXTURE0);
        // Each run is a stretch of vertices with one texture and one outline style. Runs are drawn
        // in order, so later ones cover earlier ones.
        for (const UiBatch::Run& run : batch.Runs()) {
            gl.glBindTexture(GL_TEXTURE_2D, TextureFor(run.texture));
            gl.glUniform1f(uiU.distanceField, run.distanceField ? 1.0f : 0.0f);
            gl.glUniform4f(uiU.outline, run.outline.r, run.outline.g, run.outline.b, run.outline.a);
            gl.glUniform1f(uiU.outlineWidth, run.outlineWidth);
            gl.glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first),
                            static_cast<GLsizei>(run.count));
            ++drawCalls;
        }
        gl.glBindVertexArray(0);
    }
};

Renderer::Renderer(Scene& scene, ProcLoader loader, AppIdentity app,
                   std::future<std::unique_ptr<Font>> font)
    : _scene(scene), _app(std::move(app)), _impl(std::make_unique<Impl>()) {
    auto& I = *_impl;
    // The GL functions must be loaded before anything else here, since making the objects calls
    // them. The result names what could not be found and is empty on success.
    std::string missing = I.gl.Load(loader);
    if (!missing.empty()) throw std::runtime_error("the GL context lacks " + missing);
    MakeGlObjects();
    I.font.Begin(_app, std::move(font));
}

void Renderer::MakeGlObjects() {
    _impl->Make();
}

void Renderer::ForgetGlObjects(bool contextLost) {
    _impl->Forget(contextLost);
}

std::unique_ptr<Font> Renderer::LoadDefaultFont(const AppIdentity& app) {
    return LabelFont::LoadDefault(app);
}

void Renderer::SetMultisampling(int samples) {
    // 0 turns multisampling off. The value is a wish: BeginFrame lowers it to what the context
    // offers, so 16 becomes 4 where maxSamples is 4.
    if (samples < 0 || samples > 16)
        throw std::out_of_range("multisampling of " + std::to_string(samples) +
                                " samples is not in 0..16");
    _impl->samples = samples;
}

bool Renderer::SoftwareRasteriser() const {
    // Looks for known software renderers as part of the driver's renderer string; the match is
    // case-sensitive.
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (_impl->rendererName.find(name) != std::string::npos) return true;
    return false;
}

void Renderer::SetRenderScale(float scale) {
    // The negated form also refuses NaN. The new scale takes effect with the next frame.
    if (!(scale >= 0.5f && scale <= 1.0f))
        throw std::out_of_range("render scale " + std::to_string(scale) + " is not in 0.5..1");
    _impl->renderScale = scale;
}

float Renderer::RenderScale() const {
    return _impl->renderScale;
}

bool Renderer::HasGlObjects() const {
    return _impl->live;
}

const std::string& Renderer::GlVersion() const {
    return _impl->version;
}

const Font* Renderer::GetFont() const {
    return _impl->font.Get();
}

Renderer::~Renderer() {
    ForgetGlObjects(false);
}

// What the steps of one frame hand to each other. It is made anew for every Render and its
// pointers do not own anything, so nothing may keep them beyond the frame.
struct Renderer::Pass {
    vec2 screen{0};
    int width = 1, height = 1;
    Camera* camera = nullptr;
    Environment defaults;
    Environment* env = nullptr;
    DirectionalLight* light = nullptr;
    glm::mat4 viewProj{1};
    SpriteLibrary* sprites = nullptr;
    /// The scene goes to the world's render target, to be stretched over the view.
    bool offscreen = false;
    /// The scene is drawn multisampled, to be resolved after the transparent pass.
    bool multisampled = false;
    /// The view's lower-left corner in the window, in GL's rows from the bottom.
    int x = 0, y = 0;

    /// The active environment, or the defaults when there is none.
    const Environment& Env() const { return env ? *env : defaults; }
};

void Renderer::Render() {
    // Between a lost context and its restore there is nothing to draw with.
    if (!_impl->live) {
        // Zeroed so that callers do not read the last drawn frame's numbers as current.
        _stats = {};
        return;
    }
    Pass pass;
    BeginFrame(pass);
    // Needs the view and the view-projection matrix that BeginFrame has just computed, and itself
    // sets pass.sprites, which the overlays use.
    BuildDrawList(pass);
    SetUpLighting(pass);
    DrawOpaque();
    // The sky after the opaque scene, where nothing covered the far plane.
    DrawSky(pass);
    // After the sky, because these surfaces blend with what is already there and leave no depth; a
    // sky drawn later would paint over them.
    DrawTransparent();
    // The samples go to the render target when there is one, otherwise straight to the view's
    // place on the screen. The resolve has to come before PresentTarget, which reads the target.
    if (pass.multisampled) {
        if (pass.offscreen)
            _impl->Resolve(_impl->target.framebuffer, 0, 0, _impl->target.width,
                           _impl->target.height);
        else
            _impl->Resolve(_impl->screenFramebuffer, pass.x, pass.y, pass.width, pass.height);
    }
    if (pass.offscreen) _impl->PresentTarget(pass.x, pass.y, pass.width, pass.height);
    // The UI goes over the view.
    _impl->gl.glViewport(pass.x, pass.y, pass.width, pass.height);
    FinishFrame(DrawOverlays(pass));
}

void Renderer::BeginFrame(Pass& pass) {
    auto& I = *_impl;
    auto& gl = I.gl;
    I.drawCalls = 0;
    pass.screen = _scene.ScreenSize();
    // At least one pixel each way, so that a minimised window neither divides by zero in the
    // aspect ratio nor asks for an empty target.
    pass.width = std::max(1, static_cast<int>(pass.screen.x));
    pass.height = std::max(1, static_cast<int>(pass.screen.y));
    const float aspect = static_cast<float>(pass.width) / static_cast<float>(pass.height);

    if (auto* cams = _scene.GetSystem<Registry<Camera>>()) pass.camera = cams->FirstActive();
    if (pass.camera) {
        _view = pass.camera->View(aspect);
    } else {
        // Without an active camera the scene is still drawn, from a default view with the
        // projection of a default-constructed camera.
        Camera fallback;
        _view = CameraView{};
        _view.projection = fallback.ProjectionMatrix(aspect);
    }
    if (auto* envs = _scene.GetSystem<Registry<Environment>>()) pass.env = envs->FirstActive();
    if (auto* lights = _scene.GetSystem<Registry<DirectionalLight>>())
        pass.light = lights->FirstActive();

    const int samples = std::min(I.samples, I.maxSamples);
    // Where a multisampled picture cannot be resolved into the screen, it goes through the
    // render target at any scale.
    const bool viaTarget = samples > 0 && !I.ResolvesToScreen();
    Color bg = pass.camera ? pass.camera->BackgroundColor() : Color(0.55f, 0.78f, 0.95f, 1);
    // glClear respects the depth mask, so it must be on before the clears below.
    gl.glDepthMask(GL_TRUE);
    // Runs after the camera and environment are chosen, because it takes its colour from them, and
    // before another framebuffer is bound. It also sets pass.x and pass.y and may leave the
    // scissor test on.
    ClearBesideView(pass);
    // Below scale 1 the scene is drawn smaller, into the world's render target.
    auto scaled = [&](int n) {
        // Rounds to the nearest pixel: 1280 at scale 0.75 gives 960, and 719 at 0.5 gives 360.
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(n) * I.renderScale)));
    };
    const int sceneWidth = scaled(pass.width), sceneHeight = scaled(pass.height);
    // The target is only bound when it is needed. If BindTarget fails, offscreen stays false and
    // the scene is drawn at full size without it.
    pass.offscreen = (sceneWidth < pass.width || sceneHeight < pass.height || viaTarget) &&
                     I.BindTarget(sceneWidth, sceneHeight);
    if (pass.offscreen) {
        // The scissor rectangle is in window coordinates and could cut off part of the target,
        // which starts at 0, 0.
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glViewport(0, 0, sceneWidth, sceneHeight);
    }
    // Multisampled, the world is drawn in a framebuffer of its own: the target's size, or the
    // window's with the view where it is on the screen.
    if (samples > 0) {
        const vec2 window = _scene.Layout().Window();
        // Matching the window's size keeps the viewport and scissor set by ClearBesideView valid,
        // and lets Resolve copy the same rectangle. On failure the flag stays false and no resolve
        // takes place.
        pass.multisampled =
            pass.offscreen ? I.BindMultisampled(sceneWidth, sceneHeight, samples)
                           : I.BindMultisampled(std::max(1, static_cast<int>(window.x)),
                                                std::max(1, static_cast<int>(window.y)), samples);
    }
    gl.glClearColor(bg.r, bg.g, bg.b, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Needed only to limit the clear to the view; left on, it would also cut later draws and
    // blits.
    gl.glDisable(GL_SCISSOR_TEST);
    // Alpha has factors of its own so that an opaque picture stays opaque: drawing alpha 0.5 over
    // 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    pass.viewProj = _view.ViewProjection();
}

void Renderer::ClearBesideView(Pass& pass) {
    auto& gl = _impl->gl;
    const ScreenLayout& layout = _scene.Layout();
    const vec2 window = layout.Window(), origin = layout.ViewOrigin();
    // GL counts rows from the bottom.
    const int x = pass.x = static_cast<int>(origin.x);
    // The layout's origin counts from the top: in a window 1080 high, a view 800 high that starts
    // 100 from the top has its lower edge at 1080 - 100 - 800 = 180.
    const int y = pass.y = static_cast<int>(window.y - origin.y) - pass.height;
    gl.glViewport(x, y, pass.width, pass.height);
    // When the view fills the window there is no border, and the scissor test is not enabled here.
    if (layout.ViewSize() == window) return;
    // The window around the view is filled with the colour of the horizon, so the view reads
    // as a window onto the same sky; then only the view is cleared for the scene.
    const Color side = pass.env && pass.Env().skyGradient ? pass.Env().skyHorizon
                       : pass.camera                      ? pass.camera->BackgroundColor()
                                                          : Color(0.55f, 0.78f, 0.95f, 1);
    // A scissor rectangle would limit this clear, which has to reach the whole window. It is then
    // set to the view, so that the scene's clear in BeginFrame leaves the border alone.
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glClearColor(side.r * 0.8f, side.g * 0.8f, side.b * 0.8f, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glScissor(x, y, pass.width, pass.height);
}

void Renderer::BuildDrawList(Pass& pass) {
    auto& list = _impl->drawList;
    list.Clear();
    auto& library = _scene.GetOrAddSystem<MeshLibrary>();
    auto& sprites = _scene.GetOrAddSystem<SpriteLibrary>();
    pass.sprites = &sprites;
    if (auto* shadows = _scene.GetSystem<Registry<BlobShadow>>())
        list.AddShadows(shadows->All(), library.Plane(), sprites.Get("shadow"));
    Frustum frustum(pass.viewProj);
    // Fog that ends in the horizon's colour under a sky gradient hides what lies past it below
    // the eye: those are not drawn at all.
    std::optional<FogVeil> veil;
    // The veil needs a real environment, a fog range that is not empty, and a fog colour exactly
    // equal to the horizon's (alpha is ignored). With any other colour, things past fogEnd would
    // stand out against the sky and leaving them out would show.
    const Environment& E = pass.Env();
    if (pass.env && E.skyGradient && E.fogEnd > E.fogStart &&
        vec3(E.fogColor) == vec3(E.skyHorizon))
        veil = FogVeil{_view.position, E.fogEnd};
    if (auto* all = _scene.GetSystem<MeshRenderers>()) {
        auto& seen = _impl->maybeVisible;
        // Culling has two stages: the grid first picks renderers by parts of space, then
        // AddRenderers gets the same frustum and veil for the ones that remain.
        all->MaybeVisible(library, &frustum, veil ? &*veil : nullptr, seen);
        list.AddRenderers(seen, &frustum, library, sprites, veil ? &*veil : nullptr);
    }
    if (auto* ps = _scene.GetSystem<ParticleSystems>())
        list.AddParticles(ps->All(), library.Quad());
    // Comes last, once shadows, renderers and particles are all in the list, and before the upload
    // that reads its instances.
    list.Finish(_view.position);
}

void Renderer::SetUpLighting(const Pass& pass) {
    auto& I = *_impl;
    auto& gl = I.gl;
    gl.glEnable(GL_DEPTH_TEST);
    // With GL_LESS, a fragment exactly on the far plane would fail against the cleared depth of 1;
    // the sky is drawn there and needs the equal case.
    gl.glDepthFunc(GL_LEQUAL);
    gl.glEnable(GL_CULL_FACE);
    gl.glCullFace(GL_BACK);
    // Our triangles wind so that cross(b - a, c - a) points outwards; in a left-handed view
    // that is clockwise on screen.
    gl.glFrontFace(GL_CW);
    const DirectionalLight* light = pass.light;
    // Without an active light, a fixed one shines down at a slant, so that a scene without lights
    // is still visible and shaded.
    vec3 dir = light ? glm::normalize(light->Direction()) : glm::normalize(vec3(0.3f, -1, 0.5f));
    Color lc = light ? light->GetColor() * light->Intensity() : Color(0.6f);
    const Environment& E = pass.Env();
    // The untextured and textured programs each hold their own uniforms, so every value is set in
    // both; DrawBatches may then switch between them freely.
    for (int i = 0; i < 2; ++i) {
        const auto& U = I.litU[i];
        gl.glUseProgram(I.lit[i]);
        gl.glUniformMatrix4fv(U.viewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProj));
        gl.glUniform1i(U.texture, 0);
        gl.glUniform3f(U.lightDir, dir.x, dir.y, dir.z);
        gl.glUniform3f(U.lightColor, lc.r, lc.g, lc.b);
        gl.glUniform3f(U.ambientSky, E.ambientSky.r, E.ambientSky.g, E.ambientSky.b);
        gl.glUniform3f(U.ambientGround, E.ambientGround.r, E.ambientGround.g, E.ambientGround.b);
        gl.glUniform3f(U.cameraPos, _view.position.x, _view.position.y, _view.position.z);
        gl.glUniform3f(U.fogColor, E.fogColor.r, E.fogColor.g, E.fogColor.b);
        // The fog end is sent as 0 when no environment is active, whatever the defaults hold.
        gl.glUniform2f(U.fogRange, E.fogStart, pass.env ? E.fogEnd : 0.0f);
        gl.glUniform1f(U.unlit, 0);
    }
}

void Renderer::DrawOpaque() {
    // This one upload also serves DrawTransparent, which therefore must not run without DrawOpaque
    // before it in the frame.
    _impl->UploadInstances(_impl->drawList);
    _impl->DrawBatches(_impl->drawList, false);
}

void Renderer::DrawSky(const Pass& pass) {
    const Environment& E = pass.Env();
    // Without a gradient the background colour from BeginFrame's clear remains as the sky.
    if (!pass.env || !E.skyGradient) return;
    auto& I = *_impl;
    auto& gl = I.gl;
    // The sky must not leave depth behind, and with culling off the winding of its triangle does
    // not matter.
    gl.glDepthMask(GL_FALSE);
    gl.glDisable(GL_CULL_FACE);
    gl.glUseProgram(I.sky);
    // The inverse takes points on the screen back to the world, which lets the gradient follow the
    // camera's direction.
    glm::mat4 inv = glm::inverse(pass.viewProj);
    gl.glUniformMatrix4fv(I.skyU.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    gl.glUniform3f(I.skyU.zenith, E.skyZenith.r, E.skyZenith.g, E.skyZenith.b);
    gl.glUniform3f(I.skyU.horizon, E.skyHorizon.r, E.skyHorizon.g, E.skyHorizon.b);
    gl.glBindVertexArray(I.emptyVao);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    ++I.drawCalls;
    gl.glBindVertexArray(0);
    gl.glDepthMask(GL_TRUE);
    gl.glEnable(GL_CULL_FACE);
}

void Renderer::DrawTransparent() {
    _impl->DrawBatches(_impl->drawList, true);
}

// Sets the state shared by both kinds of UI, draws world labels first so that the screen UI covers
// them, and restores the state. Returns the number of quads drawn, for the statistics.
int Renderer::DrawOverlays(const Pass& pass) {
    auto& gl = _impl->gl;
    gl.glDisable(GL_CULL_FACE);
    gl.glEnable(GL_BLEND);
    gl.glDepthMask(GL_FALSE);
    int uiQuads = 0;
    if (auto* uiSystem = _scene.GetSystem<UISystem>()) {
        auto canvases = uiSystem->Canvases();
        uiQuads += DrawWorldLabels(pass, canvases);
        uiQuads += DrawScreenUi(pass, canvases);
    }
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    gl.glEnable(GL_DEPTH_TEST);
    return uiQuads;
}

int Renderer::DrawWorldLabels(const Pass& pass, const std::vector<Canvas*>& canvases) {
    auto& I = *_impl;
    // Depth testing is not switched back on here; the screen UI that follows relies on it being
    // off, and DrawOverlays restores it at the end.
    I.uiBatch.Clear();
    // Labels in the world are drawn over it (a label hidden by what it names helps nobody).
    I.gl.glDisable(GL_DEPTH_TEST);
    WorldLabels::Lay(I.uiBatch, canvases, GetFont(), *pass.sprites, _view, pass.screen);
    const int quads = static_cast<int>(I.uiBatch.QuadCount());
    // Label vertices are in world space, so they go through the camera's matrix, unlike the screen
    // UI's pixels.
    I.DrawUi(I.uiBatch, pass.viewProj);
    return quads;
}

int Renderer::DrawScreenUi(const Pass& pass, const std::vector<Canvas*>& canvases) {
    auto& I = *_impl;
    // Both UI passes share this batch. It can be refilled because DrawUi has already copied the
    // labels' vertices into the GL buffer.
    I.uiBatch.Clear();
    for (Canvas* c : canvases)
        if (!c->IsWorldSpace()) I.uiBatch.AddCanvas(*c, GetFont(), *pass.sprites, nullptr);
    const int quads = static_cast<int>(I.uiBatch.QuadCount());
    // Canvas units under a screen-space canvas are pixels, origin bottom-left, y up.
    I.DrawUi(I.uiBatch, glm::ortho(0.0f, static_cast<float>(pass.width), 0.0f,
                                   static_cast<float>(pass.height)));
    // Only the first missing sprite is reported in this renderer's lifetime; later ones are drawn
    // without a message.
    if (!I.warnedSprite && !I.uiBatch.MissingSprite().empty()) {
        I.warnedSprite = true;
        std::fprintf(stderr, "%s\n",
                     _app.Message("no sprite named \"" + I.uiBatch.MissingSprite() +
                                  "\"; drawn as a plain box")
                         .c_str());
    }
    return quads;
}

void Renderer::FinishFrame(int uiQuads) {
    auto& I = *_impl;
    // Pruning comes after drawing, at frames 120, 240 and so on. Frames skipped for want of a
    // context are not counted.
    if (++I.frames % 120 == 0) I.Prune();
    // Draw calls include the sky, the UI runs and the final stretch, so they can exceed the number
    // of batches.
    _stats.drawCalls = I.drawCalls;
    _stats.batches = static_cast<int>(I.drawList.batches.size());
    _stats.instances = static_cast<int>(I.drawList.instances.size());
    _stats.uiQuads = uiQuads;
}

std::vector<std::uint8_t> Renderer::ReadPixels(int& width, int& height) const {
    // Reads the whole window, so a view smaller than the window comes with the border around it.
    return ReadWindowPixels(_impl->gl, _scene.Layout().Window(), width, height);
}

bool Renderer::SaveScreenshot(const std::string& path) const {
    return WriteScreenshot(_impl->gl, _scene.Layout().Window(), path);
}

}  // namespace engine
