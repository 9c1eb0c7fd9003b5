#pragma once
// The command line of trolley-dash and the page's address: what each flag means and how it is
// read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool headless = false;
    float fps = 60.0f;
    std::string dataDir;     // empty: DefaultDataDir()
    std::string contentDir;  // empty: the bundled content
    bool autoplay = false;
    float autoplaySkill = 1.0f;           // 0 careless .. 1 perfect
    std::optional<int> levels;            // exit after this many level ends
    std::optional<std::uint64_t> frames;  // exit after this many frames
    std::optional<std::uint64_t> seed;    // empty: from the clock
    std::string screenshot;               // PNG of the last frame
    bool stats = false;
    // The 3D scene's share of the window's resolution, 0.5 .. 1; none: 1 (in the browser: one
    // that follows the frame rate).
    std::optional<float> renderScale;
    // The window's size in pixels (headless: the window the run pretends to have); 0: 720 x 1280.
    int windowWidth = 0;
    int windowHeight = 0;
    std::string analyticsUrl;  // empty: the analytics stay in the data folder
};

/// What went wrong with the command line; the text is one line without the program name.
struct UsageError {
    std::string message;
};

/// Reads argv[1..]; throws UsageError on an unknown flag, a flag given twice, a missing or bad
/// value.
Options ParseOptions(const std::vector<std::string>& args);

/// One parameter of the page's address, decoded: ?levels=2 is {"levels", "2"}, ?autoplay is
/// {"autoplay", ""}.
struct UrlParameter {
    std::string name;
    std::string value;
};

/// Reads the page's address by the command line's own rows: ?levels=2 is --levels 2, ?autoplay
/// is --autoplay. Only the flags a page can use count (the run's length, seed, frame rate,
/// autopilot, stats and render scale); other parameters are the page's own and left to it.
/// Throws UsageError as ParseOptions does.
Options ParseUrlOptions(const std::vector<UrlParameter>& parameters);

/// The one reader of whole numbers on the command line: digits only, up to 2^64-1 ("60"; not
/// " 60", "+60", "0x10", "6e1").
std::optional<std::uint64_t> ReadWholeNumber(std::string_view text);
/// The one reader of other numbers on the command line: digits with at most one point between
/// digits ("60", "0.5"; not " 60", "+60", "0x10", "1e-400", ".5", "inf").
std::optional<double> ReadDecimalNumber(std::string_view text);

/// The usage text (several lines, ends with a newline).
std::string UsageText();

}  // namespace app
