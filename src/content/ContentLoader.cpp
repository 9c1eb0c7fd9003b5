/*
 * Turns a content folder into one ContentSet: the game settings, the goods and the levels. The
 * text of a file is read whole under a size limit, parsed to JSON and walked with FieldReader,
 * which checks fields as they are read. LoadContent goes from the settings to the goods to the
 * levels, because a level is parsed against the goods already loaded. A problem found on the way
 * is thrown, so a caller gets a complete set or none.
 */
#include "content/ContentLoader.h"

#include <algorithm>
#include <set>

#include "content/FieldReader.h"
#include "content/ItemLooks.h"
#include "engine/core/Files.h"

namespace content {

namespace {

using nlohmann::json;

// The nested entry name is built from the parent's, so a complaint reads "camera.running". All the
// fields are required, the orthographic size too when the view is a perspective one.
CameraView ReadCameraView(const FieldReader& camera, const char* field) {
    FieldReader r = camera.Child(field, camera.Entry() + "." + field);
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
    // The two ranges overlap, so each value can pass alone while the pair is unusable: near 50
    // with far 20 is refused here. Equal values are refused too, as they would leave the view no
    // depth.
    if (v.farClip <= v.nearClip)
        r.Fail("far", "must be beyond \"near\" (" + NumberText(v.nearClip) + "), got " +
                          NumberText(v.farClip));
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
            // The bytes are a member of a local, which a plain return would copy; the move hands
            // the buffer over instead.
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
    // Reached only by a value outside the listed types. The switch has no default label, so a
    // compiler can warn when a new type has no name here.
    return "?";
}

// Scans in list order and compares names exactly, case included. The result points into items, so
// it holds only until that list changes; an unknown name gives null.
const ItemDef* ContentSet::FindItem(const std::string& name) const {
    for (auto& i : items)
        if (i.name == name) return &i;
    return nullptr;
}

GameSettings ParseGameSettings(const std::string& text, const std::string& file) {
    json doc = ParseJson(text, file);
    FieldReader root(doc, file, "top level");
    root.Allow({"player", "camera"}, "game.json");
    GameSettings g;

    FieldReader p = root.Child("player", "player");
    p.Allow({"_forwardSpeed", "_forwardSpeedBoost", "_horizontalSpeed", "mass", "start"},
            "the player");
    g.forwardSpeed = p.Float("_forwardSpeed", 0, 100, true);
    g.forwardSpeedBoost = p.Float("_forwardSpeedBoost", 0, 100, true);
    g.horizontalSpeed = p.Float("_horizontalSpeed", 0, 100, true);
    g.playerMass = p.Float("mass", 0, 10000, true);
    // One range serves all three components and the checks below narrow it: x to the road, y and z
    // to 0 and above. A start of [0, -1, 5] passes here and is then refused for its y.
    g.playerStart = p.Vec3("start", -4, 20);
    if (g.playerStart.x < RoadLeftEdge || g.playerStart.x > RoadRightEdge)
        p.Fail("start", "x must lie on the road, from -4 to 4, got " + NumberText(g.playerStart.x));
    if (g.playerStart.y < 0)
        p.Fail("start", "y must not be below the road, got " + NumberText(g.playerStart.y));
    if (g.playerStart.z < 0)
        p.Fail("start", "z must lie on the road, from 0, got " + NumberText(g.playerStart.z));

    FieldReader c = root.Child("camera", "camera");
    c.Allow({"DefaultResolution", "WidthOrHeight", "running", "award"}, "the camera");
    g.defaultResolution = c.Vec2("DefaultResolution", 1, 100000);
    g.widthOrHeight = c.Float("WidthOrHeight", 0, 1);
    g.runningCamera = ReadCameraView(c, "running");
    g.awardCamera = ReadCameraView(c, "award");
    return g;
}

std::vector<ItemDef> ParseItems(const std::string& text, const std::string& file) {
    json doc = ParseJson(text, file);
    FieldReader root(doc, file, "top level");
    root.Allow({"items"}, "items.json");
    std::vector<ItemDef> items;
    std::set<std::string> names;
    root.List("items", MaxItems, [&](const json& v, int i) {
        FieldReader r(v, file, "items[" + std::to_string(i) + "]");
        r.Allow({"name", "price", "icon", "model", "component", "look"}, "an item");
        ItemDef item;
        item.name = r.String("name");
        // From here on complaints carry the name beside the position, as in items[3] ("Milk"), and
        // the look's entry is built from the same text. That is why the name is read before the
        // other fields.
        r.SetEntry(r.Entry() + " (\"" + item.name + "\")");
        // Names must be unique because FindItem returns the first match, which would hide a second
        // item of the same name.
        if (!names.insert(item.name).second) r.Fail("name", "another item already has this name");
        item.price = r.Int("price", 0, 1000000);
        item.icon = r.Name("icon", ItemIcons, "icon");
        item.model = r.Name("model", ItemModels, "model");
        // The one optional field: without it the component keeps its default.
        if (r.Has("component")) item.component = r.Name("component", ItemComponents, "component");
        FieldReader look = r.Child("look", r.Entry() + ".look");
        look.Allow({"shape", "color", "size"}, "a look");
        static const char* shapes[] = {"sphere", "box", "cylinder", "cone"};
        // Choice returns a position in its own list, so both lists must hold the same words in the
        // same order: "cylinder" gives 2, and shapes[2] is "cylinder".
        item.look.shape = shapes[look.Choice("shape", {"sphere", "box", "cylinder", "cone"})];
        item.look.color = look.Vec4("color", 0, 1);
        item.look.size = look.Vec3("size", 0.05, 2);
        items.push_back(std::move(item));
    });
    // A missing list is already refused by List, but an empty one passes it.
    if (items.empty()) root.Fail("items", "must list at least one kind of goods");
    return items;
}

ContentSet LoadContent(const std::filesystem::path& dir) {
    std::error_code ec;
    // With the error code the query returns false on failure instead of throwing, so the caller
    // gets a ContentError here as well.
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
    // Comes before the check for an empty list: a folder that cannot be opened yields no entries
    // and would otherwise be reported as holding no level files.
    if (ec) throw ContentError(levelsDir.string(), "", "", "cannot be listed: " + ec.message());
    // Directory order is unspecified, so the sort is what fixes the order of play. Names compare
    // as text: "level10.json" comes before "level2.json", while "level02.json" comes before
    // "level10.json".
    std::sort(files.begin(), files.end(),
              [](auto& a, auto& b) { return a.filename().string() < b.filename().string(); });
    if (files.empty())
        throw ContentError(levelsDir.string(), "", "", "holds no level files (*.json)");
    for (auto& f : files) set.levels.push_back(ParseLevel(ReadFile(f), f.string(), set.items));
    return set;
}

}  // namespace content
