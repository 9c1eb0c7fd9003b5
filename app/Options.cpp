/*
 * Turns the command line, or the parameters of the page's address, into one Options value by way
 * of a single table of flags. ParseUrlOptions only rewrites parameters as --name=value arguments
 * and hands them to ParseOptions, so both sources meet the same checks. ParseOptions looks up the
 * row of each argument, reads the text by the row's kind, checks it and only then calls the row's
 * setter. The first bad argument throws a UsageError, so a caller never gets a partly filled
 * Options.
 */
#include "Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string_view>
#include <system_error>

namespace app {

// The ranges and defaults below are plain text, not taken from Flags: a limit changed in the table
// has to be changed here by hand too.
std::string UsageText() {
    return "usage: trolley-dash [flags]\n"
           "  --headless         no window, virtual clock, no sound device\n"
           "  --fps F            headless frame rate, 1 to 1000 (default 60)\n"
           "  --data-dir DIR     where Save.dat and analytics.jsonl live, for window and headless\n"
           "                     runs alike (default: $XDG_DATA_HOME/TrolleyDash/trolley-dash,\n"
           "                     else ~/.local/share/TrolleyDash/trolley-dash; needed when\n"
           "                     there is no home); it must be a folder this user can write, or\n"
           "                     one that can be made, and one game at a time uses it\n"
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
           "2 bad command line or data folder, 3 bad content.\n"
           "A flag may be given once; numbers are plain digits (60, 0.5).\n";
}

namespace {

/// The value a flag was given, read once by the kind its flag takes.
struct FlagValue {
    // Filled for every flag that takes a value, numbers too, since the error message quotes it as
    // it was typed.
    std::string text;
    double real = 0;
    std::uint64_t whole = 0;
    std::uint64_t width = 0, height = 0;  // a Size
};

// The kind settles whether ParseOptions takes a value at all and how it checks it: Whole, Real and
// Size obey the row's min and max, Path must only be non-empty, and Address is judged by how it
// begins.
enum class FlagKind { Switch, Whole, Real, Path, Address, Size };

/// Whether the page's address takes the flag too (?name=value): the run's length, seed, frame
/// rate, autopilot, figures and render scale do; what names files, windows or the page's own
/// settings does not.
enum class OnPage { No, Yes };

/// One row of the command line and of the page's address: a flag, what its value must be and
/// where it goes. A flag is a row here and a line in UsageText; nothing else reads the command
/// line or the address.
struct Flag {
    std::string_view name;
    FlagKind kind;
    OnPage onPage = OnPage::No;
    // A Size holds its width and its height to these same two bounds.
    double min = 0;  // the range of a Whole or Real value, both ends included
    double max = 0;
    const char* needs = "";  // what the value must be, for the error: "a frame rate ..."
    // Called without a null check, so every row must supply one. It runs only after the value has
    // passed its check, which is what lets the setters narrow it: the bounds of --levels and
    // --window keep their casts within int.
    void (*set)(Options&, const FlagValue&) = nullptr;
    std::string_view alias = {};
};

// As a double this rounds up to 2^64, and so does the largest 64-bit value when it is converted
// for the comparison, so that value still passes. Larger numbers never get that far:
// ReadWholeNumber refuses them.
constexpr double MaxWhole = 18446744073709551615.0;

const Flag Flags[] = {
    {"--help", FlagKind::Switch, OnPage::No, 0, 0, "",
     [](Options& o, const FlagValue&) { o.help = true; }, "-h"},
    {"--headless", FlagKind::Switch, OnPage::No, 0, 0, "",
     [](Options& o, const FlagValue&) { o.headless = true; }},
    {"--autoplay", FlagKind::Switch, OnPage::Yes, 0, 0, "",
     [](Options& o, const FlagValue&) { o.autoplay = true; }},
    {"--stats", FlagKind::Switch, OnPage::Yes, 0, 0, "",
     [](Options& o, const FlagValue&) { o.stats = true; }},
    {"--fps", FlagKind::Real, OnPage::Yes, 1, 1000, "a frame rate from 1 to 1000",
     [](Options& o, const FlagValue& v) { o.fps = static_cast<float>(v.real); }},
    {"--autoplay-skill", FlagKind::Real, OnPage::Yes, 0, 1, "a skill from 0 to 1",
     [](Options& o, const FlagValue& v) { o.autoplaySkill = static_cast<float>(v.real); }},
    {"--render-scale", FlagKind::Real, OnPage::Yes, 0.5, 1, "a scale from 0.5 to 1",
     [](Options& o, const FlagValue& v) { o.renderScale = static_cast<float>(v.real); }},
    {"--window", FlagKind::Size, OnPage::No, 64, 8192, "a size WxH in pixels, 64 to 8192 each way",
     [](Options& o, const FlagValue& v) {
         o.windowWidth = static_cast<int>(v.width);
         o.windowHeight = static_cast<int>(v.height);
     }},
    {"--levels", FlagKind::Whole, OnPage::Yes, 1, std::numeric_limits<int>::max(),
     "a whole number of levels, 1 or more",
     [](Options& o, const FlagValue& v) { o.levels = static_cast<int>(v.whole); }},
    {"--frames", FlagKind::Whole, OnPage::Yes, 1, MaxWhole, "a whole number of frames, 1 or more",
     [](Options& o, const FlagValue& v) { o.frames = v.whole; }},
    {"--seed", FlagKind::Whole, OnPage::Yes, 0, MaxWhole,
     "a whole number from 0 to 18446744073709551615",
     [](Options& o, const FlagValue& v) { o.seed = v.whole; }},
    {"--data-dir", FlagKind::Path, OnPage::No, 0, 0, "a path",
     [](Options& o, const FlagValue& v) { o.dataDir = v.text; }},
    {"--content", FlagKind::Path, OnPage::No, 0, 0, "a path",
     [](Options& o, const FlagValue& v) { o.contentDir = v.text; }},
    {"--screenshot", FlagKind::Path, OnPage::No, 0, 0, "a path",
     [](Options& o, const FlagValue& v) { o.screenshot = v.text; }},
    {"--analytics-url", FlagKind::Address, OnPage::No, 0, 0, "an http:// or https:// address",
     [](Options& o, const FlagValue& v) { o.analyticsUrl = v.text; }},
};

/// "WxH": two whole numbers in the flag's range; false otherwise.
bool ReadSize(const Flag& flag, FlagValue& value) {
    const std::string_view text = value.text;
    // The first x splits the text: "720x1280" gives "720" and "1280". A second x stays in the
    // height, so "720x12x80" fails there because "12x80" is not all digits.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    const std::optional<std::uint64_t> w = ReadWholeNumber(text.substr(0, x));
    const std::optional<std::uint64_t> h = ReadWholeNumber(text.substr(x + 1));
    auto inRange = [&](std::optional<std::uint64_t> n) {
        return n && static_cast<double>(*n) >= flag.min && static_cast<double>(*n) <= flag.max;
    };
    // Both sides are checked before either is stored, so a refused size leaves width and height at
    // 0.
    if (!inRange(w) || !inRange(h)) return false;
    value.width = *w;
    value.height = *h;
    return true;
}

// Matches the whole name, with its dashes. An alias leads to the same row as the full name, and
// the pointer stays valid because the table is static.
const Flag* FindFlag(std::string_view name) {
    for (const Flag& f : Flags)
        if (f.name == name || (!f.alias.empty() && f.alias == name)) return &f;
    return nullptr;
}

}  // namespace

std::optional<std::uint64_t> ReadWholeNumber(std::string_view text) {
    // Digits only: no sign, no space, no other base.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::uint64_t n = 0;
    // The text is all digits here, so what can still fail is the size: 18446744073709551616 is one
    // too many for 64 bits and gives nothing instead of wrapping to 0. Leading zeros are fine,
    // "007" is 7.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

std::optional<double> ReadDecimalNumber(std::string_view text) {
    // Digits with at most one point between digits: "60", "0.5"; no sign, exponent or space.
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // An empty part is refused, which rules out ".5" and "5."; a second point ends up in the
    // fraction, so "1.2.3" fails on "2.3".
    auto digits = [](std::string_view s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(whole) || (point != std::string_view::npos && !digits(fraction)))
        return std::nullopt;
    // The text is plain digits and a point by now, which strtod reads the same in any build
    // (the browser's library has no from_chars for floating point).
    const std::string digitsOnly(text);
    char* end = nullptr;
    const double v = std::strtod(digitsOnly.c_str(), &end);
    // A run of digits too long for a double comes back from strtod as infinity, which is refused
    // here.
    if (end != digitsOnly.c_str() + digitsOnly.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Every element is read as an argument, so `args` must not start with the program's name.
Options ParseOptions(const std::vector<std::string>& args) {
    Options o;
    // Holds views of the names in the static table, not of the local `name`, which is gone after
    // each turn of the loop.
    std::set<std::string_view> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (name.rfind("--", 0) == 0) {
            // Splits at the first = only, so a value may hold more of them: "--data-dir=a=b" gives
            // the path "a=b". The value has to be copied out before the name is cut short.
            if (const auto eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name.resize(eq);
            }
        }
        const Flag* flag = FindFlag(name);
        if (!flag) {
            if (name.rfind("-", 0) == 0) throw UsageError{"unknown flag " + name};
            throw UsageError{"unexpected argument \"" + name + "\""};
        }
        // The row's own name is the key, not what was typed, so -h together with --help counts as
        // given twice.
        if (!given.insert(flag->name).second)
            throw UsageError{std::string(flag->name) + " is given twice; give it once"};
        FlagValue value;
        if (flag->kind == FlagKind::Switch) {
            // "--stats=" is refused as well: an empty inline value is still a value.
            if (inlineValue) throw UsageError{name + " takes no value"};
        } else if (inlineValue) {
            value.text = *inlineValue;
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, and the step of `i` keeps it from
            // being read as a flag: in "--content --stats" the folder is "--stats".
            value.text = args[++i];
        } else {
            throw UsageError{name + " needs a value"};
        }
        bool ok = true;
        if (flag->kind == FlagKind::Whole) {
            const std::optional<std::uint64_t> n = ReadWholeNumber(value.text);
            ok = n && static_cast<double>(*n) >= flag->min && static_cast<double>(*n) <= flag->max;
            // The 0 stands in only when reading failed, and then the throw below comes before any
            // setter sees it.
            value.whole = n.value_or(0);
        } else if (flag->kind == FlagKind::Real) {
            const std::optional<double> v = ReadDecimalNumber(value.text);
            ok = v && *v >= flag->min && *v <= flag->max;
            value.real = v.value_or(0);
        } else if (flag->kind == FlagKind::Path) {
            ok = !value.text.empty();
        } else if (flag->kind == FlagKind::Size) {
            ok = ReadSize(*flag, value);
        } else if (flag->kind == FlagKind::Address) {
            ok = value.text.rfind("http://", 0) == 0 || value.text.rfind("https://", 0) == 0;
        }
        // The row's `needs` completes the sentence: --fps with 0 gives: --fps needs a frame rate
        // from 1 to 1000, got "0".
        if (!ok) throw UsageError{name + " needs " + flag->needs + ", got \"" + value.text + "\""};
        flag->set(o, value);
    }
    // Comes after the loop, so a bad flag beside --help still throws, but before the run length
    // check, so --headless --help is accepted.
    if (o.help) return o;
    if (o.headless && !o.frames && !o.levels)
        throw UsageError{"--headless needs --frames N or --levels N to know when to stop"};
    return o;
}

Options ParseUrlOptions(const std::vector<UrlParameter>& parameters) {
    std::vector<std::string> args;
    for (const UrlParameter& p : parameters) {
        const std::string name = "--" + p.name;
        const Flag* flag = FindFlag(name);
        // Parameters that name no flag, or one not open to the page, are skipped without an error,
        // since an address may carry others. Comparing with the row's name keeps an alias from
        // matching.
        if (!flag || flag->onPage == OnPage::No || flag->name != name) continue;
        // ?autoplay is the switch; ?seed= with no value is a seed without one, an error.
        args.push_back(flag->kind == FlagKind::Switch && p.value.empty() ? name
                                                                         : name + "=" + p.value);
    }
    // A known parameter with a bad value, or one given twice, throws from here just as on the
    // command line: "?fps=0" arrives as "--fps=0" and is refused.
    return ParseOptions(args);
}

}  // namespace app
