#include <gtest/gtest.h>

#include <algorithm>
#include <glm/common.hpp>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "cargo/Buyer.h"
#include "cargo/BuyerDisplay.h"
#include "cargo/ItemData.h"
#include "cargo/Shop.h"
#include "content/ContentLoader.h"
#include "content/Layers.h"
#include "content/LevelTemplates.h"
#include "content/art/Sprites.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "flow/Level.h"
#include "flow/Platform.h"
#include "track/Jumper.h"
#include "track/Obstacle.h"
#include "track/TextureChanger.h"

using namespace content;

namespace {

// The environment variable takes precedence over the path compiled in. The test of its first
// character makes an empty variable count as unset.
std::filesystem::path BundledContent() {
    if (const char* env = std::getenv("TD_CONTENT_DIR"); env && *env) return env;
    return TD_CONTENT_DIR;
}

}  // namespace

// Every bundled level builds: its road length matches the file, ground lies everywhere but in
// the holes, and its shops and buyers carry the authored orders.
TEST(LevelTemplates, BundledLevelsBuildTheirRoads) {
    ContentSet set = LoadContent(BundledContent());
    ItemCatalog catalog = MakeItemCatalog(set.items);
    for (const LevelDef& def : set.levels) {
        SCOPED_TRACE(def.file);
        // A scene of its own for each level keeps the objects of one level out of the next.
        engine::Scene scene;
        engine::GameObject& root = scene.Instantiate(MakeLevelTemplate(def, catalog));
        Level* level = root.GetComponent<Level>();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->LengthLevelRoad(), 20 * def.platforms);
        // Ground boxes on the ground layer cover [0, end) minus the holes.
        float covered = 0;
        for (auto* box : root.GetComponentsInChildren<engine::BoxCollider>()) {
            // Colliders on other layers are not ground and would spoil the sum.
            if (box->GetGameObject().Layer() != LayerGround) continue;
            // Size().z is used as a length in world units, so the sum holds only while ground
            // boxes are not scaled along z.
            float z = box->GetTransform().Position().z, half = box->Size().z * 0.5f;
            covered += 2 * half;
            for (auto& h : def.holes) {
                // Two spans overlap when the later start lies before the earlier end. Ground over
                // 0 to 20 beside a hole from 20 to 24 gives 20 >= 20 and passes; ground reaching
                // 22 gives 20 >= 22 and fails. The small tolerance lets edges meet despite
                // rounding.
                EXPECT_GE(std::max(z - half, h.z), std::min(z + half, h.z + h.length) - 1e-3f)
                    << "ground over a hole at " << h.z;
            }
        }
        float holes = 0;
        for (auto& h : def.holes) holes += h.length;
        // With no ground over a hole, the lengths must add up to the rest of the road: a road of
        // 100 with holes of 4 and 6 needs 90 of ground.
        EXPECT_NEAR(covered, def.RoadLength() - holes, 1e-2f);
        int buyers = 0;
        for (auto* buyer : root.GetComponentsInChildren<Buyer>()) {
            ++buyers;
            EXPECT_GE(buyer->OrderAmountItems(), 0);
        }
        EXPECT_GT(buyers, 0);
        EXPECT_FALSE(root.GetComponentsInChildren<Shop>().empty());
        // Counts the objects of one type in the level definition, so an object dropped or built
        // twice shows up as a difference from the component count.
        auto count = [&](ObjectType t) {
            return std::count_if(def.objects.begin(), def.objects.end(),
                                 [&](auto& o) { return o.type == t; });
        };
        EXPECT_EQ(root.GetComponentsInChildren<Obstacle>().size(),
                  static_cast<size_t>(count(ObjectType::Obstacle)));
        EXPECT_EQ(root.GetComponentsInChildren<Jumper>().size(),
                  static_cast<size_t>(count(ObjectType::Ramp)));
    }
}

// A buyer's board swaps its count and goods picture for a smile when the order is complete: the
// smile must stay visible when the other two hide, and its pictures must exist.
TEST(LevelTemplates, BuyerBoardShowsAGeneratedSmileWhenTheCountHides) {
    ContentSet set = LoadContent(BundledContent());
    ItemCatalog catalog = MakeItemCatalog(set.items);
    engine::Scene scene;
    engine::GameObject& root = scene.Instantiate(MakeLevelTemplate(set.levels.front(), catalog));
    auto displays = root.GetComponentsInChildren<BuyerDisplay>();
    ASSERT_FALSE(displays.empty());
    BuyerDisplay& display = *displays.front();
    display.ShowSmile();
    engine::GameObject* smile = display.GetGameObject().FindChild("Smile");
    ASSERT_NE(smile, nullptr);
    EXPECT_TRUE(smile->ActiveInHierarchy());
    const auto& names = art::SpriteNames();
    const std::string sprite = smile->GetComponent<engine::Image>()->Sprite();
    EXPECT_NE(std::find(names.begin(), names.end(), sprite), names.end()) << sprite;
}

// Every ramp of the bundled levels animates its stripes: the top's texture cycles through the
// stripe frames, one every tenth of a second.
TEST(LevelTemplates, RampStripesCycle) {
    ContentSet set = LoadContent(BundledContent());
    ItemCatalog catalog = MakeItemCatalog(set.items);
    int ramps = 0;
    for (const LevelDef& def : set.levels) {
        SCOPED_TRACE(def.file);
        engine::Scene scene;
        engine::HeadlessPlatform platform(scene);
        engine::GameObject& root = scene.Instantiate(MakeLevelTemplate(def, catalog));
        const auto jumpers = root.GetComponentsInChildren<Jumper>();
        const auto changers = root.GetComponentsInChildren<TextureChanger>();
        ASSERT_EQ(changers.size(), jumpers.size());
        if (changers.empty()) continue;
        ramps += static_cast<int>(changers.size());
        std::vector<std::set<std::string>> seen(changers.size());
        for (int frame = 0; frame < 60; ++frame) {
            platform.Step();
            for (std::size_t i = 0; i < changers.size(); ++i) {
                ASSERT_NE(changers[i]->TextureMaterial(), nullptr);
                seen[i].insert(changers[i]->TextureMaterial()->MainTexture());
            }
        }
        const auto& names = art::SpriteNames();
        for (const auto& frames : seen) {
            EXPECT_EQ(frames.size(), 3u);
            for (const std::string& f : frames)
                EXPECT_NE(std::find(names.begin(), names.end(), f), names.end()) << f;
        }
    }
    EXPECT_GT(ramps, 0);
}

// Each bundled good shows the model items.json names, in the good's colour, filling the box its
// collider takes round the good's origin; the good itself draws nothing of its own.
TEST(LevelTemplates, GoodsWearTheModelTheirItemNames) {
    const ContentSet set = LoadContent(BundledContent());
    const ItemCatalog catalog = MakeItemCatalog(set.items);
    const std::map<std::string, std::vector<std::string>> parts = {
        {"Tomatoes", {"Fruit", "Stem", "Leaves"}},
        {"Milk", {"Carton", "Label", "Roof"}},
        {"Bread", {"Loaf", "Cut"}},
        {"Juice", {"Bottle", "Cap", "Label"}},
        {"Apples", {"Fruit", "Stem", "Leaf"}},
        {"Cheese", {"Wedge", "Hole"}},
    };
    ASSERT_EQ(set.items.size(), parts.size());
    for (const ItemDef& def : set.items) {
        SCOPED_TRACE(def.name);
        engine::Scene scene;
        auto& library = scene.GetOrAddSystem<engine::MeshLibrary>();
        engine::GameObject& good = scene.Instantiate(catalog.at(def.name)->Item());
        good.GetTransform().SetPosition(engine::vec3(2, 3, 4));
        EXPECT_EQ(good.GetComponent<engine::MeshRenderer>(), nullptr);
        const auto renderers = good.GetComponentsInChildren<engine::MeshRenderer>();
        ASSERT_FALSE(renderers.empty());
        // The model's first part is its body, in the good's colour.
        EXPECT_EQ(renderers.front()->GetMaterial().GetColor(), def.look.color);
        std::set<std::string> names;
        engine::vec3 low(1e9f), high(-1e9f);
        for (const engine::MeshRenderer* r : renderers) {
            names.insert(r->GetGameObject().Name());
            engine::vec3 scale;
            const engine::MeshRef& mesh = r->DrawMesh(library, scale);
            const engine::Transform& t = r->GetTransform();
            for (int corner = 0; corner < 8; ++corner) {
                const engine::vec3 local(corner & 1 ? mesh->BoundsMax().x : mesh->BoundsMin().x,
                                         corner & 2 ? mesh->BoundsMax().y : mesh->BoundsMin().y,
                                         corner & 4 ? mesh->BoundsMax().z : mesh->BoundsMin().z);
                const engine::vec3 world = t.TransformPoint(local * scale);
                low = glm::min(low, world);
                high = glm::max(high, world);
            }
        }
        for (const std::string& part : parts.at(def.name)) EXPECT_TRUE(names.count(part)) << part;
        // The look rests on the collider's floor, is centred across it and fills it, give or
        // take a stem or a leaf.
        const engine::vec3 half = def.look.size * 0.5f, origin = good.GetTransform().Position();
        low -= origin;
        high -= origin;
        EXPECT_NEAR(low.y, -half.y, 0.1f * half.y);
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE(axis);
            EXPECT_LE(high[axis], half[axis] * 1.2f);
            EXPECT_GE(low[axis], -half[axis] * 1.2f);
            EXPECT_GE(high[axis] - low[axis], def.look.size[axis] * 0.7f);
            if (axis != 1) {
                EXPECT_NEAR(low[axis] + high[axis], 0, 0.1f * def.look.size[axis]);
            }
        }
    }
}

// A good waiting on a stand or lying in the cart has no work in any phase of the frame: none of
// the components of any kind of goods overrides a per-frame hook, so the scene never visits them.
TEST(LevelTemplates, GoodsCostNothingInTheFramePhases) {
    ContentSet set = LoadContent(BundledContent());
    ItemCatalog catalog = MakeItemCatalog(set.items);
    ASSERT_FALSE(catalog.empty());
    engine::Scene scene;
    for (const auto& [name, data] : catalog) {
        engine::GameObject& good = scene.Instantiate(data->Item());
        auto all = good.GetComponentsInChildren<engine::Component>(true);
        ASSERT_FALSE(all.empty());
        for (const engine::Component* c : all)
            EXPECT_EQ(c->Phases(), 0) << name << ": " << typeid(*c).name();
    }
}

// A buyer's board keeps the goods picture right beside its count on one plate, and a free
// buyer's board reads as a warning: a warning sign shows and its plate turns yellow.
TEST(LevelTemplates, BuyerBoardsKeepPictureAndCountTogetherAndFreeOnesWarn) {
    ContentSet set = LoadContent(BundledContent());
    ItemCatalog catalog = MakeItemCatalog(set.items);
    int paid = 0, free = 0;
    for (const LevelDef& def : set.levels) {
        SCOPED_TRACE(def.file);
        engine::Scene scene;
        engine::HeadlessPlatform platform(scene);
        engine::GameObject& root = scene.Instantiate(MakeLevelTemplate(def, catalog));
        platform.Step();
        for (Buyer* buyer : root.GetComponentsInChildren<Buyer>()) {
            auto* display = buyer->GetGameObject().GetComponentInChildren<BuyerDisplay>();
            ASSERT_NE(display, nullptr);
            engine::Transform& board = display->GetTransform();
            auto find = [&](const std::string& name) -> engine::GameObject* {
                for (engine::Transform* t : board.Children())
                    if (t->GetGameObject().Name() == name) return &t->GetGameObject();
                return nullptr;
            };
            engine::GameObject* picture = find("Picture");
            engine::GameObject* count = find("Count");
            engine::GameObject* plate = find("Plate");
            engine::GameObject* warning = find("Warning");
            ASSERT_TRUE(picture && count && plate && warning);
            // Board units: the picture's right edge and the count's left edge nearly meet,
            // and both lie on the plate.
            auto rect = [](engine::GameObject* o) {
                auto* rt = o->GetComponent<engine::RectTransform>();
                engine::Rect r = rt->LocalRect();
                engine::vec3 at = o->GetTransform().LocalPosition();
                return engine::Rect{at.x + r.x, at.y + r.y, r.width, r.height};
            };
            const engine::Rect p = rect(picture), c = rect(count), on = rect(plate);
            EXPECT_NEAR(c.x - (p.x + p.width), 0, 16);
            EXPECT_GE(p.x, on.x);
            EXPECT_LE(p.x + p.width, on.x + on.width);
            const bool isFree = buyer->OrderPrice() == 0;
            (isFree ? free : paid)++;
            EXPECT_EQ(warning->ActiveInHierarchy(), isFree);
            engine::Color plateColor = plate->GetComponent<engine::Image>()->GetColor();
            EXPECT_EQ(plateColor.r > 0.8f && plateColor.g > 0.7f && plateColor.b < 0.4f, isFree)
                << "a free buyer's plate is yellow, a paying one's dark";
        }
    }
    EXPECT_GT(paid, 5);
    EXPECT_GT(free, 2);
}
