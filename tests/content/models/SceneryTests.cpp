#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "content/models/Models.h"
#include "content/models/Scenery.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteLibrary.h"

using namespace engine;
namespace models = content::models;

namespace {

// busy[0] holds z ranges on the side where x is negative and busy[1] those on the other side; the
// lamp test picks its index by that rule.
models::StreetPlan LongStreet() {
    models::StreetPlan plan;
    plan.start = 0;
    plan.end = 430;  // twenty platforms and the finish
    plan.busy[0] = {{40, 50}, {200, 215}};
    plan.busy[1] = {{100, 112}};
    return plan;
}

}  // namespace

TEST(Scenery, ALongTownDrawsInAFewInstancedBatchesAndNeverCollides) {
    Scene scene;
    GameObject& level = scene.CreateObject("Level");
    GameObject& town = models::Street(scene, level.GetTransform(), LongStreet());
    auto renderers = town.GetComponentsInChildren<MeshRenderer>();
    EXPECT_GT(renderers.size(), 1000u);
    EXPECT_TRUE(town.GetComponentsInChildren<Collider>(true).empty());
    DrawList list;
    list.AddRenderers(renderers, nullptr, scene.GetOrAddSystem<MeshLibrary>(),
                      scene.GetOrAddSystem<SpriteLibrary>());
    list.Finish();
    // However many houses, trees and lamps: one batch per primitive shape.
    EXPECT_LE(list.batches.size(), 4u);
    // Each renderer keeps an instance of its own, so the low batch count cannot come from pieces
    // being dropped.
    EXPECT_EQ(list.instances.size(), renderers.size());
}

TEST(Scenery, NoLampStandsWhereStallsAndBuyersAre) {
    Scene scene;
    GameObject& level = scene.CreateObject("Level");
    models::StreetPlan plan = LongStreet();
    GameObject& town = models::Street(scene, level.GetTransform(), plan);
    int lamps[2] = {0, 0};
    for (Transform* t : town.GetTransform().Children()) {
        if (t->GetGameObject().Name() != "Lamp post") continue;
        vec3 p = t->Position();
        int side = p.x < 0 ? 0 : 1;
        ++lamps[side];
        // The range is widened by one at each end: for {40, 50} a lamp at 39.5 fails, one at
        // exactly 39 or 51 passes.
        for (auto [a, b] : plan.busy[side]) EXPECT_FALSE(p.z > a - 1 && p.z < b + 1) << p.z;
    }
    EXPECT_GT(lamps[0], 10);
    EXPECT_GT(lamps[1], 10);
}

TEST(CartModel, NoPartReachesIntoTheBedTheGoodsRideIn) {
    // The bed inside the cart's walls: x within 0.75, z from -0.7 to 1.1, y from 0.6 to 1.4.
    const vec3 lo(-0.75f, 0.6f, -0.7f), hi(0.75f, 1.4f, 1.1f);
    Scene scene;
    GameObject& cart = scene.CreateObject("Cart");
    GameObject& look = models::Cart(scene, cart.GetTransform());
    int parts = 0;
    for (MeshRenderer* r : look.GetComponentsInChildren<MeshRenderer>()) {
        ++parts;
        // Each part's box in cart space, from its eight corners.
        glm::mat4 m = glm::scale(r->GetTransform().LocalToWorldMatrix(), r->Size());
        // Starts inside out, so the first corner replaces both bounds.
        vec3 a(1e9f), b(-1e9f);
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i pick the signs: i = 5 gives (0.5, -0.5, 0.5).
            vec3 c((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
            vec3 w = vec3(m * vec4(c, 1));
            a = glm::min(a, w);
            b = glm::max(b, w);
        }
        const float eps = 1e-4f;
        // Boxes overlap only when they do so on all three axes. The margin lets a wall touch the
        // bed: one starting at x = 0.75 is not below 0.7499. A tilted part is judged by its
        // upright box, which is larger than the part itself.
        bool inside = a.x < hi.x - eps && b.x > lo.x + eps && a.y < hi.y - eps &&
                      b.y > lo.y + eps && a.z < hi.z - eps && b.z > lo.z + eps;
        EXPECT_FALSE(inside) << r->GetGameObject().Name() << " from " << a.x << "," << a.y << ","
                             << a.z << " to " << b.x << "," << b.y << "," << b.z;
    }
    EXPECT_GT(parts, 30);
}

// Where the road has a gap the street reads as cut through: water under its whole width, no
// pavement to walk round on, railings at both broken ends, and no lamp over the water.
TEST(Scenery, AGapCutsThroughTheWholeStreet) {
    Scene scene;
    GameObject& level = scene.CreateObject("Level");
    models::StreetPlan plan = LongStreet();
    plan.gaps = {{64, 76}, {300, 310}};
    GameObject& town = models::Street(scene, level.GetTransform(), plan);
    for (auto gap : plan.gaps) {
        SCOPED_TRACE(gap.first);
        float waterLeft = 0, waterRight = 0;
        int railingsBefore = 0, railingsAfter = 0;
        for (MeshRenderer* part : town.GetComponentsInChildren<MeshRenderer>()) {
            const std::string& name = part->GetGameObject().Name();
            const vec3 p = part->GetTransform().Position();
            const vec3 half = glm::abs(part->Size()) * 0.5f;
            const bool spans = p.z - half.z <= gap.first && p.z + half.z >= gap.second;
            const bool touches =
                p.z + half.z > gap.first + 0.01f && p.z - half.z < gap.second - 0.01f;
            if (name == "Pavement" || name == "Paving joint" || name == "Lamp post") {
                EXPECT_FALSE(touches) << name << " at z " << p.z;
            }
            if (name == "Canal" && spans && p.y < -1) {
                waterLeft = std::min(waterLeft, p.x - half.x);
                waterRight = std::max(waterRight, p.x + half.x);
            }
            if (name == "Railing post" && std::abs(p.z - gap.first) < 1) ++railingsBefore;
            if (name == "Railing post" && std::abs(p.z - gap.second) < 1) ++railingsAfter;
        }
        EXPECT_LE(waterLeft, -7.5f) << "water under the left pavement";
        EXPECT_GE(waterRight, 7.5f) << "water under the right pavement";
        EXPECT_GE(railingsBefore, 4);
        EXPECT_GE(railingsAfter, 4);
    }
}
