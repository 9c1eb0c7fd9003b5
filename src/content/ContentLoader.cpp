#include "content/ContentLoader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include "content/ItemLooks.h"
#include "engine/core/Files.h"

namespace content {

namespace {

using nlohmann::json;

// The stretch behind a ramp that its jump safely clears: the jump starts a little before the
// ramp's centre, and the landing needs ground under the feet.
constexpr float HoleGapBeforeHole = 2.0f;
constexpr float HoleClearedUntil = 18.0f;

constexpr int MaxPlatforms = 200;
// Our files nest four deep; anything much deeper is not content.
constexpr std::size_t MaxNesting = 32;

std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

/// A short description of a JSON value for messages.
std::string Describe(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "a list";
        case json::value_t::string: {
            std::string s = v.get<std::string>();
            if (s.size() > 40) s = s.substr(0, 40) + "...";
            return "\"" + s + "\"";
        }
        case json::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        default:
            return v.dump();
    }
}

/// The JSON library's message without its "[json.exception.kind.id] " prefix.
std::string JsonProblem(const nlohmann::json::exception& e) {
    std::string what = e.what();
    auto at = what.find("] ");
    return at == std::string::npos ? what : what.substr(at + 2);
}

/// Reads JSON text in one linear sweep, building the document while it checks it: finds the
/// first syntax error, value the library cannot hold (a number too large for a double), key
/// given twice or nesting too deep, and names the entry and the field where it is.
class JsonChecker {
public:
    explicit JsonChecker(std::string file) : _file(std::move(file)), _builder(_doc, false) {}

    /// The document of `text`; throws the ContentError of its first fault.
    json Parse(const std::string& text) {
        if (json::sax_parse(text, this, json::input_format_t::json, true, false))
            return std::move(_doc);
        if (_error) throw *_error;
        throw ContentError(_file, "", "", "not valid JSON");
    }

    // The SAX interface of the JSON library; what passes the checks goes on to the builder.
    bool null() { return Value() && _builder.null(); }
    bool boolean(bool b) { return Value() && _builder.boolean(b); }
    bool number_integer(json::number_integer_t n) { return Value() && _builder.number_integer(n); }
    bool number_unsigned(json::number_unsigned_t n) {
        return Value() && _builder.number_unsigned(n);
    }
    bool number_float(json::number_float_t n, const json::string_t& s) {
        return Value() && _builder.number_float(n, s);
    }
    bool string(json::string_t& s) { return Value() && _builder.string(s); }
    bool binary(json::binary_t& b) { return Value() && _builder.binary(b); }
    bool start_object(std::size_t n) { return Open(false) && _builder.start_object(n); }
    bool start_array(std::size_t n) { return Open(true) && _builder.start_array(n); }
    bool end_object() { return Close() && _builder.end_object(); }
    bool end_array() { return Close() && _builder.end_array(); }
    bool key(json::string_t& k) {
        Frame& f = _stack.back();
        f.key = k;
        if (f.keys.insert(k).second) return _builder.key(k);
        std::string entry = Where().first;
        return Fail(entry.empty() ? "top level" : entry, k, "appears twice in the same object");
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        std::string problem = JsonProblem(e);
        if (problem.rfind("parse error ", 0) == 0)
            return Fail("", "", "not valid JSON " + problem.substr(12));
        // Raised while reading one value, e.g. a number too large for a double: name the field.
        auto [entry, field] = Where();
        return Fail(entry.empty() && !field.empty() ? "top level" : entry, field, problem);
    }

private:
    struct Frame {
        bool isArray = false;
        int index = 0;
        std::string key;
        std::set<std::string> keys;
    };

    bool Value() {
        if (!_stack.empty() && _stack.back().isArray) ++_stack.back().index;
        return true;
    }
    bool Open(bool isArray) {
        _stack.emplace_back();
        _stack.back().isArray = isArray;
        if (_stack.size() <= MaxNesting) return true;
        auto [entry, field] = Where();
        return Fail(entry, field,
                    "nests lists and objects more than " + std::to_string(MaxNesting) + " deep");
    }
    bool Close() {
        _stack.pop_back();
        return Value();
    }
    bool Fail(const std::string& entry, const std::string& field, const std::string& problem) {
        _error = ContentError(_file, entry, field, problem);
        return false;
    }
    /// The entry and the field the parser is in: "camera.running" and "offset[1]".
    std::pair<std::string, std::string> Where() const {
        std::string entry;
        std::string field;
        for (const Frame& f : _stack) {
            if (f.isArray) {
                field += "[" + std::to_string(f.index) + "]";
            } else {
                if (!field.empty()) entry += (entry.empty() ? "" : ".") + field;
                field = f.key;
            }
        }
        return {entry, field};
    }

    std::string _file;
    std::vector<Frame> _stack;
    std::optional<ContentError> _error;
    json _doc;
    nlohmann::detail::json_sax_dom_parser<json> _builder;
};

/// Parses JSON text, refusing duplicate keys; every fault becomes ContentError.
json ParseJson(const std::string& text, const std::string& file) {
    return JsonChecker(file).Parse(text);
}

/// Reads the fields of one JSON object, naming the file and entry in every complaint.
class Reader {
public:
    Reader(const json& obj, std::string file, std::string entry)
        : _obj(obj), _file(std::move(file)), _entry(std::move(entry)) {
        if (!_obj.is_object()) Fail("", "must be a JSON object, got " + Describe(_obj));
    }

    const std::string& Entry() const { return _entry; }
    void SetEntry(std::string entry) { _entry = std::move(entry); }

    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw ContentError(_file, _entry, field, problem);
    }

    /// Every field must be one of `allowed`; `what` names the kind of entry for the message.
    void Allow(std::initializer_list<const char*> allowed, const std::string& what) const {
        for (auto it = _obj.begin(); it != _obj.end(); ++it) {
            bool known = std::any_of(allowed.begin(), allowed.end(),
                                     [&](const char* a) { return it.key() == a; });
            if (known) continue;
            std::string list;
            for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
            Fail(it.key(), "unknown field for " + what + " (known fields: " + list + ")");
        }
    }

    bool Has(const char* field) const { return _obj.contains(field); }

    const json& Get(const char* field) const {
        auto it = _obj.find(field);
        if (it == _obj.end()) Fail(field, "missing");
        return *it;
    }

    int Int(const char* field, int min, int max) const {
        const json& v = Get(field);
        if (!v.is_number_integer())
            Fail(field, "must be a whole number from " + std::to_string(min) + " to " +
                            std::to_string(max) + ", got " + Describe(v));
        long long n = v.is_number_unsigned() ? static_cast<long long>(std::min<std::uint64_t>(
                                                   v.get<std::uint64_t>(), 1ull << 62))
                                             : v.get<long long>();
        if (n < min || n > max) {
            if (n < 0 && min >= 0) Fail(field, "must not be negative, got " + std::to_string(n));
            Fail(field, "must be from " + std::to_string(min) + " to " + std::to_string(max) +
                            ", got " + std::to_string(n));
        }
        return static_cast<int>(n);
    }

    /// A number in [min, max] (or (min, max] when `minOpen`).
    float Float(const char* field, double min, double max, bool minOpen = false) const {
        return CheckFloat(Get(field), field, min, max, minOpen);
    }

    float FloatOr(const char* field, float fallback, double min, double max,
                  bool minOpen = false) const {
        return Has(field) ? Float(field, min, max, minOpen) : fallback;
    }

    std::string String(const char* field) const {
        const json& v = Get(field);
        if (!v.is_string()) Fail(field, "must be a text in quotes, got " + Describe(v));
        std::string s = v.get<std::string>();
        if (s.empty()) Fail(field, "must not be empty");
        return s;
    }

    bool Bool(const char* field) const {
        const json& v = Get(field);
        if (!v.is_boolean()) Fail(field, "must be true or false, got " + Describe(v));
        return v.get<bool>();
    }

    /// A text that must be one of `known`, the names the game has of that kind (`what`).
    template <std::size_t N>
    std::string Name(const char* field, const std::array<std::string_view, N>& known,
                     const char* what) const {
        std::string s = String(field);
        if (std::find(known.begin(), known.end(), s) != known.end()) return s;
        std::string list;
        for (std::string_view k : known)
            list += std::string(list.empty() ? "\"" : ", \"") + std::string(k) + "\"";
        Fail(field, "unknown " + std::string(what) + " \"" + s + "\" (the game has " + list + ")");
    }

    /// One of `choices`; returns its index.
    int Choice(const char* field, std::initializer_list<const char*> choices) const {
        const json& v = Get(field);
        std::string list;
        for (const char* c : choices) list += std::string(list.empty() ? "\"" : ", \"") + c + "\"";
        if (v.is_string()) {
            int i = 0;
            for (const char* c : choices) {
                if (v.get<std::string>() == c) return i;
                ++i;
            }
        }
        Fail(field, "must be one of " + list + ", got " + Describe(v));
    }

    template <int N>
    std::array<float, N> Floats(const char* field, double min, double max) const {
        const json& v = Get(field);
        if (!v.is_array() || v.size() != N)
            Fail(field, "must be a list of " + std::to_string(N) + " numbers, got " + Describe(v));
        std::array<float, N> out{};
        for (int i = 0; i < N; ++i)
            out[i] = CheckFloat(v[i], std::string(field) + "[" + std::to_string(i) + "]", min, max,
                                false);
        return out;
    }

    glm::vec2 Vec2(const char* field, double min, double max) const {
        auto a = Floats<2>(field, min, max);
        return {a[0], a[1]};
    }
    glm::vec3 Vec3(const char* field, double min, double max) const {
        auto a = Floats<3>(field, min, max);
        return {a[0], a[1], a[2]};
    }
    glm::vec4 Vec4(const char* field, double min, double max) const {
        auto a = Floats<4>(field, min, max);
        return {a[0], a[1], a[2], a[3]};
    }

    /// A list field of at most `max` entries; each is handed to `each(element, index)`.
    template <class F>
    void List(const char* field, std::size_t max, F&& each) const {
        const json& v = Get(field);
        if (!v.is_array()) Fail(field, "must be a list [...], got " + Describe(v));
        if (v.size() > max)
            Fail(field, "must hold at most " + std::to_string(max) + " entries, got " +
                            std::to_string(v.size()));
        for (size_t i = 0; i < v.size(); ++i) each(v[i], static_cast<int>(i));
    }

    Reader Child(const char* field, const std::string& entry) const {
        const json& v = Get(field);
        if (!v.is_object()) Fail(field, "must be an object {...}, got " + Describe(v));
        return Reader(v, _file, entry);
    }

    const std::string& File() const { return _file; }

private:
    float CheckFloat(const json& v, const std::string& field, double min, double max,
                     bool minOpen) const {
        // The range is spelt out only for a complaint: numbers are read by the thousand.
        auto range = [&] {
            return (minOpen ? "above " : "from ") + Number(min) + " to " + Number(max);
        };
        if (!v.is_number()) Fail(field, "must be a number " + range() + ", got " + Describe(v));
        double d = v.get<double>();
        if (!std::isfinite(d) || d < min || d > max || (minOpen && d <= min))
            Fail(field, "must be " + range() + ", got " + Describe(v));
        return static_cast<float>(d);
    }

    const json& _obj;
    std::string _file;
    std::string _entry;
};

CameraView ReadCameraView(const Reader& camera, const char* field) {
    Reader r = camera.Child(field, camera.Entry() + "." + field);
    r.Allow({"offset", "lookAt", "fieldOfView", "orthographic", "orthographicSize", "near", "far"},
            "a camera view");
    CameraView v;
    v.offset = r.Vec3("offset", -100, 100);
    v.lookAt = r.Vec3("lookAt", -100, 100);
    v.fieldOfView = r.Float("fieldOfView", 1, 179);
    v.orthographic = r.Bool("orthographic");
    v.orthographicSize = r.Float("orthographicSize", 0, 1000, true);
    v.nearClip = r.Float("near", 0, 100, true);
    v.farClip = r.Float("far", 0, 100000, true);
    if (v.farClip <= v.nearClip)
        r.Fail("far",
               "must be beyond \"near\" (" + Number(v.nearClip) + "), got " + Number(v.farClip));
    return v;
}

/// The whole file; refuses anything but a regular file of at most MaxContentFileSize bytes.
/// The file is opened without blocking, so a named pipe is refused instead of waited on; a
/// content folder may keep its files behind links.
std::string ReadFile(const std::filesystem::path& path) {
    engine::FileRead file =
        engine::ReadRegularFile(path, {.maxBytes = MaxContentFileSize, .followLinks = true});
    switch (file.status) {
        case engine::FileRead::Status::Read:
            return std::move(file.bytes);
        case engine::FileRead::Status::Missing:
            throw ContentError(path.string(), "", "", "cannot be read (missing)");
        case engine::FileRead::Status::TooLarge:
            throw ContentError(path.string(), "", "",
                               "is more than the " + std::to_string(MaxContentFileSize) +
                                   " bytes a content file may have");
        default:
            throw ContentError(path.string(), "", "", file.problem);
    }
}

}  // namespace

const char* ObjectTypeName(ObjectType type) {
    switch (type) {
        case ObjectType::Shop:
            return "shop";
        case ObjectType::Buyer:
            return "buyer";
        case ObjectType::Obstacle:
            return "obstacle";
        case ObjectType::Cash:
            return "cash";
        case ObjectType::Booster:
            return "booster";
        case ObjectType::Ramp:
            return "ramp";
    }
    return "?";
}

const ItemDef* ContentSet::FindItem(const std::string& name) const {
    for (auto& i : items)
        if (i.name == name) return &i;
    return nullptr;
}

GameSettings ParseGameSettings(const std::string& text, const std::string& file) {
    json doc = ParseJson(text, file);
    Reader root(doc, file, "top level");
    root.Allow({"player", "camera"}, "game.json");
    GameSettings g;

    Reader p = root.Child("player", "player");
    p.Allow({"_forwardSpeed", "_forwardSpeedBoost", "_horizontalSpeed", "mass", "start"},
            "the player");
    g.forwardSpeed = p.Float("_forwardSpeed", 0, 100, true);
    g.forwardSpeedBoost = p.Float("_forwardSpeedBoost", 0, 100, true);
    g.horizontalSpeed = p.Float("_horizontalSpeed", 0, 100, true);
    g.playerMass = p.Float("mass", 0, 10000, true);
    g.playerStart = p.Vec3("start", -4, 20);
    if (g.playerStart.x < RoadLeftEdge || g.playerStart.x > RoadRightEdge)
        p.Fail("start", "x must lie on the road, from -4 to 4, got " + Number(g.playerStart.x));
    if (g.playerStart.y < 0)
        p.Fail("start", "y must not be below the road, got " + Number(g.playerStart.y));
    if (g.playerStart.z < 0)
        p.Fail("start", "z must lie on the road, from 0, got " + Number(g.playerStart.z));

    Reader c = root.Child("camera", "camera");
    c.Allow({"DefaultResolution", "WidthOrHeight", "running", "award"}, "the camera");
    g.defaultResolution = c.Vec2("DefaultResolution", 1, 100000);
    g.widthOrHeight = c.Float("WidthOrHeight", 0, 1);
    g.runningCamera = ReadCameraView(c, "running");
    g.awardCamera = ReadCameraView(c, "award");
    return g;
}

std::vector<ItemDef> ParseItems(const std::string& text, const std::string& file) {
    json doc = ParseJson(text, file);
    Reader root(doc, file, "top level");
    root.Allow({"items"}, "items.json");
    std::vector<ItemDef> items;
    std::set<std::string> names;
    root.List("items", MaxItems, [&](const json& v, int i) {
        Reader r(v, file, "items[" + std::to_string(i) + "]");
        r.Allow({"name", "price", "icon", "model", "component", "look"}, "an item");
        ItemDef item;
        item.name = r.String("name");
        r.SetEntry(r.Entry() + " (\"" + item.name + "\")");
        if (!names.insert(item.name).second) r.Fail("name", "another item already has this name");
        item.price = r.Int("price", 0, 1000000);
        item.icon = r.Name("icon", ItemIcons, "icon");
        item.model = r.Name("model", ItemModels, "model");
        if (r.Has("component")) item.component = r.Name("component", ItemComponents, "component");
        Reader look = r.Child("look", r.Entry() + ".look");
        look.Allow({"shape", "color", "size"}, "a look");
        static const char* shapes[] = {"sphere", "box", "cylinder", "cone"};
        item.look.shape = shapes[look.Choice("shape", {"sphere", "box", "cylinder", "cone"})];
        item.look.color = look.Vec4("color", 0, 1);
        item.look.size = look.Vec3("size", 0.05, 2);
        items.push_back(std::move(item));
    });
    if (items.empty()) root.Fail("items", "must list at least one kind of goods");
    return items;
}

namespace {

/// What a level's entries are checked against: its road and the goods there are.
struct LevelFrame {
    const std::string& file;
    const std::vector<ItemDef>& items;
    float roadLength;
    std::string roadRange;
};

/// The pairwise checks stay cheap because the lists are capped.
void ReadHoles(const Reader& root, const LevelFrame& at, LevelDef& level) {
    root.List("holes", MaxHolesPerLevel, [&](const json& v, int i) {
        Reader r(v, at.file, "holes[" + std::to_string(i) + "]");
        r.Allow({"z", "length"}, "a hole");
        Hole h;
        h.z = r.Float("z", -1e9, 1e9);
        if (h.z < 0 || h.z >= at.roadLength)
            r.Fail("z", "must lie on the road, " + at.roadRange + ", got " + Number(h.z));
        h.length = r.Float("length", 0, 1e9, true);
        if (h.z + h.length > at.roadLength)
            r.Fail("length", "runs past the end of the road at " + Number(at.roadLength) +
                                 " (hole ends at " + Number(h.z + h.length) + ")");
        for (size_t j = 0; j < level.holes.size(); ++j) {
            const Hole& o = level.holes[j];
            if (h.z < o.z + o.length && o.z < h.z + h.length)
                r.Fail("z", "overlaps holes[" + std::to_string(j) + "]");
        }
        level.holes.push_back(h);
    });
}

/// Reads the object's type and names it in the entry; only the fields of that type may follow.
ObjectType ReadObjectType(Reader& r) {
    const auto type = static_cast<ObjectType>(
        r.Choice("type", {"shop", "buyer", "obstacle", "cash", "booster", "ramp"}));
    r.SetEntry(r.Entry() + " (" + ObjectTypeName(type) + ")");
    switch (type) {
        case ObjectType::Shop:
            r.Allow({"type", "z", "side", "item", "length"}, "a shop");
            break;
        case ObjectType::Buyer:
            r.Allow({"type", "z", "side", "item", "price", "amount", "length"}, "a buyer");
            break;
        case ObjectType::Obstacle:
            r.Allow({"type", "z", "x", "damage", "width"}, "an obstacle");
            break;
        case ObjectType::Cash:
            r.Allow({"type", "z", "x"}, "a cash pickup");
            break;
        case ObjectType::Booster:
            r.Allow({"type", "z", "x", "width"}, "a speed booster");
            break;
        case ObjectType::Ramp:
            r.Allow({"type", "z", "x", "width"}, "a ramp");
            break;
    }
    return type;
}

/// Along the road: on it and not over a hole.
void ReadObjectZ(const Reader& r, const LevelFrame& at, const LevelDef& level, LevelObject& o) {
    o.z = r.Float("z", -1e9, 1e9);
    if (o.z < 0 || o.z > at.roadLength)
        r.Fail("z", "is off the road: must be " + at.roadRange + ", got " + Number(o.z));
    for (size_t j = 0; j < level.holes.size(); ++j) {
        const Hole& h = level.holes[j];
        if (o.z >= h.z && o.z <= h.z + h.length)
            r.Fail("z", "lies over holes[" + std::to_string(j) + "] (z " + Number(h.z) + " to " +
                            Number(h.z + h.length) + "), where there is no road");
    }
}

/// Shops and buyers stand beside the road and deal in a known good; the rest stand on it.
void ReadObjectPlace(const Reader& r, const LevelFrame& at, LevelObject& o) {
    bool sided = o.type == ObjectType::Shop || o.type == ObjectType::Buyer;
    if (sided) {
        o.side = r.Choice("side", {"left", "right"}) == 0 ? Side::Left : Side::Right;
        float inner = RoadLeftEdge + SideZoneWidth * 0.5f;
        o.x = o.side == Side::Left ? inner : -inner;
        o.item = r.String("item");
        bool known = std::any_of(at.items.begin(), at.items.end(),
                                 [&](const ItemDef& d) { return d.name == o.item; });
        if (!known) {
            std::string list;
            for (auto& d : at.items) list += (list.empty() ? "\"" : ", \"") + d.name + "\"";
            r.Fail("item", "unknown item \"" + o.item + "\" (items.json has " + list + ")");
        }
        o.length = r.FloatOr("length", o.type == ObjectType::Shop ? 10.0f : 6.0f, 1, 40);
    } else {
        o.x = r.Float("x", -1e9, 1e9);
        if (o.x < RoadLeftEdge || o.x > RoadRightEdge)
            r.Fail("x", "is off the road: must be from -4 to 4, got " + Number(o.x));
    }
}

/// The fields only some types have.
void ReadObjectDetails(const Reader& r, LevelObject& o) {
    switch (o.type) {
        case ObjectType::Buyer:
            o.price = r.Int("price", 0, 1000000);
            o.amount = r.Int("amount", 0, 1000);
            break;
        case ObjectType::Obstacle:
            o.damage = r.Int("damage", 1, 3);
            o.width = r.FloatOr("width", 1.6f, 0.5, 8);
            break;
        case ObjectType::Booster:
            o.width = r.FloatOr("width", 2.0f, 0.5, 8);
            break;
        case ObjectType::Ramp:
            o.width = r.FloatOr("width", 3.0f, 0.5, 8);
            break;
        default:
            break;
    }
}

/// Shops and buyers cost the most to build and to run: each has a cap of its own.
void CountObject(const Reader& r, ObjectType type, std::size_t& shops, std::size_t& buyers) {
    auto count = [&](std::size_t& n, std::size_t max, const char* what) {
        if (++n > max)
            r.Fail("type", std::string("one ") + what + " too many: a level may have at most " +
                               std::to_string(max) + " " + what + "s");
    };
    if (type == ObjectType::Shop) count(shops, MaxShopsPerLevel, "shop");
    if (type == ObjectType::Buyer) count(buyers, MaxBuyersPerLevel, "buyer");
}

void ReadObjects(const Reader& root, const LevelFrame& at, LevelDef& level) {
    std::size_t shops = 0, buyers = 0;
    root.List("objects", MaxObjectsPerLevel, [&](const json& v, int i) {
        Reader r(v, at.file, "objects[" + std::to_string(i) + "]");
        LevelObject o;
        o.type = ReadObjectType(r);
        CountObject(r, o.type, shops, buyers);
        ReadObjectZ(r, at, level, o);
        ReadObjectPlace(r, at, o);
        ReadObjectDetails(r, o);
        level.objects.push_back(std::move(o));
    });
}

/// Every hole needs a ramp in front of it whose jump clears it, or the level cannot be won.
void CheckHolesCleared(const json& doc, const std::string& file, const LevelDef& level) {
    for (size_t i = 0; i < level.holes.size(); ++i) {
        const Hole& h = level.holes[i];
        Reader r(doc["holes"][i], file, "holes[" + std::to_string(i) + "]");
        float maxLength = HoleClearedUntil - HoleGapBeforeHole;
        if (h.length > maxLength)
            r.Fail("length",
                   "too long to jump: at most " + Number(maxLength) + ", got " + Number(h.length));
        bool cleared = std::any_of(level.objects.begin(), level.objects.end(), [&](auto& o) {
            return o.type == ObjectType::Ramp && o.z + HoleGapBeforeHole <= h.z &&
                   h.z + h.length <= o.z + HoleClearedUntil;
        });
        if (!cleared)
            r.Fail("z", "no ramp clears this hole: put a ramp at a z from " +
                            Number(h.z + h.length - HoleClearedUntil) + " to " +
                            Number(h.z - HoleGapBeforeHole));
    }
}

}  // namespace

LevelDef ParseLevel(const std::string& text, const std::string& file,
                    const std::vector<ItemDef>& items) {
    json doc = ParseJson(text, file);
    Reader root(doc, file, "level");
    root.Allow({"name", "platforms", "holes", "objects"}, "a level");
    LevelDef level;
    level.file = file;
    if (root.Has("name")) level.name = root.String("name");
    level.platforms = root.Int("platforms", 1, MaxPlatforms);
    const float roadLength = level.RoadLength();
    const LevelFrame at{file, items, roadLength,
                        "from 0 to " + Number(roadLength) + " (" + std::to_string(level.platforms) +
                            " platforms of 20)"};
    ReadHoles(root, at, level);
    ReadObjects(root, at, level);
    CheckHolesCleared(doc, file, level);
    return level;
}

ContentSet LoadContent(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        throw ContentError(dir.string(), "", "", "is not a content folder (no such directory)");
    ContentSet set;
    auto gameFile = dir / "game.json";
    set.game = ParseGameSettings(ReadFile(gameFile), gameFile.string());
    auto itemsFile = dir / "items.json";
    set.items = ParseItems(ReadFile(itemsFile), itemsFile.string());

    auto levelsDir = dir / "levels";
    if (!std::filesystem::is_directory(levelsDir, ec))
        throw ContentError(levelsDir.string(), "", "", "is missing (the folder of level files)");
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::directory_iterator(levelsDir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    if (ec) throw ContentError(levelsDir.string(), "", "", "cannot be listed: " + ec.message());
    std::sort(files.begin(), files.end(),
              [](auto& a, auto& b) { return a.filename().string() < b.filename().string(); });
    if (files.empty())
        throw ContentError(levelsDir.string(), "", "", "holds no level files (*.json)");
    for (auto& f : files) set.levels.push_back(ParseLevel(ReadFile(f), f.string(), set.items));
    return set;
}

}  // namespace content
