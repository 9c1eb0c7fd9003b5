#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteLibrary.h"

using namespace engine;

namespace {

// The renderer culls through the grid: it must draw exactly what testing every renderer draws,
// in the same order, however renderers were moved, resized, re-parented or removed since.
struct RendererGridTest : ::testing::Test {
    Scene scene;
    MeshLibrary& meshes = scene.GetOrAddSystem<MeshLibrary>();
    SpriteLibrary& sprites = scene.GetOrAddSystem<SpriteLibrary>();
    std::vector<GameObject*> objects;
    std::mt19937 random{5};

    float Range(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    }

    void Spawn(int n) {
        const MeshShape shapes[] = {MeshShape::Box, MeshShape::Sphere, MeshShape::Cylinder,
                                    MeshShape::Capsule};
        for (int i = 0; i < n; ++i) {
            GameObject& o = scene.CreateObject("r");
            // Along a long road, some high up, a few huge (wider than a cube of the grid).
            o.GetTransform().SetPosition(vec3(Range(-30, 30), Range(-2, 12), Range(-50, 800)));
            const float s = i % 37 == 0 ? Range(20, 60) : Range(0.2f, 4);
            o.AddComponent<MeshRenderer>(shapes[i % 4], vec3(s, Range(0.2f, 3), s), Color(1));
            objects.push_back(&o);
        }
    }

    // What the draw list holds, from every renderer and from the grid's candidates.
    std::pair<DrawList, DrawList> Both(const Frustum* frustum, const FogVeil* veil) {
        auto& all = *scene.GetSystem<MeshRenderers>();
        DrawList everyOne, fromGrid;
        everyOne.AddRenderers(all.All(), frustum, meshes, sprites, veil);
        std::vector<MeshRenderer*> seen;
        all.MaybeVisible(meshes, frustum, veil, seen);
        fromGrid.AddRenderers(seen, frustum, meshes, sprites, veil);
        everyOne.Finish(vec3(0));
        fromGrid.Finish(vec3(0));
        return {std::move(everyOne), std::move(fromGrid)};
    }

    void ExpectSame(const Frustum* frustum, const FogVeil* veil, const char* when) {
        auto [everyOne, fromGrid] = Both(frustum, veil);
        ASSERT_EQ(everyOne.instances.size(), fromGrid.instances.size()) << when;
        ASSERT_EQ(everyOne.batches.size(), fromGrid.batches.size()) << when;
        for (std::size_t i = 0; i < everyOne.instances.size(); ++i)
            ASSERT_EQ(
                std::memcmp(&everyOne.instances[i], &fromGrid.instances[i], sizeof(InstanceData)),
                0)
                << when << ", instance " << i;
    }
};

TEST_F(RendererGridTest, DrawsWhatTestingEveryRendererDraws) {
    Spawn(1500);
    GameObject& eye = scene.CreateObject("eye");
    auto& cam = eye.AddComponent<Camera>();
    cam.SetFarClipPlane(300);
    const FogVeil veil{vec3(0, 10, 0), 120};
    int drawnSomewhere = 0;
    for (int round = 0; round < 6; ++round) {
        // The eye runs down the road, looking ahead and a little down.
        eye.GetTransform().SetPosition(vec3(0, 10, -20 + 140.0f * static_cast<float>(round)));
        eye.GetTransform().SetEulerAngles(vec3(15, round % 2 ? 10.0f : -5.0f, 0));
        const Frustum frustum(cam.View(0.5f).ViewProjection());
        ExpectSame(&frustum, nullptr, "frustum");
        ExpectSame(&frustum, &veil, "frustum and fog");
        ExpectSame(nullptr, nullptr, "no culling");
        drawnSomewhere += static_cast<int>(Both(&frustum, nullptr).first.instances.size());

        // Between frames: moves far and near, re-parenting, resizing, removals, new ones.
        for (int i = 0; i < 60; ++i) {
            GameObject& o =
                *objects[std::uniform_int_distribution<std::size_t>(0, objects.size() - 1)(random)];
            switch (i % 5) {
                case 0:
                    o.GetTransform().SetPosition(vec3(Range(-30, 30), 0, Range(-50, 800)));
                    break;
                case 1:
                    o.GetTransform().SetParent(&eye.GetTransform(), true);  // carried along
                    break;
                case 2:
                    o.GetComponent<MeshRenderer>()->SetSize(vec3(Range(0.2f, 40)));
                    break;
                case 3:
                    o.GetTransform().SetLocalScale(vec3(Range(0.5f, 3)));
                    break;
                default:
                    o.GetComponent<MeshRenderer>()->SetShape(MeshShape::Cone);
                    break;
            }
        }
        for (int i = 0; i < 20; ++i) {
            auto it = objects.begin() + static_cast<long>(i * 7 % objects.size());
            scene.Destroy(**it);
            objects.erase(it);
        }
        scene.Frame(1.0f / 60);  // destruction happens at the frame's end
        Spawn(20);
    }
    EXPECT_GT(drawnSomewhere, 300);  // the eye did see things: the comparisons were not empty
}

}  // namespace
