#include "Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace app {

namespace {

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
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace

std::string UsageText() {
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
           "  --window WxH       the window's size in pixels, 64 to 8192 each way (default\n"
           "                     720x1280); a window wider than a portrait phone shows the game\n"
           "                     in a centred column; headless runs play as in such a window\n"
           "  --render-scale S   the 3D scene drawn at S times the window's resolution, 0.5 to 1\n"
           "                     (default 1), the UI and text at full resolution\n"
           "  --stats            at exit, one JSON line of frame and memory figures\n"
           "  --analytics-url URL  also upload analytics.jsonl's lines to this ClickHouse HTTP\n"
           "                     endpoint (http://host:8123/); the menu gets an analytics switch\n"
           "  --help             this text\n"
           "A headless run needs --frames or --levels to know when to stop.\n"
           "SIGTERM, SIGINT and SIGHUP end the run after its frame, saved as on quit (exit 0).\n"
           "Exit codes: 0 done, 1 runtime failure (nothing could be saved, the run got stuck),\n"
           "2 bad command line or data folder, 3 bad content.\n";
}

namespace {

/// One flag of the command line, `--flag value` or `--flag=value`, and the value it takes.
class FlagReader {
public:
    FlagReader(const std::vector<std::string>& args, std::size_t& i) : _args(args), _i(i) {
        flag = args[i];
        if (flag.rfind("--", 0) == 0) {
            auto eq = flag.find('=');
            if (eq != std::string::npos) {
                _inlineValue = flag.substr(eq + 1);
                flag = flag.substr(0, eq);
            }
        }
    }

    std::string Value() {
        if (_inlineValue) return *_inlineValue;
        if (_i + 1 >= _args.size()) throw UsageError{flag + " needs a value"};
        return _args[++_i];
    }
    void NoValue() const {
        if (_inlineValue) throw UsageError{flag + " takes no value"};
    }
    UsageError Bad(const std::string& v, const std::string& what) const {
        return UsageError{flag + " needs " + what + ", got \"" + v + "\""};
    }

    std::string flag;

private:
    const std::vector<std::string>& _args;
    std::size_t& _i;
    std::optional<std::string> _inlineValue;
};

/// The flags that take no value; false for any other flag.
bool ReadSwitch(FlagReader& r, Options& o) {
    bool* on = nullptr;
    if (r.flag == "--help" || r.flag == "-h")
        on = &o.help;
    else if (r.flag == "--headless")
        on = &o.headless;
    else if (r.flag == "--autoplay")
        on = &o.autoplay;
    else if (r.flag == "--stats")
        on = &o.stats;
    if (!on) return false;
    r.NoValue();
    *on = true;
    return true;
}

/// The flags that take a number; false for any other flag.
bool ReadNumber(FlagReader& r, Options& o) {
    const std::string& flag = r.flag;
    if (flag == "--fps") {
        std::string v = r.Value();
        if (!ParseReal(v, o.fps) || o.fps < 1 || o.fps > 1000)
            throw r.Bad(v, "a frame rate from 1 to 1000");
    } else if (flag == "--autoplay-skill") {
        std::string v = r.Value();
        if (!ParseReal(v, o.autoplaySkill) || o.autoplaySkill < 0 || o.autoplaySkill > 1)
            throw r.Bad(v, "a skill from 0 to 1");
    } else if (flag == "--render-scale") {
        std::string v = r.Value();
        if (!ParseReal(v, o.renderScale) || o.renderScale < 0.5f || o.renderScale > 1)
            throw r.Bad(v, "a scale from 0.5 to 1");
    } else if (flag == "--window") {
        std::string v = r.Value();
        const auto x = v.find('x');
        int w = 0, h = 0;
        if (x == std::string::npos || !ParseWhole(v.substr(0, x), w) ||
            !ParseWhole(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
            throw r.Bad(v, "a size WxH in pixels, 64 to 8192 each way");
        o.windowWidth = w;
        o.windowHeight = h;
    } else if (flag == "--levels") {
        std::string v = r.Value();
        int n = 0;
        if (!ParseWhole(v, n) || n < 1) throw r.Bad(v, "a whole number of levels, 1 or more");
        o.levels = n;
    } else if (flag == "--frames") {
        std::string v = r.Value();
        std::uint64_t n = 0;
        if (!ParseWhole(v, n) || n < 1) throw r.Bad(v, "a whole number of frames, 1 or more");
        o.frames = n;
    } else if (flag == "--seed") {
        std::string v = r.Value();
        std::uint64_t n = 0;
        if (!ParseWhole(v, n)) throw r.Bad(v, "a whole number from 0 to 18446744073709551615");
        o.seed = n;
    } else {
        return false;
    }
    return true;
}

/// The flags that take a path or an address; false for any other flag.
bool ReadPath(FlagReader& r, Options& o) {
    const std::string& flag = r.flag;
    if (flag == "--analytics-url") {
        std::string v = r.Value();
        if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
            throw r.Bad(v, "an http:// or https:// address");
        o.analyticsUrl = v;
        return true;
    }
    if (flag != "--data-dir" && flag != "--content" && flag != "--screenshot") return false;
    std::string v = r.Value();
    if (v.empty()) throw r.Bad(v, "a path");
    if (flag == "--data-dir")
        o.dataDir = v;
    else if (flag == "--content")
        o.contentDir = v;
    else
        o.screenshot = v;
    return true;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        FlagReader r(args, i);
        if (ReadSwitch(r, o) || ReadNumber(r, o) || ReadPath(r, o)) continue;
        if (r.flag.rfind("-", 0) == 0) throw UsageError{"unknown flag " + r.flag};
        throw UsageError{"unexpected argument \"" + r.flag + "\""};
    }
    if (o.help) return o;
    if (o.headless && !o.frames && !o.levels)
        throw UsageError{"--headless needs --frames N or --levels N to know when to stop"};
    return o;
}

}  // namespace app
