// The game's own cart, from the player template and the bundled content, loaded with every kind
// of goods through the item transmitter and then driven through the motions the game produces:
// every good it lists as loose must be inside its walls on every frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <tuple>

#include "GameRun.h"
#include "RideProbe.h"
#include "cargo/IItemsSender.h"
#include "cargo/ItemData.h"
#include "cargo/ItemTransmitter.h"
#include "content/ContentLoader.h"
#include "content/GameSession.h"
#include "content/LevelTemplates.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "player/Player.h"
#include "player/PlayerMovement.h"

namespace {

namespace fs = std::filesystem;
using content::LevelDef;
using content::LevelObject;
using content::ObjectType;

const content::ContentSet& Bundled() {
    static const content::ContentSet set = content::LoadContent(ride::BundledContent());
    return set;
}

/// Goods handed to the transmitter are already out of their sender.
struct NoSender : IItemsSender {
    Item* GetItem(const std::optional<std::string>&) override { return nullptr; }
    bool IsEmpty() const override { return true; }
};

constexpr int GoodsOfEachKind = 7;
// The autopilot's fastest finger, and a drag far past what the road allows.
constexpr float FastestDrag = 28.0f;
constexpr float EdgeToEdgeDrag = 5000.0f;
const glm::vec2 Centre{360, 800};

/// One drive: the level it runs on and what the finger does on each frame of the run.
struct Motion {
    std::string name;
    LevelDef level;
    std::function<float(int frame, float playerX)> drag;  // pixels this frame
};

void PrintTo(const Motion& motion, std::ostream* os) {
    *os << motion.name;
}

LevelDef Road(int platforms) {
    LevelDef l;
    l.file = "test road";
    l.platforms = platforms;
    return l;
}

LevelObject Booster(float z) {
    LevelObject o;
    o.type = ObjectType::Booster;
    o.z = z;
    o.width = 8;
    return o;
}

/// Steers toward `x` at the fastest drag.
float Toward(float x, float playerX) {
    const float step = FastestDrag * 1.1f * engine::Time::FixedStep;
    const float d = x - playerX;
    if (std::fabs(d) < step) return d / (1.1f * engine::Time::FixedStep);
    return d > 0 ? FastestDrag : -FastestDrag;
}

std::vector<Motion> Motions() {
    std::vector<Motion> motions;
    motions.push_back({"straight at top speed, then the stop at the finish", Road(6),
                       [](int, float) { return 0.0f; }});
    motions.push_back(
        {"weaving from edge to edge at the fastest drag", Road(6), [](int frame, float) {
             // Sweeps of 0.62 a frame across the whole road and back.
             return (frame / 12) % 2 ? -FastestDrag : FastestDrag;
         }});
    motions.push_back({"full left to full right in one frame", Road(6), [](int frame, float) {
                           if (frame % 40 == 0) return -EdgeToEdgeDrag;
                           if (frame % 40 == 20) return EdgeToEdgeDrag;
                           return 0.0f;
                       }});
    LevelDef boosted = Road(8);
    for (float z : {30.0f, 70.0f, 110.0f}) boosted.objects.push_back(Booster(z));
    motions.push_back({"speed boosters", boosted, [](int, float) { return 0.0f; }});

    // Every bundled ramp, moved near the start with the holes that follow it.
    std::set<std::tuple<float, float, std::vector<float>>> seen;
    for (const LevelDef& level : Bundled().levels)
        for (const LevelObject& ramp : level.objects) {
            if (ramp.type != ObjectType::Ramp) continue;
            constexpr float RampZ = 30;
            LevelDef l = Road(5);
            LevelObject copy = ramp;
            copy.z = RampZ;
            l.objects.push_back(copy);
            std::vector<float> holes;
            for (const content::Hole& h : level.holes)
                if (h.z > ramp.z && h.z < ramp.z + content::JumpLength) {
                    l.holes.push_back({h.z - ramp.z + RampZ, h.length});
                    holes.push_back(h.z - ramp.z);
                    holes.push_back(h.length);
                }
            if (!seen.insert({ramp.x, ramp.width, holes}).second) continue;
            const float x = ramp.x;
            motions.push_back({"the ramp at z " + std::to_string(static_cast<int>(ramp.z)) +
                                   " of " + fs::path(level.file).stem().string(),
                               l, [x](int, float playerX) { return Toward(x, playerX); }});
        }
    return motions;
}

/// A run of one level with its cart loaded with every kind of goods, before the first tap.
struct LoadedRun {
    explicit LoadedRun(const LevelDef& level) : set(WithLevel(level)), run(set, 7) {}

    static content::ContentSet WithLevel(const LevelDef& level) {
        content::ContentSet s = Bundled();
        s.levels = {level};
        return s;
    }

    /// Lets the game build the level, then every kind of goods jumps in, one every 3 frames,
    /// the way a shop loads them, and settles.
    void Load() {
        run.platform.RunSeconds(2.5f);  // the fade and the first build
        cart = run.scene.FindFirstObjectOfType<ShopingCart>();
        player = run.scene.FindFirstObjectOfType<Player>();
        ASSERT_TRUE(cart && player);
        const content::ItemCatalog catalog = content::MakeItemCatalog(set.items);
        NoSender sender;
        ItemTransmitter transmitter;
        for (int n = 0; n < GoodsOfEachKind; ++n)
            for (const auto& [name, data] : catalog) {
                engine::GameObject& o = run.scene.Instantiate(data->Item());
                Item& item = *o.GetComponent<Item>();
                item.Initialize(data->ItemName(), data->Price());
                transmitter.TransmittingItem(item, sender, *cart);
                ++loaded;
                run.platform.Step(3);
            }
        run.platform.RunSeconds(1.5f);
        ASSERT_EQ(cart->Items().size(), loaded);
        for (Item* item : cart->Items()) ASSERT_TRUE(ride::IsLoose(*item));
        ASSERT_EQ(ride::CountOutside(*cart), 0) << "after loading, before the run";
    }

    content::ContentSet set;
    ride::GameRun run;
    ShopingCart* cart = nullptr;
    Player* player = nullptr;
    std::size_t loaded = 0;
};

class CartRide : public ::testing::TestWithParam<Motion> {};

TEST_P(CartRide, EveryListedGoodStaysInsideTheWallsOnEveryFrame) {
    const Motion& motion = GetParam();
    LoadedRun loaded(motion.level);
    {
        loaded.Load();
        if (HasFatalFailure()) return;
        ride::GameRun& run = loaded.run;
        engine::HeadlessPlatform& platform = run.platform;
        ShopingCart* cart = loaded.cart;
        Player* player = loaded.player;
        const std::size_t expected = loaded.loaded;

        platform.PointerDown(Centre);
        long outFrames = 0;
        int worst = 0, frame = 0, afterStop = 0;
        std::size_t fewest = expected;
        float highest = 0;
        while (afterStop < 60 && frame < 60 * 40) {
            const float drag = motion.drag(frame, player->GetTransform().Position().x);
            if (drag != 0) platform.Drag({drag, 0});
            run.Frame();
            ++frame;
            highest = std::max(highest, player->GetTransform().Position().y);
            const int out = ride::CountOutside(*cart);
            outFrames += out > 0;
            worst = std::max(worst, out);
            if (!player->IsFinished()) fewest = std::min(fewest, cart->Items().size());
            if (player->IsFinished()) ++afterStop;
        }
        EXPECT_TRUE(player->IsFinished()) << "the run did not reach the finish";
        EXPECT_FALSE(player->IsFell());
        EXPECT_EQ(fewest, expected) << "goods left the cart before the finish";
        EXPECT_EQ(worst, 0) << outFrames << " frames with goods outside the walls";
        if (!motion.level.objects.empty() && motion.level.objects[0].type == ObjectType::Ramp) {
            EXPECT_GT(highest, 10.0f) << "the jump did not happen";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(GameCart, CartRide, ::testing::ValuesIn(Motions()),
                         [](const ::testing::TestParamInfo<Motion>& motion) {
                             std::string name = motion.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return std::to_string(motion.index) + "_" + name;
                         });

// An obstacle across the road knocks the earliest goods out: they fly clear of the cart in a short
// arc, rise a few units, tumble, and land on the road a few units from the cart, while the rest
// stays in.
TEST(CartKnockOut, AnObstacleKnocksOutTheEarliestGoodsInAShortArcNearTheCart) {
    constexpr int Damage = 3;
    LevelDef level = Road(6);
    LevelObject obstacle;
    obstacle.type = ObjectType::Obstacle;
    obstacle.z = 40;
    obstacle.width = 8;
    obstacle.damage = Damage;
    level.objects.push_back(obstacle);
    LoadedRun loaded(level);
    loaded.Load();
    if (HasFatalFailure()) return;
    ShopingCart& cart = *loaded.cart;
    const std::vector<Item*> before = cart.Items();
    const std::vector<Item*> expected(before.begin(), before.begin() + Damage);
    std::vector<engine::ObjectRef<Item>> flying(expected.begin(), expected.end());

    struct Flight {
        float startY = 0, peak = -1e9f;
        float spin = 0;
        bool landed = false;
        float landingGap = 0;  // from the cart, along the ground, when it came to the road
    };
    std::vector<Flight> flights(Damage);
    loaded.run.platform.PointerDown(Centre);
    bool hit = false;
    for (int frame = 0; frame < 60 * 8 && !loaded.player->IsFinished(); ++frame) {
        loaded.run.Frame();
        ASSERT_EQ(ride::CountOutside(cart), 0) << "frame " << frame;
        if (!hit && cart.Items().size() < before.size()) {
            hit = true;
            const std::vector<Item*> after = cart.Items();
            ASSERT_EQ(after.size(), before.size() - Damage);
            EXPECT_TRUE(std::equal(after.begin(), after.end(), before.begin() + Damage))
                << "the earliest goods are the ones knocked out";
            for (int k = 0; k < Damage; ++k)
                flights[k].startY = expected[k]->GetTransform().Position().y;
        }
        if (!hit) continue;
        const engine::vec3 cartAt = cart.GetTransform().Position();
        for (int k = 0; k < Damage; ++k) {
            Item* item = flying[k].Get();
            if (!item || flights[k].landed) continue;
            const engine::vec3 p = item->GetTransform().Position();
            const auto* body = item->GetGameObject().GetComponent<engine::Rigidbody>();
            flights[k].peak = std::max(flights[k].peak, p.y);
            flights[k].spin = std::max(flights[k].spin, glm::length(body->AngularVelocity()));
            if (p.y < 0.5f && body->Velocity().y <= 0) {
                flights[k].landed = true;
                flights[k].landingGap = glm::length(glm::vec2(p.x - cartAt.x, p.z - cartAt.z));
            }
        }
    }
    ASSERT_TRUE(hit) << "the cart never met the obstacle";
    for (int k = 0; k < Damage; ++k) {
        SCOPED_TRACE(expected[k] ? "good " + std::to_string(k) : std::string("gone"));
        const float rise = flights[k].peak - flights[k].startY;
        EXPECT_GT(rise, 1.5f);
        EXPECT_LT(rise, 5.0f);
        EXPECT_GT(flights[k].spin, 1.0f) << "it should tumble";
        EXPECT_TRUE(flights[k].landed) << "it never came back to the road";
        EXPECT_LT(flights[k].landingGap, 5.0f);
    }
    EXPECT_EQ(cart.Items().size(), before.size() - Damage);
}

}  // namespace
