#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Png.h"
#include "engine/render/Shaders.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/UiBatch.h"
#include "engine/render/WorldLabels.h"
#include "engine/render/gl/GlApi.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

constexpr GLsizei InstanceStride = sizeof(InstanceData);
static_assert(sizeof(InstanceData) == 80);
static_assert(sizeof(Vertex) == 32);
static_assert(sizeof(UiVertex) == 36);

}  // namespace

struct Renderer::Impl {
    gl::Api gl;
    bool es = true;
    /// The GL objects below exist (MakeGlObjects ran and no ForgetGlObjects since).
    bool live = false;

    // The lit program twice: [0] for plain colours, [1] with a texture fetch.
    GLuint lit[2] = {0, 0};
    GLuint sky = 0, ui = 0;
    struct LitUniforms {
        GLint viewProj, texture, lightDir, lightColor, ambientSky, ambientGround, unlit, cameraPos,
            fogColor, fogRange;
    } litU[2]{};
    struct {
        GLint invViewProj, zenith, horizon;
    } skyU{};
    struct {
        GLint matrix, texture, distanceField, outline, outlineWidth;
    } uiU{};

    // The world's render target when the scene is drawn below the screen's resolution.
    struct Target {
        GLuint framebuffer = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    } target;
    // The world's multisampled picture, resolved into the render target or the screen.
    struct Multisampled {
        GLuint framebuffer = 0, color = 0, depth = 0;
        int width = 0, height = 0, samples = 0;
    } multisampled;
    int samples = 0;
    GLint maxSamples = 0;
    /// Whether a multisampled picture resolves straight into the screen: 0 not yet tried.
    int resolvesToScreen = 0;
    GLuint screenProgram = 0;
    GLint screenTexture = -1;
    /// The framebuffer the platform presents (0 but on platforms that draw through their own).
    GLuint screenFramebuffer = 0;
    float renderScale = 1;

    GLuint instanceVbo = 0;
    std::size_t instanceBytes = 0;
    GLuint emptyVao = 0;
    GLuint uiVao = 0, uiVbo = 0;
    std::size_t uiBytes = 0;
    GLuint white = 0;

    struct GpuMesh {
        std::weak_ptr<const Mesh> owner;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    struct GpuTexture {
        std::weak_ptr<const Texture> owner;
        GLuint id = 0;
    };
    std::unordered_map<const Texture*, GpuTexture> textures;

    DrawList drawList;
    UiBatch uiBatch;
    std::uint64_t frames = 0;
    int drawCalls = 0;
    bool warnedSprite = false;

    GLuint Compile(GLenum type, const char* body, const char* defines) {
        std::string src = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                             : "#version 330 core\n";
        src += defines;
        src += body;
        GLuint s = gl.glCreateShader(type);
        const char* p = src.c_str();
        gl.glShaderSource(s, 1, &p, nullptr);
        gl.glCompileShader(s);
        GLint ok = 0;
        gl.glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl.glGetShaderInfoLog(s, sizeof log, nullptr, log);
            gl.glDeleteShader(s);
            throw std::runtime_error(std::string("shader does not compile: ") + log);
        }
        return s;
    }
    GLuint Program(const char* vs, const char* fs, const char* defines = "") {
        GLuint v = Compile(GL_VERTEX_SHADER, vs, defines);
        GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines);
        GLuint p = gl.glCreateProgram();
        gl.glAttachShader(p, v);
        gl.glAttachShader(p, f);
        gl.glLinkProgram(p);
        gl.glDeleteShader(v);
        gl.glDeleteShader(f);
        GLint ok = 0;
        gl.glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl.glGetProgramInfoLog(p, sizeof log, nullptr, log);
            gl.glDeleteProgram(p);
            throw std::runtime_error(std::string("shaders do not link: ") + log);
        }
        return p;
    }

    GLuint Upload(const Texture& t) {
        GLuint id = 0;
        gl.glGenTextures(1, &id);
        gl.glBindTexture(GL_TEXTURE_2D, id);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool single = t.channels == 1;
        const bool mip = t.smooth && !single;
        // The smaller levels are made here rather than by glGenerateMipmap, which costs a
        // software driver tens of milliseconds of shader building on its first calls.
        int level = 0;
        UploadLevel(t, level);
        for (Texture smaller = t; mip && (smaller.width > 1 || smaller.height > 1);) {
            smaller = smaller.Halved();
            UploadLevel(smaller, ++level);
        }
        GLint mag = t.smooth ? GL_LINEAR : GL_NEAREST;
        GLint min = mip ? GL_LINEAR_MIPMAP_LINEAR : mag;
        GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return id;
    }

    /// One level of the bound texture.
    void UploadLevel(const Texture& t, int level) {
        // Rows are stored top down; GL wants the bottom row first.
        std::size_t row = static_cast<std::size_t>(t.width) * t.channels;
        std::vector<std::uint8_t> flipped(t.pixels.size());
        for (int y = 0; y < t.height; ++y)
            std::memcpy(flipped.data() + static_cast<std::size_t>(t.height - 1 - y) * row,
                        t.pixels.data() + static_cast<std::size_t>(y) * row, row);
        const bool single = t.channels == 1;
        gl.glTexImage2D(GL_TEXTURE_2D, level, single ? GL_R8 : GL_RGBA8, t.width, t.height, 0,
                        single ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    }

    GLuint TextureFor(const TextureRef& t) {
        if (!t || t->width <= 0 || t->height <= 0 ||
            t->pixels.size() < static_cast<std::size_t>(t->width) * t->height * t->channels)
            return white;
        auto it = textures.find(t.get());
        if (it != textures.end()) {
            if (it->second.owner.lock() == t) return it->second.id;
            gl.glDeleteTextures(1, &it->second.id);  // a new texture at a freed one's address
            textures.erase(it);
        }
        GpuTexture g{t, Upload(*t)};
        textures.emplace(t.get(), g);
        return g.id;
    }

    GpuMesh& MeshFor(const MeshRef& m) {
        auto it = meshes.find(m.get());
        if (it != meshes.end()) {
            if (it->second.owner.lock() == m) return it->second;
            Free(it->second);
            meshes.erase(it);
        }
        GpuMesh g;
        g.owner = m;
        gl.glGenVertexArrays(1, &g.vao);
        gl.glBindVertexArray(g.vao);
        gl.glGenBuffers(1, &g.vbo);
        gl.glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        gl.glBufferData(GL_ARRAY_BUFFER,
                        static_cast<GLsizeiptr>(m->Vertices().size() * sizeof(Vertex)),
                        m->Vertices().data(), GL_STATIC_DRAW);
        gl.glGenBuffers(1, &g.ibo);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                        static_cast<GLsizeiptr>(m->Indices().size() * sizeof(std::uint32_t)),
                        m->Indices().data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<GLsizei>(m->Indices().size());
        gl.glEnableVertexAttribArray(0);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                 reinterpret_cast<void*>(offsetof(Vertex, position)));
        gl.glEnableVertexAttribArray(1);
        gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                 reinterpret_cast<void*>(offsetof(Vertex, normal)));
        gl.glEnableVertexAttribArray(2);
        gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                 reinterpret_cast<void*>(offsetof(Vertex, uv)));
        for (GLuint a = 3; a <= 7; ++a) {
            gl.glEnableVertexAttribArray(a);
            gl.glVertexAttribDivisor(a, 1);
        }
        gl.glBindVertexArray(0);
        return meshes.emplace(m.get(), g).first->second;
    }

    void Free(GpuMesh& g) {
        gl.glDeleteVertexArrays(1, &g.vao);
        gl.glDeleteBuffers(1, &g.vbo);
        gl.glDeleteBuffers(1, &g.ibo);
    }

    /// Drops GPU copies of meshes and textures nobody holds any more.
    void Prune() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                Free(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                gl.glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    void UploadInstances(const DrawList& list) {
        if (list.instances.empty()) return;
        std::size_t bytes = list.instances.size() * sizeof(InstanceData);
        gl.glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        if (bytes > instanceBytes) {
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
        int blend = -1, cull = -1, unlit = -1, program = -1;
        GLuint boundTexture = 0;
        for (const DrawBatch& b : list.batches) {
            if (b.count == 0 || b.state.transparent != transparent) continue;
            GpuMesh& m = MeshFor(b.mesh);
            GLuint tex = TextureFor(b.texture);
            int textured = tex != white;
            if (program != textured) {
                program = textured;
                gl.glUseProgram(lit[program]);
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
            gl.glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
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
        gl.glBindVertexArray(0);
        gl.glDisable(GL_BLEND);
        gl.glDepthMask(GL_TRUE);
        gl.glEnable(GL_CULL_FACE);
    }

    /// Makes the world's render target `width` × `height` (once per size) and binds it; false
    /// (the screen bound) when this driver cannot draw into one.
    bool BindTarget(int width, int height) {
        if (target.width != width || target.height != height) {
            FreeTarget();
            gl.glGenTextures(1, &target.color);
            gl.glBindTexture(GL_TEXTURE_2D, target.color);
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                            nullptr);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gl.glGenRenderbuffers(1, &target.depth);
            gl.glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
            gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
            gl.glGenFramebuffers(1, &target.framebuffer);
            gl.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                      target.color, 0);
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                         target.depth);
            if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                FreeTarget();
                gl.glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
                return false;
            }
            target.width = width;
            target.height = height;
        }
        gl.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        return true;
    }

    /// Makes the multisampled framebuffer (once per size and count) and binds it; false (the
    /// screen or target left bound) when the driver cannot.
    bool BindMultisampled(int width, int height, int count) {
        Multisampled& m = multisampled;
        if (m.width != width || m.height != height || m.samples != count) {
            FreeMultisampled();
            GLint drawn = 0;
            gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
            gl.glGenRenderbuffers(1, &m.color);
            gl.glBindRenderbuffer(GL_RENDERBUFFER, m.color);
            gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_RGBA8, width, height);
            gl.glGenRenderbuffers(1, &m.depth);
            gl.glBindRenderbuffer(GL_RENDERBUFFER, m.depth);
            gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_DEPTH_COMPONENT24, width,
                                                height);
            gl.glGenFramebuffers(1, &m.framebuffer);
            gl.glBindFramebuffer(GL_FRAMEBUFFER, m.framebuffer);
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                         m.color);
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                         m.depth);
            if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                FreeMultisampled();
                gl.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawn));
                samples = 0;  // not on this driver: do not try every frame
                return false;
            }
            m.width = width;
            m.height = height;
            m.samples = count;
        }
        gl.glBindFramebuffer(GL_FRAMEBUFFER, m.framebuffer);
        return true;
    }

    void FreeMultisampled() {
        Multisampled& m = multisampled;
        if (m.framebuffer) gl.glDeleteFramebuffers(1, &m.framebuffer);
        if (m.depth) gl.glDeleteRenderbuffers(1, &m.depth);
        if (m.color) gl.glDeleteRenderbuffers(1, &m.color);
        m = {};
    }

    /// Whether a multisampled picture resolves straight into the screen (the driver may refuse
    /// where their colour formats differ): tried once, on a one-pixel framebuffer.
    bool ResolvesToScreen() {
        if (resolvesToScreen == 0) {
            while (gl.glGetError() != GL_NO_ERROR) {
            }
            GLuint color = 0, probe = 0;
            gl.glGenRenderbuffers(1, &color);
            gl.glBindRenderbuffer(GL_RENDERBUFFER, color);
            gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, std::min(samples, maxSamples),
                                                GL_RGBA8, 1, 1);
            gl.glGenFramebuffers(1, &probe);
            gl.glBindFramebuffer(GL_FRAMEBUFFER, probe);
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                         color);
            gl.glDisable(GL_SCISSOR_TEST);
            gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screenFramebuffer);
            gl.glBlitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            resolvesToScreen = gl.glGetError() == GL_NO_ERROR ? 1 : -1;
            gl.glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
            gl.glDeleteFramebuffers(1, &probe);
            gl.glDeleteRenderbuffers(1, &color);
        }
        return resolvesToScreen > 0;
    }

    /// Resolves the multisampled picture's rectangle into the same one of `into`, and binds it.
    void Resolve(GLuint into, int x, int y, int width, int height) {
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled.framebuffer);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into);
        gl.glBlitFramebuffer(x, y, x + width, y + height, x, y, x + width, y + height,
                             GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, into);
    }

    void FreeTarget() {
        if (target.framebuffer) gl.glDeleteFramebuffers(1, &target.framebuffer);
        if (target.depth) gl.glDeleteRenderbuffers(1, &target.depth);
        if (target.color) gl.glDeleteTextures(1, &target.color);
        target = {};
    }

    /// Stretches the world's picture over the view, whose lower-left corner is at x, y.
    void PresentTarget(int x, int y, int width, int height) {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
        gl.glViewport(x, y, width, height);
        gl.glDisable(GL_DEPTH_TEST);
        gl.glDisable(GL_BLEND);
        gl.glDisable(GL_CULL_FACE);
        gl.glUseProgram(screenProgram);
        gl.glUniform1i(screenTexture, 0);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, target.color);
        gl.glBindVertexArray(emptyVao);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls;
        gl.glBindVertexArray(0);
        gl.glEnable(GL_DEPTH_TEST);
    }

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
    std::string missing = I.gl.Load(loader);
    if (!missing.empty()) throw std::runtime_error("the GL context lacks " + missing);
    MakeGlObjects();
    if (font.valid())
        _fontBaking = std::move(font);
    else
        _font = LoadDefaultFont(_app);
}

void Renderer::MakeGlObjects() {
    auto& I = *_impl;
    if (I.live) ForgetGlObjects(false);
    auto* v = reinterpret_cast<const char*>(I.gl.glGetString(GL_VERSION));
    _version = v ? v : "";
    I.es = _version.find("OpenGL ES") != std::string::npos;
    I.lit[0] = I.Program(shaders::LitVertex, shaders::LitFragment);
    I.lit[1] = I.Program(shaders::LitVertex, shaders::LitFragment, "#define TEXTURED\n");
    I.sky = I.Program(shaders::SkyVertex, shaders::SkyFragment);
    I.ui = I.Program(shaders::UiVertex, shaders::UiFragment);
    I.screenProgram = I.Program(shaders::SkyVertex, shaders::ScreenFragment);
    GLint bound = 0;
    I.gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    I.screenFramebuffer = static_cast<GLuint>(bound);
    I.gl.glGetIntegerv(GL_MAX_SAMPLES, &I.maxSamples);
    auto* r = reinterpret_cast<const char*>(I.gl.glGetString(GL_RENDERER));
    _glRenderer = r ? r : "";
    auto u = [&](GLuint p, const char* n) { return I.gl.glGetUniformLocation(p, n); };
    for (int i = 0; i < 2; ++i) {
        GLuint p = I.lit[i];
        I.litU[i] = {u(p, "uViewProj"),   u(p, "uTexture"),    u(p, "uLightDir"),
                     u(p, "uLightColor"), u(p, "uAmbientSky"), u(p, "uAmbientGround"),
                     u(p, "uUnlit"),      u(p, "uCameraPos"),  u(p, "uFogColor"),
                     u(p, "uFogRange")};
    }
    I.skyU = {u(I.sky, "uInvViewProj"), u(I.sky, "uZenith"), u(I.sky, "uHorizon")};
    I.screenTexture = u(I.screenProgram, "uTexture");
    I.uiU = {u(I.ui, "uMatrix"), u(I.ui, "uTexture"), u(I.ui, "uDistanceField"),
             u(I.ui, "uOutline"), u(I.ui, "uOutlineWidth")};

    I.gl.glGenBuffers(1, &I.instanceVbo);
    I.gl.glGenVertexArrays(1, &I.emptyVao);
    I.gl.glGenVertexArrays(1, &I.uiVao);
    I.gl.glBindVertexArray(I.uiVao);
    I.gl.glGenBuffers(1, &I.uiVbo);
    I.gl.glBindBuffer(GL_ARRAY_BUFFER, I.uiVbo);
    I.gl.glEnableVertexAttribArray(0);
    I.gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                               reinterpret_cast<void*>(offsetof(UiVertex, position)));
    I.gl.glEnableVertexAttribArray(1);
    I.gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                               reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    I.gl.glEnableVertexAttribArray(2);
    I.gl.glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                               reinterpret_cast<void*>(offsetof(UiVertex, color)));
    I.gl.glBindVertexArray(0);

    auto white = Texture::Create("white", 2, 2, Color(1, 1, 1, 1));
    I.white = I.Upload(*white);
    I.live = true;
}

void Renderer::ForgetGlObjects(bool contextLost) {
    auto& I = *_impl;
    if (I.live && !contextLost) {
        for (auto& [k, m] : I.meshes) I.Free(m);
        for (auto& [k, t] : I.textures) I.gl.glDeleteTextures(1, &t.id);
        I.gl.glDeleteTextures(1, &I.white);
        I.gl.glDeleteBuffers(1, &I.instanceVbo);
        I.gl.glDeleteBuffers(1, &I.uiVbo);
        I.gl.glDeleteVertexArrays(1, &I.uiVao);
        I.gl.glDeleteVertexArrays(1, &I.emptyVao);
        for (GLuint p : I.lit) I.gl.glDeleteProgram(p);
        I.gl.glDeleteProgram(I.sky);
        I.gl.glDeleteProgram(I.ui);
        I.gl.glDeleteProgram(I.screenProgram);
        I.FreeTarget();
        I.FreeMultisampled();
    }
    // Names of a lost context mean nothing in the next one: only forget them.
    I.meshes.clear();
    I.textures.clear();
    I.white = I.instanceVbo = I.uiVbo = I.uiVao = I.emptyVao = I.sky = I.ui = 0;
    I.lit[0] = I.lit[1] = 0;
    I.screenProgram = 0;
    I.target = {};
    I.multisampled = {};
    I.resolvesToScreen = 0;
    I.instanceBytes = I.uiBytes = 0;
    I.live = false;
}

std::unique_ptr<Font> Renderer::LoadDefaultFont(const AppIdentity& app) {
    std::string fontPath = Font::FindDefault(app.fontVariable);
    if (fontPath.empty()) {
        const std::string hint = app.fontVariable.empty() ? "" : " (set " + app.fontVariable + ")";
        std::fprintf(
            stderr, "%s\n",
            app.Message("DejaVuSans-Bold.ttf not found" + hint + "; labels are not drawn").c_str());
        return nullptr;
    }
    try {
        return Font::Load(fontPath);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n",
                     app.Message(std::string(e.what()) + "; labels are not drawn").c_str());
        return nullptr;
    }
}

void Renderer::SetMultisampling(int samples) {
    if (samples < 0 || samples > 16)
        throw std::out_of_range("multisampling of " + std::to_string(samples) +
                                " samples is not in 0..16");
    _impl->samples = samples;
}

bool Renderer::SoftwareRasteriser() const {
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (_glRenderer.find(name) != std::string::npos) return true;
    return false;
}

void Renderer::SetRenderScale(float scale) {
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

const Font* Renderer::GetFont() const {
    if (_fontBaking.valid()) _font = _fontBaking.get();
    return _font.get();
}

Renderer::~Renderer() {
    ForgetGlObjects(false);
}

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
        _stats = {};
        return;
    }
    Pass pass;
    BeginFrame(pass);
    BuildDrawList(pass);
    SetUpLighting(pass);
    DrawOpaque();
    // The sky after the opaque scene, where nothing covered the far plane.
    DrawSky(pass);
    DrawTransparent();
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
    EndFrame(DrawOverlays(pass));
}

void Renderer::BeginFrame(Pass& pass) {
    auto& I = *_impl;
    auto& gl = I.gl;
    I.drawCalls = 0;
    pass.screen = _scene.ScreenSize();
    pass.width = std::max(1, static_cast<int>(pass.screen.x));
    pass.height = std::max(1, static_cast<int>(pass.screen.y));
    const float aspect = static_cast<float>(pass.width) / static_cast<float>(pass.height);

    if (auto* cams = _scene.GetSystem<Registry<Camera>>()) pass.camera = cams->FirstActive();
    if (pass.camera) {
        _view = pass.camera->View(aspect);
    } else {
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
    gl.glDepthMask(GL_TRUE);
    ClearBesideView(pass);
    // Below scale 1 the scene is drawn smaller, into the world's render target.
    auto scaled = [&](int n) {
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(n) * I.renderScale)));
    };
    const int sceneWidth = scaled(pass.width), sceneHeight = scaled(pass.height);
    pass.offscreen = (sceneWidth < pass.width || sceneHeight < pass.height || viaTarget) &&
                     I.BindTarget(sceneWidth, sceneHeight);
    if (pass.offscreen) {
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glViewport(0, 0, sceneWidth, sceneHeight);
    }
    // Multisampled, the world is drawn in a framebuffer of its own: the target's size, or the
    // window's with the view where it is on the screen.
    if (samples > 0) {
        const vec2 window = _scene.Layout().Window();
        pass.multisampled =
            pass.offscreen ? I.BindMultisampled(sceneWidth, sceneHeight, samples)
                           : I.BindMultisampled(std::max(1, static_cast<int>(window.x)),
                                                std::max(1, static_cast<int>(window.y)), samples);
    }
    gl.glClearColor(bg.r, bg.g, bg.b, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    pass.viewProj = _view.ViewProjection();
}

void Renderer::ClearBesideView(Pass& pass) {
    auto& gl = _impl->gl;
    const ScreenLayout& layout = _scene.Layout();
    const vec2 window = layout.Window(), origin = layout.ViewOrigin();
    // GL counts rows from the bottom.
    const int x = pass.x = static_cast<int>(origin.x);
    const int y = pass.y = static_cast<int>(window.y - origin.y) - pass.height;
    gl.glViewport(x, y, pass.width, pass.height);
    if (layout.ViewSize() == window) return;
    // The window around the view is filled with the colour of the horizon, so the view reads
    // as a window onto the same sky; then only the view is cleared for the scene.
    const Color side = pass.env && pass.Env().skyGradient ? pass.Env().skyHorizon
                       : pass.camera                      ? pass.camera->BackgroundColor()
                                                          : Color(0.55f, 0.78f, 0.95f, 1);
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
    const Environment& E = pass.Env();
    if (pass.env && E.skyGradient && E.fogEnd > E.fogStart &&
        vec3(E.fogColor) == vec3(E.skyHorizon))
        veil = FogVeil{_view.position, E.fogEnd};
    if (auto* all = _scene.GetSystem<MeshRenderers>())
        list.AddRenderers(all->All(), &frustum, library, sprites, veil ? &*veil : nullptr);
    if (auto* ps = _scene.GetSystem<ParticleSystems>())
        list.AddParticles(ps->All(), library.Quad());
    list.Finish(_view.position);
}

void Renderer::SetUpLighting(const Pass& pass) {
    auto& I = *_impl;
    auto& gl = I.gl;
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glEnable(GL_CULL_FACE);
    gl.glCullFace(GL_BACK);
    // Our triangles wind so that cross(b - a, c - a) points outwards; in a left-handed view
    // that is clockwise on screen.
    gl.glFrontFace(GL_CW);
    const DirectionalLight* light = pass.light;
    vec3 dir = light ? glm::normalize(light->Direction()) : glm::normalize(vec3(0.3f, -1, 0.5f));
    Color lc = light ? light->GetColor() * light->Intensity() : Color(0.6f);
    const Environment& E = pass.Env();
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
        gl.glUniform2f(U.fogRange, E.fogStart, pass.env ? E.fogEnd : 0.0f);
        gl.glUniform1f(U.unlit, 0);
    }
}

void Renderer::DrawOpaque() {
    _impl->UploadInstances(_impl->drawList);
    _impl->DrawBatches(_impl->drawList, false);
}

void Renderer::DrawSky(const Pass& pass) {
    const Environment& E = pass.Env();
    if (!pass.env || !E.skyGradient) return;
    auto& I = *_impl;
    auto& gl = I.gl;
    gl.glDepthMask(GL_FALSE);
    gl.glDisable(GL_CULL_FACE);
    gl.glUseProgram(I.sky);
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
    I.uiBatch.Clear();
    // Labels in the world are drawn over it (a label hidden by what it names helps nobody).
    I.gl.glDisable(GL_DEPTH_TEST);
    WorldLabels::Lay(I.uiBatch, canvases, GetFont(), *pass.sprites, _view, pass.screen);
    const int quads = static_cast<int>(I.uiBatch.QuadCount());
    I.DrawUi(I.uiBatch, pass.viewProj);
    return quads;
}

int Renderer::DrawScreenUi(const Pass& pass, const std::vector<Canvas*>& canvases) {
    auto& I = *_impl;
    I.uiBatch.Clear();
    for (Canvas* c : canvases)
        if (!c->IsWorldSpace()) I.uiBatch.AddCanvas(*c, GetFont(), *pass.sprites, nullptr);
    const int quads = static_cast<int>(I.uiBatch.QuadCount());
    // Canvas units under a screen-space canvas are pixels, origin bottom-left, y up.
    I.DrawUi(I.uiBatch, glm::ortho(0.0f, static_cast<float>(pass.width), 0.0f,
                                   static_cast<float>(pass.height)));
    if (!I.warnedSprite && !I.uiBatch.MissingSprite().empty()) {
        I.warnedSprite = true;
        std::fprintf(stderr, "%s\n",
                     _app.Message("no sprite named \"" + I.uiBatch.MissingSprite() +
                                  "\"; drawn as a plain box")
                         .c_str());
    }
    return quads;
}

void Renderer::EndFrame(int uiQuads) {
    auto& I = *_impl;
    if (++I.frames % 120 == 0) I.Prune();
    _stats.drawCalls = I.drawCalls;
    _stats.batches = static_cast<int>(I.drawList.batches.size());
    _stats.instances = static_cast<int>(I.drawList.instances.size());
    _stats.uiQuads = uiQuads;
}

std::vector<std::uint8_t> Renderer::ReadPixels(int& width, int& height) const {
    auto& gl = _impl->gl;
    // The whole window, with whatever is beside the view.
    vec2 screen = _scene.Layout().Window();
    width = std::max(1, static_cast<int>(screen.x));
    height = std::max(1, static_cast<int>(screen.y));
    std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(row * height), out(row * height);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * row,
                    pixels.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

bool Renderer::SaveScreenshot(const std::string& path) const {
    int w = 0, h = 0;
    auto pixels = ReadPixels(w, h);
    return WritePng(path, w, h, pixels);
}

}  // namespace engine
