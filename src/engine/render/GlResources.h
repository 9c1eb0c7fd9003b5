#pragma once
// The GL objects the renderer draws with, made and forgotten together (at start, after a lost
// context).

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlApi.h"

namespace engine {

/// Programs and their uniforms, the instance and UI buffers, the white texture, the GPU copies
/// of meshes and textures (uploaded when first drawn), the world's render target and its
/// multisampled framebuffer.
struct GlResources {
    gl::Api gl;
    bool es = true;
    /// The GL objects below exist (Make ran and no Forget since).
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

    /// "OpenGL ES 3.2 Mesa ..." and the driver's renderer string, read by Make.
    std::string version, rendererName;

    /// Makes the programs, buffers, vertex arrays and the white texture on the current context
    /// (forgetting what there was first); throws std::runtime_error when a shader does not build.
    void Make();
    /// Forgets every GL object: with `contextLost` only their names, otherwise they are deleted.
    void Forget(bool contextLost);

    /// A shader of `body` behind the version line and `defines`; throws when it does not build.
    GLuint Compile(GLenum type, const char* body, const char* defines);
    GLuint Program(const char* vs, const char* fs, const char* defines = "");
    /// A new GL texture of `t`, with its mipmap levels when it is smooth.
    GLuint Upload(const Texture& t);
    /// One level of the bound texture.
    void UploadLevel(const Texture& t, int level);
    /// The GPU copy of `t`, uploaded when first asked for; the white texture when `t` has no
    /// pixels.
    GLuint TextureFor(const TextureRef& t);
    /// The GPU copy of `m` with its vertex array, uploaded when first asked for.
    GpuMesh& MeshFor(const MeshRef& m);
    void Free(GpuMesh& g);
    /// Drops GPU copies of meshes and textures nobody holds any more.
    void Prune();
    /// Makes the world's render target `width` × `height` (once per size) and binds it; false
    /// (the screen bound) when this driver cannot draw into one.
    bool BindTarget(int width, int height);
    void FreeTarget();
    /// Makes the multisampled framebuffer (once per size and count) and binds it; false (the
    /// screen or target left bound) when the driver cannot.
    bool BindMultisampled(int width, int height, int count);
    void FreeMultisampled();
    /// Whether a multisampled picture resolves straight into the screen (the driver may refuse
    /// where their colour formats differ): tried once, on a one-pixel framebuffer.
    bool ResolvesToScreen();
};

}  // namespace engine
