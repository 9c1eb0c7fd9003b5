/*
 * Runs the bundled content with one extra good through the loader, the item catalog and a whole
 * simulated level. The fixture's constructor builds the changed content on disk before each test
 * body, so both tests load the same folder independently of each other. The first test inspects
 * what the loader and the catalog make of the new entry. The second lets the autopilot play the
 * level through the platform's pointer input and watches the session's view until a level ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "cargo/ItemData.h"
#include "cargo/Tomatoes.h"
#include "cart_ride/GameRun.h"
#include "content/Autopilot.h"
#include "content/ContentLoader.h"
#include "content/LevelTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace fs = std::filesystem;

namespace {

// The bundled content with one more good that only reuses an existing icon and model, and one
// level that sells it and buys it back.
struct NewGood : ::testing::Test {
    ride::ScratchDir content;

    NewGood() {
        fs::copy(ride::BundledContent(), content.path, fs::copy_options::recursive);
        nlohmann::json items;
        // The unnamed stream closes at the end of this statement, so the file is no longer open
        // for reading when it is rewritten below.
        std::ifstream(content.path / "items.json") >> items;
        items["items"].push_back(
            {{"name", "Socks"},
             {"icon", "icon_milk"},
             {"model", "box"},
             {"price", 8},
             {"look",
              {{"shape", "box"}, {"color", {0.3, 0.4, 0.9, 1.0}}, {"size", {0.3, 0.2, 0.3}}}}});
        std::ofstream(content.path / "items.json") << items.dump(2);
        // With the copied levels gone, the level written next is the only one to play.
        for (auto& e : fs::directory_iterator(content.path / "levels")) fs::remove(e.path());
        std::ofstream(content.path / "levels" / "01-socks.json") << R"({
  "name": "Socks", "platforms": 8, "holes": [],
  "objects": [
    {"type": "shop",  "z": 30, "side": "left",  "item": "Socks"},
    {"type": "buyer", "z": 75, "side": "right", "item": "Socks", "price": 10, "amount": 3}
  ]})";
    }
};

}  // namespace

TEST_F(NewGood, LoadsWithTheIconAndModelItNames) {
    content::ContentSet set = content::LoadContent(content.path);
    // FindItem yields a pointer, so the null check has to be an ASSERT: the lines after it
    // dereference the result.
    const content::ItemDef* socks = set.FindItem("Socks");
    ASSERT_NE(socks, nullptr);
    EXPECT_EQ(socks->icon, "icon_milk");
    EXPECT_EQ(socks->model, "box");
    // The entry written by the fixture has no component key, so this value is the default the
    // loader fills in.
    EXPECT_EQ(socks->component, "Item");
    content::ItemCatalog catalog = content::MakeItemCatalog(set.items);
    ASSERT_TRUE(catalog.count("Socks"));
    EXPECT_EQ(catalog.at("Socks")->Icon(), "icon_milk");
    // Only the good that says so carries the Tomatoes component.
    engine::Scene scene;
    EXPECT_EQ(scene.Instantiate(catalog.at("Socks")->Item()).GetComponent<Tomatoes>(), nullptr);
    // The control for the line above: it shows that the lookup does find the component on a good
    // that has it.
    EXPECT_NE(scene.Instantiate(catalog.at("Tomatoes")->Item()).GetComponent<Tomatoes>(), nullptr);
}

TEST_F(NewGood, IsBoughtCarriedAndSoldInPlay) {
    const content::ContentSet set = content::LoadContent(content.path);
    ride::GameRun run(set, 1);
    content::Autopilot pilot(set.game.horizontalSpeed, run.platform.FrameTime());
    int carried = 0;
    std::vector<content::LevelEnd> ends;
    // The limit of 7200 frames keeps a run that never finishes from hanging; ends then stays empty
    // and the size check below fails.
    for (int frame = 0; frame < 60 * 120 && ends.empty(); ++frame) {
        const content::PointerAction a = pilot.Frame(run.session.View());
        using Kind = content::PointerAction::Kind;
        // An action has one kind, so at most one of these calls happens, and it comes before
        // run.Frame() so that the frame sees the input.
        if (a.kind == Kind::Down) run.platform.PointerDown(a.position);
        if (a.kind == Kind::Drag) run.platform.Drag(a.delta);
        if (a.kind == Kind::Up) run.platform.PointerUp();
        if (a.kind == Kind::Tap) run.platform.Tap(a.position);
        run.Frame();
        auto cargo = run.session.View().cargo;
        // The peak is kept because sold goods leave the cargo, so the count at the end could be
        // zero. The count check comes first since at() throws on a missing key.
        if (cargo.count("Socks")) carried = std::max(carried, cargo.at("Socks"));
        ends = run.session.TakeLevelEnds();
    }
    EXPECT_GT(carried, 0);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0].won);
    EXPECT_GT(ends[0].money, 0);
}
