// The game's own cart, from the player template and the bundled content, loaded with every kind
// of goods through the item transmitter and then driven through the motions the game produces:
// every good it lists as loose must be inside its walls on every frame.

#include <gtest/gtest.h>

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

class CartRide : public ::testing::TestWithParam<Motion> {};

TEST_P(CartRide, EveryListedGoodStaysInsideTheWallsOnEveryFrame) {
    const Motion& motion = GetParam();
    content::ContentSet set = Bundled();
    set.levels = {motion.level};
    {
        ride::GameRun run(set, 7);
        engine::Scene& scene = run.scene;
        engine::HeadlessPlatform& platform = run.platform;
        platform.RunSeconds(2.5f);  // the fade and the first build
        ShopingCart* cart = scene.FindFirstObjectOfType<ShopingCart>();
        Player* player = scene.FindFirstObjectOfType<Player>();
        ASSERT_TRUE(cart && player);

        // Every kind of goods jumps in, one every 3 frames, the way a shop loads them.
        const content::ItemCatalog catalog = content::MakeItemCatalog(set.items);
        NoSender sender;
        ItemTransmitter transmitter;
        std::size_t expected = 0;
        for (int n = 0; n < GoodsOfEachKind; ++n)
            for (const auto& [name, data] : catalog) {
                engine::GameObject& o = scene.Instantiate(data->Item());
                Item& item = *o.GetComponent<Item>();
                item.Initialize(data->ItemName(), data->Price());
                transmitter.TransmittingItem(item, sender, *cart);
                ++expected;
                platform.Step(3);
            }
        platform.RunSeconds(1.5f);  // all landed and settled
        ASSERT_EQ(cart->Items().size(), expected);
        for (Item* item : cart->Items()) ASSERT_TRUE(ride::IsLoose(*item));
        ASSERT_EQ(ride::CountOutside(*cart), 0) << "after loading, before the run";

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
                         [](const ::testing::TestParamInfo<Motion>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return std::to_string(info.index) + "_" + name;
                         });

}  // namespace
