/*
 * Turns the JSON text of one level into a LevelDef, checking each value against the road, the
 * known goods and the entries read before it. The order in ParseLevel matters: the platform count
 * gives the road's length, holes are checked against that length, objects against the holes, and
 * only then can each hole be matched with a ramp. LevelFrame carries what all entries are checked
 * against, while the growing LevelDef is passed beside it. Each entry gets a FieldReader of its
 * own, so a message can name the very hole or object it is about.
 */
#include "content/LevelParser.h"

#include <algorithm>
#include <string>

#include "content/ContentLoader.h"
#include "content/FieldReader.h"

namespace content {

namespace {

using nlohmann::json;

// The stretch behind a ramp that its jump safely clears: the jump starts a little before the
// ramp's centre, and the landing needs ground under the feet.
constexpr float HoleGapBeforeHole = 2.0f;
// Together with the gap above this limits a hole to 18 - 2 = 16 units, and only with the ramp
// exactly 2 units before it.
constexpr float HoleClearedUntil = 18.0f;

// At 20 units a platform this allows a road of 4000 units.
constexpr int MaxPlatforms = 200;

/// What a level's entries are checked against: its road and the goods there are.
struct LevelFrame {
    // The file name and the goods are references to ParseLevel's arguments, so a frame must not
    // outlive that call.
    const std::string& file;
    const std::vector<ItemDef>& items;
    float roadLength;
    std::string roadRange;
};

/// The pairwise checks stay cheap because the lists are capped.
void ReadHoles(const FieldReader& root, const LevelFrame& at, LevelDef& level) {
    // Each entry adds one hole in file order, so an index into level.holes is also the index in
    // the JSON list. CheckHolesCleared and the messages about objects rely on that.
    root.List("holes", MaxHolesPerLevel, [&](const json& v, int i) {
        FieldReader r(v, at.file, "holes[" + std::to_string(i) + "]");
        r.Allow({"z", "length"}, "a hole");
        Hole h;
        // The wide limits let a value off the road through to the next check, whose message names
        // this road's own range.
        h.z = r.Float("z", -1e9, 1e9);
        if (h.z < 0 || h.z >= at.roadLength)
            r.Fail("z", "must lie on the road, " + at.roadRange + ", got " + NumberText(h.z));
        h.length = r.Float("length", 0, 1e9, true);
        if (h.z + h.length > at.roadLength)
            r.Fail("length", "runs past the end of the road at " + NumberText(at.roadLength) +
                                 " (hole ends at " + NumberText(h.z + h.length) + ")");
        for (size_t j = 0; j < level.holes.size(); ++j) {
            const Hole& o = level.holes[j];
            // Both comparisons are strict, so holes may touch: one from 10 to 14 and one from 14
            // to 16 pass, while one from 13 to 16 overlaps the first. The holes need not be
            // sorted, as each new one is compared with all before it.
            if (h.z < o.z + o.length && o.z < h.z + h.length)
                r.Fail("z", "overlaps holes[" + std::to_string(j) + "]");
        }
        level.holes.push_back(h);
    });
}

/// Reads the object's type and names it in the entry; only the fields of that type may follow.
ObjectType ReadObjectType(FieldReader& r) {
    // The position of the chosen word is cast straight to ObjectType, so this list must keep the
    // order of the enumerators. A new type needs its word here, its fields in the switch below and
    // its own building code in LevelTemplates.cpp.
    const auto type = static_cast<ObjectType>(
        r.Choice("type", {"shop", "buyer", "obstacle", "cash", "booster", "ramp"}));
    // From here on the messages about this entry also tell its type, for example "objects[3]
    // (...)".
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
void ReadObjectZ(const FieldReader& r, const LevelFrame& at, const LevelDef& level,
                 LevelObject& o) {
    o.z = r.Float("z", -1e9, 1e9);
    // The road's very end is allowed for an object, unlike for the start of a hole.
    if (o.z < 0 || o.z > at.roadLength)
        r.Fail("z", "is off the road: must be " + at.roadRange + ", got " + NumberText(o.z));
    for (size_t j = 0; j < level.holes.size(); ++j) {
        const Hole& h = level.holes[j];
        // Both edges of the hole count as hole: with one from 10 to 14, an object at 10 or at 14
        // is refused. Only the object's own z is compared, not the length of a shop's or buyer's
        // zone.
        if (o.z >= h.z && o.z <= h.z + h.length)
            r.Fail("z", "lies over holes[" + std::to_string(j) + "] (z " + NumberText(h.z) +
                            " to " + NumberText(h.z + h.length) + "), where there is no road");
    }
}

/// Shops and buyers stand beside the road and deal in a known good; the rest stand on it.
void ReadObjectPlace(const FieldReader& r, const LevelFrame& at, LevelObject& o) {
    bool sided = o.type == ObjectType::Shop || o.type == ObjectType::Buyer;
    if (sided) {
        o.side = r.Choice("side", {"left", "right"}) == 0 ? Side::Left : Side::Right;
        // For a shop or buyer x is not read from the file: it is the middle of the zone the cart
        // drives through, just inside the road's edge. With the edge at -4, a zone 2 wide would
        // have its middle at -3 on the left and 3 on the right. Negating it works because the road
        // is symmetric about x = 0.
        float inner = RoadLeftEdge + SideZoneWidth * 0.5f;
        o.x = o.side == Side::Left ? inner : -inner;
        o.item = r.String("item");
        // The level builder later looks the good up in the catalog by this name without a check of
        // its own, so an unknown name has to be stopped here.
        bool known = std::any_of(at.items.begin(), at.items.end(),
                                 [&](const ItemDef& d) { return d.name == o.item; });
        if (!known) {
            std::string list;
            for (auto& d : at.items) list += (list.empty() ? "\"" : ", \"") + d.name + "\"";
            r.Fail("item", "unknown item \"" + o.item + "\" (items.json has " + list + ")");
        }
        // The length of the trigger zone along the road, centred on z.
        o.length = r.FloatOr("length", o.type == ObjectType::Shop ? 10.0f : 6.0f, 1, 40);
    } else {
        o.x = r.Float("x", -1e9, 1e9);
        // Only the centre has to be on the road; the width is not added to it.
        if (o.x < RoadLeftEdge || o.x > RoadRightEdge)
            r.Fail("x", "is off the road: must be from -4 to 4, got " + NumberText(o.x));
    }
}

/// The fields only some types have.
void ReadObjectDetails(const FieldReader& r, LevelObject& o) {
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
        // Shops and cash have no fields beyond those already read.
        default:
            break;
    }
}

/// Shops and buyers cost the most to build and to run: each has a cap of its own.
void CountObject(const FieldReader& r, ObjectType type, std::size_t& shops, std::size_t& buyers) {
    // The counters belong to ReadObjects and last over the whole list. Counting comes before
    // comparing, so exactly max entries pass and the next one fails.
    auto count = [&](std::size_t& n, std::size_t max, const char* what) {
        if (++n > max)
            r.Fail("type", std::string("one ") + what + " too many: a level may have at most " +
                               std::to_string(max) + " " + what + "s");
    };
    if (type == ObjectType::Shop) count(shops, MaxShopsPerLevel, "shop");
    if (type == ObjectType::Buyer) count(buyers, MaxBuyersPerLevel, "buyer");
}

void ReadObjects(const FieldReader& root, const LevelFrame& at, LevelDef& level) {
    std::size_t shops = 0, buyers = 0;
    root.List("objects", MaxObjectsPerLevel, [&](const json& v, int i) {
        FieldReader r(v, at.file, "objects[" + std::to_string(i) + "]");
        LevelObject o;
        // The type comes first: it decides which fields are allowed and what the three readers
        // below ask for. ReadObjectZ also needs level.holes to be complete.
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
        // Indexing a const json needs the key to exist. It does here, since the loop only runs for
        // holes that were read from "holes".
        FieldReader r(doc["holes"][i], file, "holes[" + std::to_string(i) + "]");
        float maxLength = HoleClearedUntil - HoleGapBeforeHole;
        if (h.length > maxLength)
            r.Fail("length", "too long to jump: at most " + NumberText(maxLength) + ", got " +
                                 NumberText(h.length));
        // For a hole from 50 to 60 the ramp's z must be from 42 (60 - 18) to 48 (50 - 2). One ramp
        // may clear several holes: a ramp at 0 serves both 5 to 8 and 10 to 14. The order of the
        // objects in the file does not matter.
        bool cleared = std::any_of(level.objects.begin(), level.objects.end(), [&](auto& o) {
            return o.type == ObjectType::Ramp && o.z + HoleGapBeforeHole <= h.z &&
                   h.z + h.length <= o.z + HoleClearedUntil;
        });
        if (!cleared)
            r.Fail("z", "no ramp clears this hole: put a ramp at a z from " +
                            NumberText(h.z + h.length - HoleClearedUntil) + " to " +
                            NumberText(h.z - HoleGapBeforeHole));
    }
}

}  // namespace

LevelDef ParseLevel(const std::string& text, const std::string& file,
                    const std::vector<ItemDef>& items) {
    json doc = ParseJson(text, file);
    FieldReader root(doc, file, "level");
    root.Allow({"name", "platforms", "holes", "objects"}, "a level");
    LevelDef level;
    level.file = file;
    // The name is optional; left empty, the level's template is named after the file instead.
    if (root.Has("name")) level.name = root.String("name");
    level.platforms = root.Int("platforms", 1, MaxPlatforms);
    const float roadLength = level.RoadLength();
    const LevelFrame at{file, items, roadLength,
                        "from 0 to " + NumberText(roadLength) + " (" +
                            std::to_string(level.platforms) + " platforms of 20)"};
    ReadHoles(root, at, level);
    ReadObjects(root, at, level);
    CheckHolesCleared(doc, file, level);
    return level;
}

}  // namespace content
