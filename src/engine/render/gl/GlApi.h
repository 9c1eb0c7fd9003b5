/*
 * Builds a table of GL function pointers from one macro list. ENGINE_GL_FUNCTIONS applies whatever
 * macro it is given to each name: Api passes one that declares a member, and Load passes one that
 * fetches the address for it, so the two cannot drift apart. To add an entry point, add its name
 * to the list; gl3.h must declare it, because the pointer type is taken from there. Load has to
 * succeed before any member is called, as they all start out null.
 */
#pragma once
// The OpenGL ES 3.0 entry points the renderer uses, loaded at run time through the platform's
// loader (SDL_GL_GetProcAddress), so the renderer links against no GL library and the same code
// drives a GLES 3.0 context or a desktop GL 3.3 core one. Internal to the renderer and backends.

#include <GLES3/gl3.h>

#include <string>

namespace engine::gl {

// clang-format off
#define ENGINE_GL_FUNCTIONS(X)          \
    X(glActiveTexture)                  \
    X(glAttachShader)                   \
    X(glBindBuffer)                     \
    X(glBindFramebuffer)                \
    X(glBindRenderbuffer)               \
    X(glBindTexture)                    \
    X(glBindVertexArray)                \
    X(glBlendFunc)                      \
    X(glBlendFuncSeparate)              \
    X(glBlitFramebuffer)                \
    X(glBufferData)                     \
    X(glBufferSubData)                  \
    X(glCheckFramebufferStatus)         \
    X(glClear)                          \
    X(glClearColor)                     \
    X(glColorMask)                      \
    X(glCompileShader)                  \
    X(glCreateProgram)                  \
    X(glCreateShader)                   \
    X(glCullFace)                       \
    X(glDeleteBuffers)                  \
    X(glDeleteFramebuffers)             \
    X(glDeleteProgram)                  \
    X(glDeleteRenderbuffers)            \
    X(glDeleteShader)                   \
    X(glDeleteTextures)                 \
    X(glDeleteVertexArrays)             \
    X(glDepthFunc)                      \
    X(glDepthMask)                      \
    X(glDisable)                        \
    X(glDrawArrays)                     \
    X(glDrawElements)                   \
    X(glDrawElementsInstanced)          \
    X(glEnable)                         \
    X(glEnableVertexAttribArray)        \
    X(glFinish)                         \
    X(glFramebufferRenderbuffer)        \
    X(glFramebufferTexture2D)           \
    X(glFrontFace)                      \
    X(glGenBuffers)                     \
    X(glGenFramebuffers)                \
    X(glGenRenderbuffers)               \
    X(glGenTextures)                    \
    X(glGenVertexArrays)                \
    X(glGenerateMipmap)                 \
    X(glGetError)                       \
    X(glGetIntegerv)                    \
    X(glGetProgramInfoLog)              \
    X(glGetProgramiv)                   \
    X(glGetShaderInfoLog)               \
    X(glGetShaderiv)                    \
    X(glGetString)                      \
    X(glGetUniformLocation)             \
    X(glLinkProgram)                    \
    X(glPixelStorei)                    \
    X(glReadPixels)                     \
    X(glRenderbufferStorage)            \
    X(glRenderbufferStorageMultisample) \
    X(glScissor)                        \
    X(glShaderSource)                   \
    X(glTexImage2D)                     \
    X(glTexParameteri)                  \
    X(glUniform1f)                      \
    X(glUniform1i)                      \
    X(glUniform2f)                      \
    X(glUniform3f)                      \
    X(glUniform4f)                      \
    X(glUniformMatrix4fv)               \
    X(glUseProgram)                     \
    X(glVertexAttrib4f)                 \
    X(glVertexAttribDivisor)            \
    X(glVertexAttribPointer)            \
    X(glViewport)
// clang-format on

struct Api {
// For glClear this expands to `decltype(&::glClear) glClear = nullptr;`. The `::` picks the global
// declaration from gl3.h rather than the member of the same name, and decltype only reads its
// type, so no GL symbol has to be linked.
#define ENGINE_GL_MEMBER(name) decltype(&::name) name = nullptr;
    // Members are declared in list order, which is also the order Load fills them in.
    ENGINE_GL_FUNCTIONS(ENGINE_GL_MEMBER)
#undef ENGINE_GL_MEMBER

    /// Loads every entry point. Returns the name of the first one missing, or "" on success.
    using Loader = void* (*)(const char*);
    // A null loader also gives a non-empty result, so testing for "" covers every failure. Loading
    // stops at the first missing name: if glClear is not found on a first load, the entries listed
    // before it are set while glClear and those after it stay null. Only the address is checked,
    // not the version of the context.
    std::string Load(Loader loader);
};

}  // namespace engine::gl
