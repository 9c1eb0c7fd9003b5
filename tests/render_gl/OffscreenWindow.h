#pragma once
// The window the GL tests draw in: hidden, on SDL's offscreen driver, no vsync, cap or sound.

#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/platform/sdl/SdlPlatform.h"

inline engine::SdlOptions OffscreenWindow(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::SdlOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.vsync = false;
    o.frameCap = 0;
    o.msaa = 0;
    o.audio = false;
    return o;
}

/// Opens `platform` on such a window and attaches `scene` to it; says why when this machine
/// cannot (no video driver, no GL context), for the test to skip with.
inline std::optional<std::string> OpenOffscreen(engine::SdlPlatform& platform, engine::Scene& scene,
                                                int width, int height) {
    if (!platform.Open(OffscreenWindow(width, height))) return platform.Error();
    try {
        platform.Attach(scene);
    } catch (const std::exception& e) {
        return std::string("renderer does not start here: ") + e.what();
    }
    return std::nullopt;
}
