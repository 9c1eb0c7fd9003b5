/*
 * Turns the argument list into an Options value, or throws UsageError at the first argument it
 * cannot accept. ParseOptions walks the list once, splits a flag from a value joined by '=', and
 * lets small lambdas fetch values and word the errors while ParseWhole and ParseReal convert
 * numbers strictly. The check that involves more than one flag waits until the whole list is read.
 */
#include "Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace app {

namespace {

// The whole text must be a number: "12x" fails because parsing ends before the x, and a value too
// large for T fails through `ec`. A sign is refused up front, so "-3" is not read as an int.
template <class T>
bool ParseWhole(const std::string& text, T& out) {
    if (text.empty() || text[0] == '+' || text[0] == '-') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseReal(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // "nan" must be refused here, because the callers' range tests are written with < and > and
    // both are false for NaN. Leftover text, as in "60fps", fails the first test.
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace

std::string UsageText() {
    // The defaults and ranges in this text are typed by hand, so keep them in step with Options
    // and the checks in ParseOptions.
    return "usage: trolley-dash [flags]\n"
           "  --headless         no window, virtual clock, no sound device\n"
           "  --fps F            headless frame rate, 1 to 1000 (default 60)\n"
           "  --data-dir DIR     where Save.dat and analytics.jsonl live, for window and headless\n"
           "                     runs alike (default: $XDG_DATA_HOME/TrolleyDash/trolley-dash,\n"
           "                     else ~/.local/share/TrolleyDash/trolley-dash); it must be a\n"
           "                     folder this user can write, or one that can be made, and one\n"
           "                     game at a time uses it\n"
           "  --content DIR      content folder: game.json, items.json, levels/ (default: the\n"
           "                     bundled content)\n"
           "  --autoplay         the autopilot plays, through pointer input only; prints one JSON\n"
           "                     line per level end\n"
           "  --autoplay-skill S how well the autopilot plays, 0 (careless) to 1 (perfect, the\n"
           "                     default): reaction, steering, look-ahead, ramps\n"
           "  --levels N         exit after N level ends\n"
           "  --frames N         exit after N frames\n"
           "  --seed S           seed of all randomness, 0 to 2^64-1 (default: from the clock)\n"
           "  --screenshot FILE  write a PNG of the last frame (needs a window and GL context)\n"
           "  --stats            at exit, one JSON line of frame and memory figures\n"
           "  --help             this text\n"
           "A headless run needs --frames or --levels to know when to stop.\n"
           "SIGTERM, SIGINT and SIGHUP end the run after its frame, saved as on quit (exit 0).\n"
           "Exit codes: 0 done, 1 runtime failure (nothing could be saved, the run got stuck),\n"
           "2 bad command line or data folder, 3 bad content.\n";
}

Options ParseOptions(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        if (flag.rfind("--", 0) == 0) {
            // Only the first '=' splits, so "--data-dir=a=b" gives the value "a=b".
            auto eq = flag.find('=');
            if (eq != std::string::npos) {
                inlineValue = flag.substr(eq + 1);
                flag = flag.substr(0, eq);
            }
        }
        // Moves `i` past the argument it takes, so a branch must call it only once. The next
        // argument is taken whatever it looks like: "--data-dir --stats" names a folder "--stats".
        // An inline value wins even when empty, as in "--seed=".
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw UsageError{flag + " needs a value"};
            return args[++i];
        };
        auto noValue = [&]() {
            if (inlineValue) throw UsageError{flag + " takes no value"};
        };
        auto bad = [&](const std::string& v, const std::string& what) {
            return UsageError{flag + " needs " + what + ", got \"" + v + "\""};
        };

        if (flag == "--help" || flag == "-h") {
            noValue();
            o.help = true;
        } else if (flag == "--headless") {
            noValue();
            o.headless = true;
        } else if (flag == "--autoplay") {
            noValue();
            o.autoplay = true;
        } else if (flag == "--stats") {
            noValue();
            o.stats = true;
        } else if (flag == "--fps") {
            std::string v = value();
            if (!ParseReal(v, o.fps) || o.fps < 1 || o.fps > 1000)
                throw bad(v, "a frame rate from 1 to 1000");
        } else if (flag == "--autoplay-skill") {
            std::string v = value();
            if (!ParseReal(v, o.autoplaySkill) || o.autoplaySkill < 0 || o.autoplaySkill > 1)
                throw bad(v, "a skill from 0 to 1");
        } else if (flag == "--levels") {
            std::string v = value();
            int n = 0;
            // ParseWhole works on an int here, so a count above the int range is refused, not
            // wrapped.
            if (!ParseWhole(v, n) || n < 1) throw bad(v, "a whole number of levels, 1 or more");
            o.levels = n;
        } else if (flag == "--frames") {
            std::string v = value();
            std::uint64_t n = 0;
            if (!ParseWhole(v, n) || n < 1) throw bad(v, "a whole number of frames, 1 or more");
            o.frames = n;
        } else if (flag == "--seed") {
            std::string v = value();
            std::uint64_t n = 0;
            // Zero is a valid seed; the optional tells it from no seed given.
            if (!ParseWhole(v, n)) throw bad(v, "a whole number from 0 to 18446744073709551615");
            o.seed = n;
        } else if (flag == "--data-dir" || flag == "--content" || flag == "--screenshot") {
            std::string v = value();
            // An empty string in Options means the default, so "--content=" has to fail here or it
            // would pass for a flag not given.
            if (v.empty()) throw bad(v, "a path");
            if (flag == "--data-dir")
                o.dataDir = v;
            else if (flag == "--content")
                o.contentDir = v;
            else
                o.screenshot = v;
        } else if (flag.rfind("-", 0) == 0) {
            throw UsageError{"unknown flag " + flag};
        } else {
            throw UsageError{"unexpected argument \"" + flag + "\""};
        }
    }
    // Help skips the check below, so "--headless --help" works without a stop condition.
    if (o.help) return o;
    if (o.headless && !o.frames && !o.levels)
        throw UsageError{"--headless needs --frames N or --levels N to know when to stop"};
    return o;
}

}  // namespace app
