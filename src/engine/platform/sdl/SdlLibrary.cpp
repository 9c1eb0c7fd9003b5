// SDL loaded when the window backend first calls it: a headless run never maps SDL and the ~50
// libraries it pulls in (display servers, sound servers, codecs), which would cost it about 8 ms
// and 4 MB at start. Each SDL function the backend uses is defined here and forwards to the
// library opened on first use; when the library cannot be opened every call fails the way SDL
// reports failure, and SDL_GetError names the reason.

#ifdef ENGINE_SDL_LOAD_AT_RUN

#include <SDL.h>
#include <dlfcn.h>

#include <string>

namespace {

// Return type, name, parameters, arguments, result when SDL is missing.
#define ENGINE_SDL_FUNCTIONS(X)                                                                    \
    X(SDL_bool, SDL_SetHint, (const char* a, const char* b), (a, b), SDL_FALSE)                    \
    X(const char*, SDL_GetHint, (const char* a), (a), nullptr)                                     \
    X(int, SDL_InitSubSystem, (Uint32 a), (a), -1)                                                 \
    X(void, SDL_QuitSubSystem, (Uint32 a), (a), void())                                            \
    X(Uint64, SDL_GetPerformanceCounter, (void), (), 0)                                            \
    X(Uint64, SDL_GetPerformanceFrequency, (void), (), 1)                                          \
    X(void, SDL_Delay, (Uint32 a), (a), void())                                                    \
    X(int, SDL_PollEvent, (SDL_Event * a), (a), 0)                                                 \
    X(int, SDL_WaitEventTimeout, (SDL_Event * a, int b), (a, b), 0)                                \
    X(int, SDL_GetDisplayUsableBounds, (int a, SDL_Rect* b), (a, b), -1)                           \
    X(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)                                 \
    X(SDL_Window*, SDL_CreateWindow, (const char* a, int b, int c, int d, int e, Uint32 f),        \
      (a, b, c, d, e, f), nullptr)                                                                 \
    X(void, SDL_DestroyWindow, (SDL_Window * a), (a), void())                                      \
    X(void, SDL_GetWindowSize, (SDL_Window * a, int* b, int* c), (a, b, c), void())                \
    X(void, SDL_GL_ResetAttributes, (void), (), void())                                            \
    X(int, SDL_GL_SetAttribute, (SDL_GLattr a, int b), (a, b), -1)                                 \
    X(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * a), (a), nullptr)                         \
    X(void, SDL_GL_DeleteContext, (SDL_GLContext a), (a), void())                                  \
    X(int, SDL_GL_MakeCurrent, (SDL_Window * a, SDL_GLContext b), (a, b), -1)                      \
    X(int, SDL_GL_SetSwapInterval, (int a), (a), -1)                                               \
    X(void*, SDL_GL_GetProcAddress, (const char* a), (a), nullptr)                                 \
    X(void, SDL_GL_UnloadLibrary, (void), (), void())                                              \
    X(void, SDL_GL_SwapWindow, (SDL_Window * a), (a), void())                                      \
    X(void, SDL_GL_GetDrawableSize, (SDL_Window * a, int* b, int* c), (a, b, c), void())           \
    X(SDL_AudioDeviceID, SDL_OpenAudioDevice,                                                      \
      (const char* a, int b, const SDL_AudioSpec* c, SDL_AudioSpec* d, int e), (a, b, c, d, e), 0) \
    X(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID a, int b), (a, b), void())                    \
    X(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID a), (a), void())

struct Library {
#define ENGINE_SDL_POINTER(R, name, params, args, missing) R(SDLCALL* name) params = nullptr;
    ENGINE_SDL_FUNCTIONS(ENGINE_SDL_POINTER)
#undef ENGINE_SDL_POINTER
    const char* (*SDL_GetError)() = nullptr;
    bool loaded = false;
    std::string error;  // why it is not loaded
};

template <class F>
bool Bind(void* handle, const char* name, F& to, std::string& error) {
    to = reinterpret_cast<F>(dlsym(handle, name));
    if (!to && error.empty()) error = std::string("no ") + name + " in libSDL2-2.0.so.0";
    return to != nullptr;
}

// Opened once, on the first call, and kept open for the rest of the run.
const Library& Sdl() {
    static const Library library = [] {
        Library l;
        void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            l.error = std::string("cannot load SDL: ") + (why ? why : "libSDL2-2.0.so.0");
            return l;
        }
        bool all = Bind(handle, "SDL_GetError", l.SDL_GetError, l.error);
#define ENGINE_SDL_BIND(R, name, params, args, missing) \
    all = Bind(handle, #name, l.name, l.error) && all;
        ENGINE_SDL_FUNCTIONS(ENGINE_SDL_BIND)
#undef ENGINE_SDL_BIND
        l.loaded = all;
        return l;
    }();
    return library;
}

}  // namespace

extern "C" {

#define ENGINE_SDL_FORWARD(R, name, params, args, missing) \
    R SDLCALL name params {                                \
        const Library& l = Sdl();                          \
        if (!l.loaded) return missing;                     \
        return l.name args;                                \
    }
ENGINE_SDL_FUNCTIONS(ENGINE_SDL_FORWARD)
#undef ENGINE_SDL_FORWARD

const char* SDLCALL SDL_GetError(void) {
    const Library& l = Sdl();
    return l.loaded ? l.SDL_GetError() : l.error.c_str();
}

}  // extern "C"

#endif  // ENGINE_SDL_LOAD_AT_RUN
