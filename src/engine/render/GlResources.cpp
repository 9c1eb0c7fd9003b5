/*
 * Builds and keeps the GL objects the renderer draws with, in one context at a time. Make creates
 * the fixed programs, buffers and white texture; copies of meshes and textures are uploaded on
 * first request and cached by address, and the offscreen framebuffers are made for the size asked
 * for. Forget empties all of it, so the next Make starts from nothing. Every call that reaches GL
 * needs the context current, and many leave their own texture or framebuffer bound.
 */
#include "engine/render/GlResources.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/render/Shaders.h"
#include "engine/render/UiBatch.h"

namespace engine {

// The attributes set up below fill these sizes exactly: 3 + 3 + 2 floats make 32 bytes, 3 + 2 + 4
// make 36. A field added to either struct stops the build here until the attribute setup is looked
// at again.
static_assert(sizeof(Vertex) == 32);
static_assert(sizeof(UiVertex) == 36);

void GlResources::Make() {
    // This deletes through the current context, so after a lost context Forget(true) has to come
    // first; otherwise old names would be deleted in the new context.
    if (live) Forget(false);
    auto* v = reinterpret_cast<const char*>(gl.glGetString(GL_VERSION));
    version = v ? v : "";
    // Must be known before the first Program call, because Compile chooses its version line by it.
    es = version.find("OpenGL ES") != std::string::npos;
    lit[0] = Program(shaders::LitVertex, shaders::LitFragment);
    lit[1] = Program(shaders::LitVertex, shaders::LitFragment, "#define TEXTURED\n");
    sky = Program(shaders::SkyVertex, shaders::SkyFragment);
    ui = Program(shaders::UiVertex, shaders::UiFragment);
    screenProgram = Program(shaders::SkyVertex, shaders::ScreenFragment);
    // Whatever framebuffer is bound on entry is taken as the screen, so Make has to run while the
    // platform's own one is bound.
    GLint bound = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    screenFramebuffer = static_cast<GLuint>(bound);
    gl.glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    auto* r = reinterpret_cast<const char*>(gl.glGetString(GL_RENDERER));
    rendererName = r ? r : "";
    auto u = [&](GLuint p, const char* n) { return gl.glGetUniformLocation(p, n); };
    for (int i = 0; i < 2; ++i) {
        GLuint p = lit[i];
        // The order here must match the field order of LitUniforms. A uniform that a variant does
        // not use gets location -1, which the glUniform calls ignore, so both variants can share
        // one list.
        litU[i] = {u(p, "uViewProj"),   u(p, "uTexture"),    u(p, "uLightDir"),
                   u(p, "uLightColor"), u(p, "uAmbientSky"), u(p, "uAmbientGround"),
                   u(p, "uUnlit"),      u(p, "uCameraPos"),  u(p, "uFogColor"),
                   u(p, "uFogRange")};
    }
    skyU = {u(sky, "uInvViewProj"), u(sky, "uZenith"), u(sky, "uHorizon")};
    screenTexture = u(screenProgram, "uTexture");
    uiU = {u(ui, "uMatrix"), u(ui, "uTexture"), u(ui, "uDistanceField"), u(ui, "uOutline"),
           u(ui, "uOutlineWidth")};

    gl.glGenBuffers(1, &instanceVbo);
    gl.glGenVertexArrays(1, &emptyVao);
    gl.glGenVertexArrays(1, &uiVao);
    gl.glBindVertexArray(uiVao);
    // The vertex array records the buffer bound at each glVertexAttribPointer call, so uiVbo has
    // to be bound before the three attributes are described. It gets no storage here, and uiBytes
    // stays 0.
    gl.glGenBuffers(1, &uiVbo);
    gl.glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                             reinterpret_cast<void*>(offsetof(UiVertex, position)));
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                             reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    gl.glEnableVertexAttribArray(2);
    gl.glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                             reinterpret_cast<void*>(offsetof(UiVertex, color)));
    gl.glBindVertexArray(0);

    auto whiteTexture = Texture::Create("white", 2, 2, Color(1, 1, 1, 1));
    white = Upload(*whiteTexture);
    // Set last, so a Make that threw part way does not count as live.
    live = true;
}

// Deleting needs the context that made the objects to be current. With contextLost no GL call is
// made at all, so that path also works without a context.
void GlResources::Forget(bool contextLost) {
    if (live && !contextLost) {
        for (auto& [k, m] : meshes) Free(m);
        for (auto& [k, t] : textures) gl.glDeleteTextures(1, &t.id);
        gl.glDeleteTextures(1, &white);
        gl.glDeleteBuffers(1, &instanceVbo);
        gl.glDeleteBuffers(1, &uiVbo);
        gl.glDeleteVertexArrays(1, &uiVao);
        gl.glDeleteVertexArrays(1, &emptyVao);
        for (GLuint p : lit) gl.glDeleteProgram(p);
        gl.glDeleteProgram(sky);
        gl.glDeleteProgram(ui);
        gl.glDeleteProgram(screenProgram);
        FreeTarget();
        FreeMultisampled();
    }
    // Names of a lost context mean nothing in the next one: only forget them.
    meshes.clear();
    textures.clear();
    white = instanceVbo = uiVbo = uiVao = emptyVao = sky = ui = 0;
    lit[0] = lit[1] = 0;
    screenProgram = 0;
    target = {};
    multisampled = {};
    // Back to "not yet tried", since the next context may have another driver or screen format.
    resolvesToScreen = 0;
    // The next context's buffers start without storage, so the remembered sizes must not claim
    // any.
    instanceBytes = uiBytes = 0;
    live = false;
}

GLuint GlResources::Compile(GLenum type, const char* body, const char* defines) {
    // GLSL wants the version line before everything else, so the defines can only follow it. ES
    // fragment shaders have no default float precision, hence the precision lines there.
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

GLuint GlResources::Program(const char* vs, const char* fs, const char* defines) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, defines);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines);
    GLuint p = gl.glCreateProgram();
    gl.glAttachShader(p, v);
    gl.glAttachShader(p, f);
    gl.glLinkProgram(p);
    // An attached shader is only marked for deletion here and goes away with the program, so
    // nobody has to keep the two names, whether linking succeeds or not.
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

GLuint GlResources::Upload(const Texture& t) {
    GLuint id = 0;
    gl.glGenTextures(1, &id);
    gl.glBindTexture(GL_TEXTURE_2D, id);
    // Rows are packed without gaps. With GL's default alignment of 4, a one-channel row 5 pixels
    // wide would be read as 8 bytes and the picture would shear.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool single = t.channels == 1;
    const bool mip = t.smooth && !single;
    // The smaller levels are made here rather than by glGenerateMipmap, which costs a
    // software driver tens of milliseconds of shader building on its first calls.
    int level = 0;
    UploadLevel(t, level);
    // GL samples a mipmapped texture only when its chain is complete down to 1 × 1, so the loop
    // runs until both sides are 1: 8 × 2 is followed by 4 × 1, 2 × 1 and 1 × 1 as levels 1 to 3.
    for (Texture smaller = t; mip && (smaller.width > 1 || smaller.height > 1);) {
        smaller = smaller.Halved();
        UploadLevel(smaller, ++level);
    }
    GLint mag = t.smooth ? GL_LINEAR : GL_NEAREST;
    // GL's default minifying filter expects mipmaps, so a texture with level 0 alone has to be
    // given a plain filter or it would count as incomplete.
    GLint min = mip ? GL_LINEAR_MIPMAP_LINEAR : mag;
    GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return id;
}

void GlResources::UploadLevel(const Texture& t, int level) {
    // Rows are stored top down; GL wants the bottom row first.
    std::size_t row = static_cast<std::size_t>(t.width) * t.channels;
    // With a height of 3, row 0 goes to row 2, row 1 stays and row 2 goes to row 0. The pixels
    // must hold width × height × channels bytes; TextureFor checks that before it uploads.
    std::vector<std::uint8_t> flipped(t.pixels.size());
    for (int y = 0; y < t.height; ++y)
        std::memcpy(flipped.data() + static_cast<std::size_t>(t.height - 1 - y) * row,
                    t.pixels.data() + static_cast<std::size_t>(y) * row, row);
    const bool single = t.channels == 1;
    gl.glTexImage2D(GL_TEXTURE_2D, level, single ? GL_R8 : GL_RGBA8, t.width, t.height, 0,
                    single ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
}

// The cache is keyed by address, and the weak owner tells whether the entry still belongs to this
// very texture. A hit returns the copy as first uploaded, so later changes to the pixels do not
// show.
GLuint GlResources::TextureFor(const TextureRef& t) {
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

// The mesh must not be null. The returned reference survives later insertions into the map, but
// not the erasing of its entry by Prune, Forget or a new mesh at the same address.
GlResources::GpuMesh& GlResources::MeshFor(const MeshRef& m) {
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
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->Vertices().size() * sizeof(Vertex)),
                    m->Vertices().data(), GL_STATIC_DRAW);
    gl.glGenBuffers(1, &g.ibo);
    // The index buffer binding is part of the vertex array's state, so it is bound while g.vao is
    // and must not be unbound before it.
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
    // Attributes 3 to 7 advance once per instance instead of once per vertex. Only the divisor is
    // set here; their pointers have to be set on this vertex array before drawing.
    for (GLuint a = 3; a <= 7; ++a) {
        gl.glEnableVertexAttribArray(a);
        gl.glVertexAttribDivisor(a, 1);
    }
    gl.glBindVertexArray(0);
    return meshes.emplace(m.get(), g).first->second;
}

// The names in the struct are left as they were, so callers drop the entry right after.
void GlResources::Free(GpuMesh& g) {
    gl.glDeleteVertexArrays(1, &g.vao);
    gl.glDeleteBuffers(1, &g.vbo);
    gl.glDeleteBuffers(1, &g.ibo);
}

// The weak owners do not keep anything alive, but the GL objects of a dead mesh or texture stay
// allocated until this runs or its address is reused.
void GlResources::Prune() {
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

bool GlResources::BindTarget(int width, int height) {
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
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color,
                                  0);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                     target.depth);
        if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            FreeTarget();
            // Deleting the bound framebuffer falls back to framebuffer 0, which need not be the
            // screen, so the screen is bound explicitly.
            gl.glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
            return false;
        }
        // Recorded only on success: after a failure the size stays 0, and the next call tries
        // again.
        target.width = width;
        target.height = height;
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    return true;
}

void GlResources::FreeTarget() {
    if (target.framebuffer) gl.glDeleteFramebuffers(1, &target.framebuffer);
    if (target.depth) gl.glDeleteRenderbuffers(1, &target.depth);
    if (target.color) gl.glDeleteTextures(1, &target.color);
    target = {};
}

bool GlResources::BindMultisampled(int width, int height, int count) {
    Multisampled& m = multisampled;
    if (m.width != width || m.height != height || m.samples != count) {
        FreeMultisampled();
        GLint drawn = 0;
        // Remembered so that a failure can return to whatever was being drawn into, be it the
        // screen or the render target.
        gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
        gl.glGenRenderbuffers(1, &m.color);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, m.color);
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_RGBA8, width, height);
        gl.glGenRenderbuffers(1, &m.depth);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, m.depth);
        // Colour and depth need the same sample count, or the framebuffer is not complete.
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_DEPTH_COMPONENT24, width,
                                            height);
        gl.glGenFramebuffers(1, &m.framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, m.framebuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                     m.color);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m.depth);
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

void GlResources::FreeMultisampled() {
    Multisampled& m = multisampled;
    if (m.framebuffer) gl.glDeleteFramebuffers(1, &m.framebuffer);
    if (m.depth) gl.glDeleteRenderbuffers(1, &m.depth);
    if (m.color) gl.glDeleteRenderbuffers(1, &m.color);
    m = {};
}

bool GlResources::ResolvesToScreen() {
    if (resolvesToScreen == 0) {
        // Errors left by earlier calls are drained first, or they would be taken for a refused
        // blit below.
        while (gl.glGetError() != GL_NO_ERROR) {
        }
        GLuint color = 0, probe = 0;
        gl.glGenRenderbuffers(1, &color);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, color);
        // Capped to what the driver offers: 8 samples wanted with a maximum of 4 probes with 4.
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, std::min(samples, maxSamples),
                                            GL_RGBA8, 1, 1);
        gl.glGenFramebuffers(1, &probe);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, probe);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        gl.glDisable(GL_SCISSOR_TEST);
        // Only the draw side moves to the screen; the probe stays bound for reading, so the blit
        // resolves from it. A multisampled source also needs equal rectangles, here one pixel
        // each.
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screenFramebuffer);
        gl.glBlitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Kept as 1 or -1 until Forget, so later calls return at once and leave the bindings
        // alone.
        resolvesToScreen = gl.glGetError() == GL_NO_ERROR ? 1 : -1;
        gl.glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
        gl.glDeleteFramebuffers(1, &probe);
        gl.glDeleteRenderbuffers(1, &color);
    }
    return resolvesToScreen > 0;
}

}  // namespace engine
