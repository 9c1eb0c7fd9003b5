/*
 * Feeds valid and deliberately broken JSON to the content parsers and checks that a refusal
 * arrives as a ContentError naming the file, the entry and the field at fault. For text in memory,
 * small helpers build a valid document, a table row breaks one part of it, and ExpectError runs
 * the parse and inspects the message. Folder-level checks run LoadContent on a temporary copy of
 * the bundled content, made afresh for each test, so files can be deleted or replaced freely. The
 * bundled files are also read directly, both to hold them to the level design rules and as valid
 * text to corrupt, so an edit to them can fail tests here.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/ContentLoader.h"

using namespace content;

namespace {

// The environment variable wins over the compile-time path, so the same binary can be pointed at
// another content folder. An empty variable counts as unset.
std::filesystem::path BundledContent() {
    if (const char* env = std::getenv("TD_CONTENT_DIR"); env && *env) return env;
    return TD_CONTENT_DIR;
}

// The goods that test levels may refer to. Item names in a level must match one of these exactly:
// "Tomato" is used below as an unknown item.
std::vector<ItemDef> SomeItems() {
    ItemDef tomatoes;
    tomatoes.name = "Tomatoes";
    tomatoes.price = 10;
    ItemDef milk;
    milk.name = "Milk";
    milk.price = 15;
    return {tomatoes, milk};
}

// One row of a table of bad inputs. The entry is looked for as a substring, so "objects[0]" also
// accepts a message that says "objects[0] (cash)". An empty field means that there is no field to
// check, as with text that is not JSON at all.
struct BrokenCase {
    const char* what;
    std::string text;
    std::string entry;  // must appear in the message
    std::string field;  // must appear in the message, in quotes
};

// Runs the callback and expects a ContentError whose message starts with the file name. What gets
// parsed is up to the callback: the text member of the case is not read here. Another type of
// exception is not caught and ends the calling test.
void ExpectError(const BrokenCase& c, const std::function<void()>& parse, const std::string& file) {
    SCOPED_TRACE(c.what);
    try {
        parse();
        // Non-fatal, so the remaining rows of a table still run after one input is wrongly
        // accepted.
        ADD_FAILURE() << "no error for: " << c.what;
    } catch (const ContentError& e) {
        std::string msg = e.what();
        // Searching backwards from position 0 can match at index 0 alone, which makes this a
        // "starts with" test.
        EXPECT_EQ(msg.rfind(file, 0), 0u) << msg;
        EXPECT_NE(msg.find(c.entry), std::string::npos) << msg;
        if (!c.field.empty()) {
            // The field is checked twice: as structured data on the exception, and in quotes in
            // the text a person reads.
            EXPECT_EQ(e.Field(), c.field) << msg;
            EXPECT_NE(msg.find("\"" + c.field + "\""), std::string::npos) << msg;
        }
    }
}

// A valid level to break one piece at a time.
std::string Level(const std::string& objects, const std::string& holes = "[]",
                  const std::string& platforms = "8") {
    // The objects come as a bare comma-separated list and get their brackets here, while holes
    // must bring their own. All parts are strings, so a test can pass something of the wrong type
    // or form, such as "8.5" or a quoted "8" for platforms.
    return R"({"platforms": )" + platforms + R"(, "holes": )" + holes + R"(, "objects": [)" +
           objects + "]}";
}

// A valid entry to put first, so that the broken one after it is objects[1] and the reported index
// is put to the test.
const std::string Shop = R"({"type": "shop", "z": 30, "side": "left", "item": "Tomatoes"})";

}  // namespace

TEST(ContentLoader, ReadsAValidLevel) {
    // One object of each kind the loader tests use, in order of z. The ramp at 80 stands 5 units
    // before the hole, which spans 85 to 95, and the next object comes at 120, clear of it.
    std::string text = Level(Shop + R"(,
        {"type": "buyer", "z": 60, "side": "right", "item": "Tomatoes", "price": 0, "amount": 0},
        {"type": "obstacle", "z": 70, "x": -2.5, "damage": 3},
        {"type": "ramp", "z": 80, "x": 1, "width": 4},
        {"type": "cash", "z": 120, "x": 4},
        {"type": "booster", "z": 130, "x": -4})",
                             R"([{"z": 85, "length": 10}])");
    LevelDef level = ParseLevel(text, "levels/x.json", SomeItems());
    EXPECT_EQ(level.platforms, 8);
    // 8 platforms make a road of 160 units, 20 for each. The cases with z at 161 or a hole ending
    // at 162 rely on this length.
    EXPECT_FLOAT_EQ(level.RoadLength(), 160);
    ASSERT_EQ(level.objects.size(), 6u);
    EXPECT_EQ(level.objects[0].type, ObjectType::Shop);
    EXPECT_EQ(level.objects[0].side, Side::Left);
    // Shops and buyers give a side instead of an x, and the loader works out x from it: negative
    // on the left, positive on the right.
    EXPECT_LT(level.objects[0].x, 0);
    EXPECT_GT(level.objects[1].x, 0);
    // Zero is the lowest price allowed and must load; the table of broken levels has the negative
    // one.
    EXPECT_EQ(level.objects[1].price, 0);
    EXPECT_EQ(level.objects[2].damage, 3);
    EXPECT_FLOAT_EQ(level.objects[3].width, 4);
    ASSERT_EQ(level.holes.size(), 1u);
    EXPECT_FLOAT_EQ(level.holes[0].length, 10);
}

TEST(ContentLoader, BrokenLevelsNameFileEntryAndField) {
    // Just a label handed over with the text. The parser works on the string, so no such file has
    // to exist.
    const std::string file = "levels/03-broken.json";
    // The numbers sit close to the rules they break, on a road of 160. The truncated text stops at
    // 40 characters, right after the colon of "objects". A ramp at 40 is too far from a hole at 60
    // but serves one at 45; there a length of 10 is fine and 17 is too long. A hole from 45 to 55
    // overlaps one starting at 50 and swallows cash at 50. A hole at 150 with length 12 would end
    // at 162, beyond the road.
    std::vector<BrokenCase> cases = {
        {"truncated file", Level(Shop).substr(0, 40), "line 1", ""},
        {"empty file", "", "not valid JSON", ""},
        {"root is a list", "[1, 2]", "level", ""},
        {"missing platforms", R"({"holes": [], "objects": []})", "level", "platforms"},
        {"platforms as text", Level("", "[]", "\"8\""), "level", "platforms"},
        {"platforms not whole", Level("", "[]", "8.5"), "level", "platforms"},
        {"no platforms", Level("", "[]", "0"), "level", "platforms"},
        {"missing holes", R"({"platforms": 8, "objects": []})", "level", "holes"},
        {"objects not a list", R"({"platforms": 8, "holes": [], "objects": {}})", "level",
         "objects"},
        {"unknown level field", R"({"platforms": 8, "holes": [], "objects": [], "theme": 1})",
         "level", "theme"},
        {"unknown type", Level(Shop + R"(, {"type": "spike", "z": 40, "x": 0})"), "objects[1]",
         "type"},
        {"missing type", Level(R"({"z": 40, "x": 0})"), "objects[0]", "type"},
        {"unknown item", Level(R"({"type": "shop", "z": 30, "side": "left", "item": "Tomato"})"),
         "objects[0] (shop)", "item"},
        {"missing damage", Level(R"({"type": "obstacle", "z": 40, "x": 0})"),
         "objects[0] (obstacle)", "damage"},
        {"damage too high", Level(R"({"type": "obstacle", "z": 40, "x": 0, "damage": 4})"),
         "objects[0] (obstacle)", "damage"},
        {"damage as text", Level(R"({"type": "obstacle", "z": 40, "x": 0, "damage": "2"})"),
         "objects[0] (obstacle)", "damage"},
        {"x off the road", Level(R"({"type": "cash", "z": 40, "x": 4.5})"), "objects[0] (cash)",
         "x"},
        {"z past the finish", Level(R"({"type": "cash", "z": 161, "x": 0})"), "objects[0] (cash)",
         "z"},
        {"z before the start", Level(R"({"type": "booster", "z": -1, "x": 0})"),
         "objects[0] (booster)", "z"},
        {"negative amount",
         Level(R"({"type": "buyer", "z": 50, "side": "right", "item": "Milk", "price": 5,
                   "amount": -2})"),
         "objects[0] (buyer)", "amount"},
        {"negative price",
         Level(R"({"type": "buyer", "z": 50, "side": "right", "item": "Milk", "price": -5,
                   "amount": 2})"),
         "objects[0] (buyer)", "price"},
        {"missing price",
         Level(R"({"type": "buyer", "z": 50, "side": "right", "item": "Milk", "amount": 2})"),
         "objects[0] (buyer)", "price"},
        {"bad side", Level(R"({"type": "shop", "z": 30, "side": "middle", "item": "Milk"})"),
         "objects[0] (shop)", "side"},
        {"x on a shop", Level(R"({"type": "shop", "z": 30, "x": 1, "item": "Milk"})"),
         "objects[0] (shop)", "x"},
        {"misspelt field", Level(R"({"type": "obstacle", "z": 40, "x": 0, "damge": 2})"),
         "objects[0] (obstacle)", "damge"},
        {"field of another type", Level(R"({"type": "cash", "z": 40, "x": 0, "damage": 2})"),
         "objects[0] (cash)", "damage"},
        {"duplicate key", Level(R"({"type": "cash", "z": 40, "x": 0, "z": 50})"), "objects[0]",
         "z"},
        {"hole without a ramp", Level("", R"([{"z": 60, "length": 10}])"), "holes[0]", "z"},
        {"ramp too far before the hole",
         Level(R"({"type": "ramp", "z": 40, "x": 0})", R"([{"z": 60, "length": 10}])"), "holes[0]",
         "z"},
        {"hole too long to jump",
         Level(R"({"type": "ramp", "z": 40, "x": 0})", R"([{"z": 45, "length": 17}])"), "holes[0]",
         "length"},
        {"overlapping holes",
         Level(R"({"type": "ramp", "z": 40, "x": 0})",
               R"([{"z": 45, "length": 10}, {"z": 50, "length": 4}])"),
         "holes[1]", "z"},
        {"hole past the road's end",
         Level(R"({"type": "ramp", "z": 140, "x": 0})", R"([{"z": 150, "length": 12}])"),
         "holes[0]", "length"},
        {"zero-length hole", Level("", R"([{"z": 50, "length": 0}])"), "holes[0]", "length"},
        {"object over a hole",
         Level(R"({"type": "ramp", "z": 40, "x": 0}, {"type": "cash", "z": 50, "x": 0})",
               R"([{"z": 45, "length": 10}])"),
         "objects[1] (cash)", "z"},
    };
    for (auto& c : cases)
        ExpectError(
            c, [&] { ParseLevel(c.text, file, SomeItems()); }, file);
}

TEST(ContentLoader, BrokenItemsNameFileEntryAndField) {
    const std::string file = "items.json";
    // Puts a valid Milk entry first, so the entry under test is items[1] and a second Milk is a
    // duplicate name.
    auto item = [](const std::string& fields) {
        return R"({"items": [{"name": "Milk", "price": 15, "icon": "icon_milk", "model": "milk", "look": {"shape": "box", "color": [1, 1, 1, 1], "size": [0.2, 0.4, 0.2]}}, )" +
               fields + "]}";
    };
    // A good with a usable name is reported with it, as in items[1] ("Tomatoes"); the empty and
    // the repeated name are looked up by index alone. Array elements count from 0, so the 2 in [1,
    // 0, 2, 1] is color[2]. The entry without a price lacks an icon and a model too, so that row
    // also relies on price being reported ahead of them.
    std::vector<BrokenCase> cases = {
        {"no items", R"({"items": []})", "top level", "items"},
        {"missing price",
         item(
             R"({"name": "Tomatoes", "look": {"shape": "sphere", "color": [1, 0, 0, 1], "size": [0.3, 0.3, 0.3]}})"),
         "items[1] (\"Tomatoes\")", "price"},
        {"same name twice",
         item(
             R"({"name": "Milk", "price": 3, "icon": "icon_tomatoes", "model": "tomatoes", "look": {"shape": "sphere", "color": [1, 0, 0, 1], "size": [0.3, 0.3, 0.3]}})"),
         "items[1]", "name"},
        {"unknown shape",
         item(
             R"({"name": "Tomatoes", "price": 3, "icon": "icon_tomatoes", "model": "tomatoes", "look": {"shape": "star", "color": [1, 0, 0, 1], "size": [0.3, 0.3, 0.3]}})"),
         "items[1] (\"Tomatoes\").look", "shape"},
        {"colour out of range",
         item(
             R"({"name": "Tomatoes", "price": 3, "icon": "icon_tomatoes", "model": "tomatoes", "look": {"shape": "sphere", "color": [1, 0, 2, 1], "size": [0.3, 0.3, 0.3]}})"),
         "items[1] (\"Tomatoes\").look", "color[2]"},
        {"short colour",
         item(
             R"({"name": "Tomatoes", "price": 3, "icon": "icon_tomatoes", "model": "tomatoes", "look": {"shape": "sphere", "color": [1, 0, 0], "size": [0.3, 0.3, 0.3]}})"),
         "items[1] (\"Tomatoes\").look", "color"},
        {"empty name",
         item(
             R"({"name": "", "price": 3, "icon": "icon_tomatoes", "model": "tomatoes", "look": {"shape": "sphere", "color": [1, 0, 0, 1], "size": [0.3, 0.3, 0.3]}})"),
         "items[1]", "name"},
    };
    // The names of a good's icon, model and component must be ones the game has.
    const std::string look =
        R"("look": {"shape": "box", "color": [1, 0, 0, 1], "size": [0.3, 0.3, 0.3]})";
    // Holds just the fields that vary; name, price and look are the same for all rows and are
    // added when the row joins the table.
    struct NameCase {
        const char* what;
        std::string fields;
        const char* field;
    };
    // Names are matched with case, so "Icon_milk" is refused although "icon_milk" exists. Icon and
    // model are required, while component may be left out, as the Milk entry does. Rows that test
    // the model or the component give a known icon, so that the icon cannot be what is refused.
    const NameCase names[] = {
        {"unknown icon", R"("icon": "icon_socks", "model": "box")", "icon"},
        {"icon of a wrong case", R"("icon": "Icon_milk", "model": "box")", "icon"},
        {"missing icon", R"("model": "box")", "icon"},
        {"icon not a text", R"("icon": 3, "model": "box")", "icon"},
        {"unknown model", R"("icon": "coin", "model": "sock")", "model"},
        {"missing model", R"("icon": "coin")", "model"},
        {"empty model", R"("icon": "coin", "model": "")", "model"},
        {"unknown component", R"("icon": "coin", "model": "box", "component": "Socks")",
         "component"},
    };
    for (const NameCase& n : names)
        cases.push_back({n.what,
                         item(R"({"name": "Socks", "price": 3, )" + n.fields + ", " + look + "}"),
                         "items[1] (\"Socks\")", n.field});
    for (auto& c : cases)
        ExpectError(
            c, [&] { ParseItems(c.text, file); }, file);
    // The message names the unknown name and the ones the game has.
    try {
        // The table checks where the fault is; this checks that the message helps to mend it, by
        // quoting the bad name and at least one accepted name.
        ParseItems(item(R"({"name": "Socks", "price": 3, "icon": "icon_socks", "model": "box", )" +
                        look + "}"),
                   file);
        FAIL();
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("\"icon_socks\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("\"icon_milk\""), std::string::npos) << e.what();
    }
}

// Works on the real game.json instead of a small sample: each case swaps one piece of its text,
// leaving the rest as shipped.
TEST(ContentLoader, BrokenGameSettingsNameFileEntryAndField) {
    const std::string file = "game.json";
    std::string good;
    {
        std::ifstream in(BundledContent() / "game.json");
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // If the untouched file did not parse, the cases below would fail for a reason other than the
    // one they name, so the test stops here.
    ASSERT_NO_THROW(ParseGameSettings(good, file));
    // Replaces the first occurrence of an exact piece of text. When the piece is gone from
    // game.json, the failure is recorded here with the text searched for and the unchanged content
    // is returned, which then also fails as "no error".
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    // The searched text includes the shipped values and their spelling, "11.0" and not "11".
    // Retuning one of these settings in game.json means updating its row here.
    std::vector<BrokenCase> cases = {
        {"negative speed", replace("\"_forwardSpeed\": 11.0", "\"_forwardSpeed\": -1"), "player",
         "_forwardSpeed"},
        {"missing boost", replace("\"_forwardSpeedBoost\": 16.0,", ""), "player",
         "_forwardSpeedBoost"},
        {"blend out of range", replace("\"WidthOrHeight\": 0.0", "\"WidthOrHeight\": 2"), "camera",
         "WidthOrHeight"},
        {"far before near", replace("\"far\": 500.0", "\"far\": 0.1"), "camera.running", "far"},
    };
    for (auto& c : cases)
        ExpectError(
            c, [&] { ParseGameSettings(c.text, file); }, file);
}

// The folder-level checks work on a copy of the bundled content.
class ContentFolder : public ::testing::Test {
protected:
    // The process id and the test name keep test runs that overlap in time out of each other's
    // folder. The folder is cleared first because an aborted run could have left one of the same
    // name, and the copy refuses to overwrite existing files.
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               ("td-content-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        std::filesystem::copy(BundledContent(), _dir, std::filesystem::copy_options::recursive);
    }
    // Runs after a failed ASSERT as well, so the temporary copy does not pile up.
    void TearDown() override { std::filesystem::remove_all(_dir); }
    // Creates or overwrites a file in the copy. The stream is a temporary, so the file is flushed
    // and closed by the time this returns and LoadContent can read it at once. Binary mode keeps
    // the byte count equal to the text's size, which the size limit tests need. The parent folder
    // must exist already, as ofstream does not create folders.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(_dir / rel, std::ios::binary) << text;
    }
    // Root of this test's private copy; valid between SetUp and TearDown.
    std::filesystem::path _dir;
};

TEST_F(ContentFolder, LevelsPlayInFileNameOrder) {
    // The bundled levels go first, so that the three written below are the whole list.
    for (auto& e : std::filesystem::directory_iterator(_dir / "levels"))
        std::filesystem::remove(e.path());
    // Written in reverse of the expected order, so creation order cannot pass for name order. The
    // platform counts 8, 9 and 10 serve as tags to recognise the levels afterwards.
    Write("levels/10-last.json", Level("", "[]", "10"));
    Write("levels/02-second.json", Level("", "[]", "9"));
    Write("levels/01-first.json", Level("", "[]", "8"));
    // Not JSON, so the load would throw if this file were taken for a level.
    Write("levels/notes.txt", "not a level");
    ContentSet set = LoadContent(_dir);
    ASSERT_EQ(set.levels.size(), 3u);
    EXPECT_EQ(set.levels[0].platforms, 8);
    EXPECT_EQ(set.levels[1].platforms, 9);
    EXPECT_EQ(set.levels[2].platforms, 10);
}

TEST_F(ContentFolder, MissingPiecesAreNamed) {
    // Three gaps in turn: no items.json, then no levels, then no folder at all.
    std::filesystem::remove(_dir / "items.json");
    try {
        LoadContent(_dir);
        FAIL();
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("items.json"), std::string::npos) << e.what();
    }
    for (auto& e : std::filesystem::directory_iterator(_dir / "levels"))
        std::filesystem::remove(e.path());
    // Put back so that the empty levels folder is the one thing left for the next load to refuse.
    std::filesystem::copy(BundledContent() / "items.json", _dir / "items.json");
    EXPECT_THROW(LoadContent(_dir), ContentError);
    EXPECT_THROW(LoadContent(_dir / "nowhere"), ContentError);
}

TEST_F(ContentFolder, ABadLevelNamesItsFile) {
    // An obstacle without damage. ABadLevel goes through LoadContent, not ParseLevel, to check
    // that the name of the file read from disk reaches the error.
    Write("levels/05-rush-hour.json", Level(R"({"type": "obstacle", "z": 40, "x": 0})"));
    try {
        LoadContent(_dir);
        FAIL();
    } catch (const ContentError& e) {
        // A substring search, because the folder's path may stand before the file name.
        EXPECT_NE(e.File().find("05-rush-hour.json"), std::string::npos) << e.what();
        EXPECT_EQ(e.Field(), "damage");
    }
}

// The bundled content is what the game ships: it must load and meet the level design rules.
TEST(BundledContent, LoadsAndFollowsTheDesignRules) {
    ContentSet set = LoadContent(BundledContent());
    EXPECT_GE(set.items.size(), 4u);
    EXPECT_NE(set.FindItem("Tomatoes"), nullptr);
    // Fatal, unlike the checks around it: without enough levels the comparison from level to level
    // below would say little.
    ASSERT_GE(set.levels.size(), 10u);
    int levelsWithJumps = 0;
    float lastDifficulty = 0;
    for (auto& level : set.levels) {
        SCOPED_TRACE(level.file);
        EXPECT_GE(level.platforms, 8);
        EXPECT_LE(level.platforms, 20);
        // Takes a generic predicate so that the rules below read as one line each.
        auto count = [&](auto pred) {
            return std::count_if(level.objects.begin(), level.objects.end(), pred);
        };
        using T = ObjectType;
        EXPECT_GT(count([](auto& o) { return o.type == T::Shop; }), 0);
        // Both sorts of buyer must appear in a level: those with a price of their own, and those
        // whose price is 0.
        EXPECT_GT(count([](auto& o) { return o.type == T::Buyer && o.price > 0; }), 0);
        EXPECT_GT(count([](auto& o) { return o.type == T::Buyer && o.price == 0; }), 0);
        EXPECT_GT(count([](auto& o) { return o.type == T::Cash; }), 0);
        EXPECT_GT(count([](auto& o) { return o.type == T::Booster; }), 0);
        EXPECT_GT(count([](auto& o) { return o.type == T::Obstacle; }), 0);
        EXPECT_EQ(
            count([](auto& o) { return o.type == T::Obstacle && (o.damage < 1 || o.damage > 3); }),
            0);
        if (!level.holes.empty()) ++levelsWithJumps;  // the loader checks each has its ramp
        // Longer roads, more and harder hazards, more holes: never easier than the level before.
        float difficulty = static_cast<float>(level.platforms + 5 * level.holes.size());
        for (auto& o : level.objects)
            if (o.type == T::Obstacle) difficulty += 1.0f + 0.5f * static_cast<float>(o.damage);
        // Equal difficulty is allowed; a drop is not. As the levels come in play order, inserting
        // or renaming a level file changes which pairs are compared.
        EXPECT_GE(difficulty, lastDifficulty);
        lastDifficulty = difficulty;
    }
    EXPECT_GE(levelsWithJumps, 3);
}

namespace {

// Reads the bytes unchanged, so offsets found in the text match the file. A file that cannot be
// opened gives an empty string.
std::string ReadBundled(const std::string& rel) {
    std::ifstream in(BundledContent() / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Where each JSON number of `text` starts and how long it is (strings skipped).
std::vector<std::pair<size_t, size_t>> NumberSpans(const std::string& text) {
    std::vector<std::pair<size_t, size_t>> spans;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Inside a string a backslash also skips the character after it, so an escaped quote does
        // not end the string and digits in names are not taken for numbers.
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            // Takes in all characters a JSON number can contain. In valid JSON a comma, bracket or
            // space follows, which ends the run: "[10, 3]" gives the spans (1, 2) and (5, 1).
            size_t end = i;
            while (end < text.size() &&
                   std::string_view("+-.eE0123456789").find(text[end]) != std::string_view::npos)
                ++end;
            spans.emplace_back(i, end - i);
            // The loop's own increment then lands on the first character after the number.
            i = end - 1;
        }
    }
    return spans;
}

}  // namespace

// A number no double can hold, in any number of the shipped files, is bad content like any other:
// a ContentError that names the file and the field it stands in.
TEST(ContentLoader, NumbersTooLargeForADoubleNameFileAndField) {
    // Levels are checked against a list of goods, so the shipped level needs the shipped items to
    // parse.
    const std::vector<ItemDef> items = LoadContent(BundledContent()).items;
    // Gives the three parsers one signature, so a single loop can drive them; the one for levels
    // also captures the items.
    struct File {
        std::string rel;
        std::function<void(const std::string&, const std::string&)> parse;
    };
    const std::vector<File> files = {
        {"game.json", [](auto& t, auto& f) { ParseGameSettings(t, f); }},
        {"items.json", [](auto& t, auto& f) { ParseItems(t, f); }},
        {"levels/12-grand-bazaar.json", [&](auto& t, auto& f) { ParseLevel(t, f, items); }},
    };
    size_t numbers = 0;
    for (const File& file : files) {
        const std::string good = ReadBundled(file.rel);
        ASSERT_NO_THROW(file.parse(good, file.rel));
        const auto spans = NumberSpans(good);
        // Guards against a scan that finds next to nothing, which would let the loops below pass
        // without testing much.
        ASSERT_GT(spans.size(), 5u) << file.rel;
        for (const auto& [at, length] : spans) {
            // A double ends near 1.8e308. The values overflow upwards, downwards, and through an
            // exponent that is itself enormous.
            for (const char* huge : {"1e400", "-1e400", "123456789e999999999"}) {
                // Each try starts from a fresh copy, because a replacement of another length would
                // shift all later spans.
                std::string text = good;
                text.replace(at, length, huge);
                SCOPED_TRACE(file.rel + " at byte " + std::to_string(at) + ": " + huge);
                try {
                    file.parse(text, file.rel);
                    ADD_FAILURE() << "accepted";
                } catch (const ContentError& e) {
                    EXPECT_EQ(e.File(), file.rel);
                    EXPECT_FALSE(e.Field().empty()) << e.what();
                    // The number must be quoted as it was written, so that it can be searched for
                    // in the file.
                    EXPECT_NE(std::string(e.what()).find(huge), std::string::npos) << e.what();
                }
            }
            ++numbers;
        }
    }
    EXPECT_GT(numbers, 60u);
}

TEST(ContentLoader, AnOverflowNamesTheEntryAndFieldItStandsIn) {
    const std::string file = "levels/x.json";
    // 2e308 is just past the largest double, about 1.8e308, so the limit is tried closely as well
    // as from afar.
    std::vector<BrokenCase> cases = {
        {"object z", Level(Shop + R"(, {"type": "cash", "z": 1e400, "x": 0})"), "objects[1]", "z"},
        {"platforms", Level("", "[]", "-1e400"), "top level", "platforms"},
        {"hole length", Level("", R"([{"z": 50, "length": 2e308}])"), "holes[0]", "length"},
    };
    for (auto& c : cases)
        ExpectError(
            c, [&] { ParseLevel(c.text, file, SomeItems()); }, file);
    const std::string look =
        R"({"items": [{"name": "Milk", "price": 15, "icon": "icon_milk", "model": "milk", "look": {"shape": "box", "color": [1, 1, 1e400, 1], "size": [0.2, 0.4, 0.2]}}]})";
    ExpectError(
        {"colour", look, "items[0].look", "color[2]"}, [&] { ParseItems(look, "i.json"); },
        "i.json");
}

TEST(ContentLoader, DeeplyNestedJsonIsRefused) {
    // The brackets balance, so the text is well-formed and its depth is what makes it special. The
    // parser has to answer with a ContentError and not run out of stack; the second check puts the
    // same nesting under a key.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW(ParseLevel(deep, "levels/x.json", SomeItems()), ContentError);
    EXPECT_THROW(ParseItems(R"({"items": )" + deep + "}", "items.json"), ContentError);
}

// A level at every limit loads; one entry more is refused, naming the list.
TEST(ContentLoader, ObjectAndHoleCountsHaveAnUpperLimit) {
    // Builds a level with the given number of holes, each with its ramp, and fills it up with cash
    // to the object limit plus the extra.
    auto build = [](size_t holes, size_t extraObjects) {
        // Every 10 units: a ramp, a short hole it clears, cash around them.
        std::string h, o;
        size_t objects = 0;
        for (size_t k = 0; k < holes; ++k) {
            // For k = 1 the ramp stands at 12 and the hole spans 15 to 16. The ramps count as
            // objects too.
            const size_t z = 10 * k;
            h += (k ? "," : "") + std::string(R"({"z": )") + std::to_string(z + 5) +
                 R"(, "length": 1})";
            o += (k ? "," : "") + std::string(R"({"type": "ramp", "z": )") + std::to_string(z + 2) +
                 R"(, "x": 0})";
            ++objects;
        }
        for (size_t k = 0; objects < MaxObjectsPerLevel + extraObjects; ++k) {
            // Cash goes at 0, 1 and 8 within each stretch of ten, off the hole at 5 to 6: k = 4
            // gives 10 + 1 = 11. The remainder keeps z below 4000 by starting over at k = 1200.
            const std::string z = std::to_string(10 * (k / 3) % 4000 + std::array{0, 1, 8}[k % 3]);
            o += (objects ? "," : "") + std::string(R"({"type": "cash", "z": )") + z +
                 R"(, "x": 0})";
            ++objects;
        }
        return Level(o, "[" + h + "]", "200");
    };
    LevelDef full = ParseLevel(build(MaxHolesPerLevel, 0), "levels/full.json", SomeItems());
    EXPECT_EQ(full.objects.size(), MaxObjectsPerLevel);
    EXPECT_EQ(full.holes.size(), MaxHolesPerLevel);
    // One hole below its limit and one object above, so the object count is the limit being
    // broken.
    ExpectError(
        {"one object more", build(MaxHolesPerLevel - 1, 1), "level", "objects"},
        [&] { ParseLevel(build(MaxHolesPerLevel - 1, 1), "l.json", SomeItems()); }, "l.json");
    // The reverse: the objects stay exactly at their limit, since a ramp takes the place of one
    // cash, and the holes go one over.
    ExpectError(
        {"one hole more", build(MaxHolesPerLevel + 1, 0), "level", "holes"},
        [&] { ParseLevel(build(MaxHolesPerLevel + 1, 0), "l.json", SomeItems()); }, "l.json");
}

// Shops and buyers have caps of their own below the object limit: a level holding the cap of
// one kind (among cash) loads, one more of that kind is refused at the entry past the cap.
TEST(ContentLoader, ShopAndBuyerCountsHaveAnUpperLimit) {
    // The capital Z in the entry is a placeholder for the position; the key "z" is lowercase and
    // is not touched by the replacement.
    struct Kind {
        const char* type;
        std::string entry;
        std::size_t max;
    };
    const std::vector<Kind> kinds = {
        {"shop", R"({"type": "shop", "z": Z, "side": "left", "item": "Tomatoes"})",
         MaxShopsPerLevel},
        {"buyer",
         R"({"type": "buyer", "z": Z, "side": "right", "item": "Tomatoes", "price": 10, "amount": 3})",
         MaxBuyersPerLevel},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.type);
        auto build = [&](std::size_t n) {
            // The leading cash takes index 0, so the counted entries start at objects[1] and
            // follow at z = 5, 8, 11 and so on.
            std::string o = R"({"type": "cash", "z": 1, "x": 0})";
            for (std::size_t i = 0; i < n; ++i) {
                std::string e = k.entry;
                e.replace(e.find('Z'), 1, std::to_string(5 + i * 3));
                o += "," + e;
            }
            return Level(o, "[]", "200");
        };
        LevelDef full = ParseLevel(build(k.max), "levels/full.json", SomeItems());
        EXPECT_EQ(full.objects.size(), k.max + 1);
        // With a cap of 2, objects[1] and objects[2] would be accepted and objects[3] refused,
        // which is cap + 1.
        const std::string entry =
            "objects[" + std::to_string(k.max + 1) + "] (" + std::string(k.type) + ")";
        ExpectError(
            {"one more", build(k.max + 1), entry, "type"},
            [&] { ParseLevel(build(k.max + 1), "l.json", SomeItems()); }, "l.json");
    }
}

// A file near the size limit made of tiny entries is parsed in one sweep and refused by its count
// (a parser that rescans the list at every entry would take hours here).
TEST(ContentLoader, AHugeListIsRefusedByItsCount) {
    // 300000 entries in about 900 kB. They are empty, without z or length, so an error naming
    // "holes" on the level shows that the count is judged before any single hole is.
    std::string holes = "[{}";
    for (size_t i = 1; i < 300000; ++i) holes += ",{}";
    holes += "]";
    ExpectError(
        {"300000 holes", "", "level", "holes"},
        [&] { ParseLevel(Level("", holes), "l.json", SomeItems()); }, "l.json");
}

// Only regular files of a sane size are content: a pipe would block start-up, a device would be
// read until memory runs out.
TEST_F(ContentFolder, WhatIsNotARegularFileIsRefusedWithTheReason) {
    // Pairs a path in the copy with a function that puts something unsuitable there, and a word
    // the stated reason must contain.
    struct Case {
        const char* rel;
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;
    };
    // The symlink has to be judged by its target, hence "device". The last row is an ordinary file
    // of spaces, a single byte over the size limit.
    const std::vector<Case> cases = {
        {"levels/01-market-street.json",
         [](auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0) << std::strerror(errno); },
         "named pipe"},
        {"game.json", [](auto& p) { std::filesystem::create_symlink("/dev/zero", p); }, "device"},
        {"items.json", [](auto& p) { std::filesystem::create_directory(p); }, "folder"},
        {"levels/07-slalom.json",
         [](auto& p) {
             std::ofstream(p, std::ios::binary) << std::string(MaxContentFileSize + 1, ' ');
         },
         "bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rel);
        const auto path = _dir / c.rel;
        // Taken from the bundle, so what is put back at the end of the round is the original text.
        const std::string saved = ReadBundled(c.rel);
        // The path has to be free: mkfifo and create_symlink fail on an existing name.
        std::filesystem::remove(path);
        c.make(path);
        try {
            LoadContent(_dir);
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.File(), path.string());
            EXPECT_NE(e.Problem().find(c.reason), std::string::npos) << e.what();
        }
        // Has to come before the write. Opening the pipe for writing would block with no reader,
        // and writing through the symlink would go to the device. remove_all deletes the link
        // itself, not its target, and also handles the folder.
        std::filesystem::remove_all(path);
        Write(c.rel, saved);
    }
    // With all files put back the folder loads again, so the refusals above came from the replaced
    // files alone.
    EXPECT_NO_THROW(LoadContent(_dir));
}

TEST_F(ContentFolder, AFileJustUnderTheSizeLimitIsRead) {
    std::string level = Level("");
    // Trailing spaces are valid JSON and bring the file to exactly MaxContentFileSize, the largest
    // size accepted.
    level += std::string(MaxContentFileSize - level.size(), ' ');
    Write("levels/99-padded.json", level);
    // The "99-" prefix sorts the padded level behind the bundled ones, so it is the last; 8 is the
    // platform count Level gives by default.
    EXPECT_EQ(LoadContent(_dir).levels.back().platforms, 8);
}
