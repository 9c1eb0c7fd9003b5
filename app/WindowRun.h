#pragma once
// The game in a window: the SDL platform with the renderer and sound, the game session, mouse
// and touch input (or the autopilot's), saving when the app leaves, screenshots and --stats.

#include <cstdint>
#include <filesystem>

#include "Options.h"
#include "content/ContentData.h"

namespace app {

/// Runs the game in a window until it closes or --frames / --levels says stop. `dataDir` empty
/// means the per-user data dir. Returns the process exit code (1 when no window can be opened,
/// the renderer does not start, or the screenshot cannot be written).
int RunWindow(const Options& options, const content::ContentSet& content,
              const std::filesystem::path& dataDir, std::uint64_t seed);

}  // namespace app
