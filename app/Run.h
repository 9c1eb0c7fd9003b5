#pragma once
// A whole run of the game on this machine: the data folder checked and locked, quit signals
// answered by the loop, the platform backend (window or headless) opened, the game session built,
// and the run loop driven to its end.

#include <chrono>

#include "Options.h"
#include "RunSetup.h"
#include "content/ContentData.h"

namespace app {

class QuitSignals;

/// Runs the game until it ends; returns the process exit code. `launched` is when the process
/// started (for the first frame's figure in --stats); `signals` holds the quit signals back
/// from the start of main, and the run answers them.
int Run(const Options& options, const content::ContentSet& content,
        std::chrono::steady_clock::time_point launched, QuitSignals& signals);

}  // namespace app
