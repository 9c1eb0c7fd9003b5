#pragma once
// The whole game on the headless platform, from content, with a fresh data dir of its own.

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "content/ContentData.h"
#include "content/ContentLoader.h"
#include "content/GameSession.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace ride {

inline std::filesystem::path BundledContent() {
    if (const char* env = std::getenv("TD_CONTENT_DIR"); env && *env) return env;
    return TD_CONTENT_DIR;
}

struct ScratchDir {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("td_ride_" + std::to_string(std::random_device{}()));
    ScratchDir() { std::filesystem::create_directories(path); }
    ~ScratchDir() { std::filesystem::remove_all(path); }
};

struct GameRun {
    explicit GameRun(const content::ContentSet& set, std::uint64_t seed)
        : scene(seed), session(scene, set, {dir.path}) {}

    /// One frame, then the session's bookkeeping.
    void Frame() {
        platform.Step();
        session.AfterFrame();
    }

    ScratchDir dir;
    engine::Scene scene;
    engine::HeadlessPlatform platform{scene};
    content::GameSession session;
};

}  // namespace ride
