/*
 * Checks how DrawList turns a scene's renderers, particles and shadows into instances grouped in
 * batches, and what it leaves out. Tests place renderers with Add, and Build gathers them from the
 * scene's MeshRenderers and calls Finish before anything is read. A batch is a range, first and
 * count, into the one instances array, so an instance is reached through its batch. The fog and
 * the particle tests fill their lists by hand, because Build passes no fog and adds no particles.
 * The last test needs no draw list: it checks the camera's projection alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Light.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteLibrary.h"

using namespace engine;

namespace {

// Members are initialised in the order written: meshes and sprites come out of scene, so scene has
// to stay first. Each test gets a fixture of its own, hence an empty scene.
struct Fixture : ::testing::Test {
    Scene scene;
    MeshLibrary& meshes = scene.GetOrAddSystem<MeshLibrary>();
    SpriteLibrary& sprites = scene.GetOrAddSystem<SpriteLibrary>();
    // The comma expression is there for its side effect: it adds the texture while the fixture is
    // built, and the bool merely gives the call a place to run. It has to follow sprites.
    bool _stripes = (sprites.Add("stripes", Texture::Create("stripes", 4, 4, Color(1))), true);

    MeshRenderer& Add(MeshShape shape, vec3 pos, Color color, vec3 size = vec3(1)) {
        auto& o = scene.CreateObject("r");
        o.GetTransform().SetPosition(pos);
        return o.AddComponent<MeshRenderer>(shape, size, color);
    }
    // Without a frustum nothing is culled by view, and without an eye the instances keep the order
    // of adding. The system pointer is tested because it can be null; the list is then finished
    // empty.
    DrawList Build(const Frustum* frustum = nullptr, std::optional<vec3> eye = std::nullopt) {
        DrawList list;
        auto* all = scene.GetSystem<MeshRenderers>();
        if (all) list.AddRenderers(all->All(), frustum, meshes, sprites);
        list.Finish(eye);
        return list;
    }
};

using DrawListTest = Fixture;

}  // namespace

// The sphere is added between the boxes, so the boxes can only share a batch if renderers are
// grouped by mesh and state, not merely joined to the one before. Four renderers give two batches,
// of three and one.
TEST_F(DrawListTest, SameShapeAndStateIsOneBatchWithEachColourAndSize) {
    Add(MeshShape::Box, vec3(1, 0, 0), Color(1, 0, 0, 1));
    Add(MeshShape::Sphere, vec3(0, 5, 0), Color(1, 1, 1, 1));
    Add(MeshShape::Box, vec3(2, 0, 0), Color(0, 1, 0, 1), vec3(2, 3, 4));
    Add(MeshShape::Box, vec3(3, 0, 0), Color(0, 0, 1, 1));
    DrawList list = Build();
    ASSERT_EQ(list.batches.size(), 2u);
    const DrawBatch& boxes = list.batches[0];
    EXPECT_EQ(boxes.mesh.get(), meshes.Box().get());
    ASSERT_EQ(boxes.count, 3u);
    EXPECT_EQ(list.batches[1].count, 1u);
    ASSERT_EQ(list.instances.size(), 4u);
    // Instances keep their renderer's colour and placement, the size folded into the matrix.
    EXPECT_EQ(list.instances[boxes.first + 0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(list.instances[boxes.first + 1].color, Color(0, 1, 0, 1));
    EXPECT_EQ(list.instances[boxes.first + 2].color, Color(0, 0, 1, 1));
    // glm matrices are indexed by column: m[3] is the translation, and with no rotation the size
    // stands on the diagonal. This is the second box, at x = 2 with size (2, 3, 4).
    const glm::mat4& m = list.instances[boxes.first + 1].model;
    EXPECT_FLOAT_EQ(m[3].x, 2);
    EXPECT_FLOAT_EQ(m[0].x, 2);
    EXPECT_FLOAT_EQ(m[1].y, 3);
    EXPECT_FLOAT_EQ(m[2].z, 4);
}

// All four boxes use the same mesh, and each of three differs from the plain one in a single
// thing: alpha, texture or lighting. The glass is added first, so its place at the end must come
// from sorting.
TEST_F(DrawListTest, MaterialStateSplitsBatchesAndTransparentOnesComeLast) {
    auto& glass = Add(MeshShape::Box, vec3(0), Color(1, 1, 1, 0.5f));
    auto& striped = Add(MeshShape::Box, vec3(0), Color(1, 1, 1, 1));
    striped.GetMaterial().SetMainTexture("stripes");
    auto& plain = Add(MeshShape::Box, vec3(0), Color(1, 1, 1, 1));
    auto& glow = Add(MeshShape::Box, vec3(0), Color(1, 1, 1, 1));
    glow.GetMaterial().SetUnlit(true);
    (void)plain;
    (void)glass;
    DrawList list = Build();
    ASSERT_EQ(list.batches.size(), 4u);
    EXPECT_TRUE(list.batches.back().state.transparent);
    for (std::size_t i = 0; i + 1 < list.batches.size(); ++i)
        EXPECT_FALSE(list.batches[i].state.transparent);
    int textured = 0;
    for (auto& b : list.batches)
        if (b.texture) {
            ++textured;
            EXPECT_EQ(b.texture->name, "stripes");
        }
    EXPECT_EQ(textured, 1);
    // Instances are packed batch after batch.
    std::uint32_t next = 0;
    // Each batch must start where the one before ended. Four batches of one instance start at 0,
    // 1, 2 and 3, and the sum ends at 4, so there are no gaps or overlaps.
    for (auto& b : list.batches) {
        EXPECT_EQ(b.first, next);
        next += b.count;
    }
    EXPECT_EQ(next, list.instances.size());
}

// Transparent surfaces blend over what is already drawn, so the far ones must go first; opaque
// ones drawn near first let the depth test skip hidden pixels. Every z gets one box of each kind,
// giving two batches of six.
TEST_F(DrawListTest, SeenFromAnEyeOpaqueRunsNearToFarAndTransparentFarToNear) {
    // Added in a shuffled order, on both sides of the eye at z = 0.
    const float zs[] = {12, -3, 30, 5, -20, 1};
    for (float z : zs) {
        Add(MeshShape::Box, vec3(0, 0, z), Color(1, 1, 1, 1));
        Add(MeshShape::Box, vec3(0, 0, z), Color(1, 1, 1, 0.5f));
    }
    DrawList list = Build(nullptr, vec3(0));
    ASSERT_EQ(list.batches.size(), 2u);
    // Reads a batch in drawing order. The eye is at the origin and the boxes lie on the z axis, so
    // the absolute z is the distance: the box at -3 comes between those at 1 and 5.
    auto distances = [&](const DrawBatch& b) {
        std::vector<float> d;
        for (std::uint32_t i = b.first; i < b.first + b.count; ++i)
            d.push_back(std::abs(list.instances[i].model[3].z));
        return d;
    };
    std::vector<float> nearToFar = {1, 3, 5, 12, 20, 30};
    EXPECT_EQ(distances(list.batches[0]), nearToFar);
    std::vector<float> farToNear(nearToFar.rbegin(), nearToFar.rend());
    EXPECT_EQ(distances(list.batches[1]), farToNear);
    // Without an eye the order of adding stays.
    DrawList plain = Build();
    // Compares signed z, unlike the distances above. Batch 0 is the opaque one, so it holds one
    // box for each entry of zs.
    for (std::size_t i = 0; i < std::size(zs); ++i)
        EXPECT_EQ(plain.instances[plain.batches[0].first + i].model[3].z, zs[i]);
}

TEST_F(DrawListTest, SkipsHiddenAndDestroyedRenderers) {
    auto& off = Add(MeshShape::Box, vec3(0), Color(1));
    off.GetGameObject().SetActive(false);
    auto& disabled = Add(MeshShape::Box, vec3(0), Color(1));
    disabled.SetEnabled(false);
    Add(MeshShape::Box, vec3(0), Color(1, 1, 1, 0));  // fully transparent
    auto& gone = Add(MeshShape::Box, vec3(0), Color(1));
    // The only cone, so the mesh of the single batch tells which renderer was kept.
    auto& kept = Add(MeshShape::Cone, vec3(0), Color(1));
    scene.Destroy(gone.GetGameObject());
    // Destroy only takes effect at the end of a frame, so without this call the destroyed box
    // would still be listed.
    scene.Frame(1.0f / 60);
    DrawList list = Build();
    ASSERT_EQ(list.instances.size(), 1u);
    EXPECT_EQ(list.batches[0].mesh.get(), meshes.Cone().get());
    kept.GetGameObject().SetActive(false);
    EXPECT_EQ(Build().instances.size(), 0u);
}

TEST_F(DrawListTest, CullsWhatTheCameraCannotSee) {
    auto& eye = scene.CreateObject("eye");
    auto& cam = eye.AddComponent<Camera>();
    cam.SetFarClipPlane(100);
    Add(MeshShape::Box, vec3(0, 0, 10), Color(1));      // ahead
    Add(MeshShape::Box, vec3(0, 0, -10), Color(1));     // behind
    Add(MeshShape::Box, vec3(0, 0, 150), Color(1));     // beyond the far plane
    Add(MeshShape::Box, vec3(60, 0, 10), Color(1));     // far to the side
    // The unit box spans z from 99.8 to 100.8, so its near face is inside the far plane at 100
    // although its centre is not.
    Add(MeshShape::Box, vec3(0, 0, 100.3f), Color(1));  // straddles the far plane
    Frustum f(cam.View(0.5f).ViewProjection());
    DrawList list = Build(&f);
    // Build gets no eye, so the two survivors stand in the order they were added and can be
    // checked by index.
    ASSERT_EQ(list.instances.size(), 2u);
    EXPECT_FLOAT_EQ(list.instances[0].model[3].z, 10);
    EXPECT_FLOAT_EQ(list.instances[1].model[3].z, 100.3f);
}

// Past the fog's end and below the eye a surface would be drawn in the sky's own colour over
// the same colour: it is left out. Anything reaching nearer, or up above the eye, is kept.
TEST_F(DrawListTest, LeavesOutWhatTheFogHidesBelowTheEye) {
    struct Case {
        const char* what;
        vec3 position;
        vec3 size;
        bool drawn;
    };
    // The eye 5 above the road, the fog ending 100 ahead; a unit box reaches 0.87 from its centre.
    const Case cases[] = {
        {"near", vec3(0, 0, 20), vec3(1), true},
        {"past the fog, on the road", vec3(0, 0, 140), vec3(1), false},
        {"past the fog, off to the side", vec3(80, 0, 90), vec3(1), false},
        {"just inside the fog's end", vec3(0, 0, 100.5f), vec3(1), true},
        {"past the fog but reaching above the eye", vec3(0, 4.5f, 170), vec3(1), true},
        {"past the fog, tall", vec3(0, 0, 160), vec3(1, 20, 1), true},
        {"long enough to reach out of the fog", vec3(0, 0, 150), vec3(1, 1, 120), true},
    };
    for (const Case& c : cases) Add(MeshShape::Box, c.position, Color(1), c.size);
    // Distance counts, not depth: the box at (80, 0, 90) is about 120 away, past 100, though its z
    // is only 90. Reach counts too: the long box at z = 150 extends 60 towards the eye, to z = 90,
    // and the tall one rises to 10, above the eye's 5.
    const FogVeil veil{vec3(0, 5, 0), 100};
    DrawList list;
    list.AddRenderers(scene.GetSystem<MeshRenderers>()->All(), nullptr, meshes, sprites, &veil);
    list.Finish();
    for (const Case& c : cases) {
        // Instances carry no link to their renderer, so a case is found by its position. Positions
        // in the table must therefore stay distinct.
        const bool drawn =
            std::any_of(list.instances.begin(), list.instances.end(),
                        [&](const InstanceData& i) { return vec3(i.model[3]) == c.position; });
        EXPECT_EQ(drawn, c.drawn) << c.what;
    }
}

// DrawMesh returns the shared mesh and writes the scale to draw it with into its second argument.
// The capsules differ in size but both have the ratio 2.25 (1.8 / 0.8 and 0.9 / 0.4), so one mesh
// serves both.
TEST_F(DrawListTest, RoundedBoxesAndCapsulesShareMeshesByProportion) {
    auto& a = Add(MeshShape::RoundedBox, vec3(0), Color(1), vec3(1, 0.5f, 2));
    auto& b = Add(MeshShape::RoundedBox, vec3(0), Color(1), vec3(1, 0.5f, 2));
    auto& c = Add(MeshShape::RoundedBox, vec3(0), Color(1), vec3(2, 0.5f, 2));
    auto& p = Add(MeshShape::Capsule, vec3(0), Color(1), vec3(0.8f, 1.8f, 0.8f));
    auto& q = Add(MeshShape::Capsule, vec3(0), Color(1), vec3(0.4f, 0.9f, 0.4f));
    vec3 sa, sb, sc, sp, sq;
    EXPECT_EQ(a.DrawMesh(meshes, sa), b.DrawMesh(meshes, sb));
    EXPECT_NE(a.DrawMesh(meshes, sa), c.DrawMesh(meshes, sc));
    EXPECT_EQ(p.DrawMesh(meshes, sp), q.DrawMesh(meshes, sq));
    // The capsule keeps round ends: its mesh is 1 wide and as tall as the ratio, then scaled.
    const MeshRef& cap = p.DrawMesh(meshes, sp);
    // Mesh extent times scale must give back the size asked for: about 2.25 * 0.8 = 1.8 high and 1
    // * 0.8 = 0.8 wide.
    vec3 ext = cap->BoundsMax() - cap->BoundsMin();
    EXPECT_NEAR(ext.y * sp.y, 1.8f, 0.03f);
    EXPECT_NEAR(ext.x * sp.x, 0.8f, 1e-4f);
    // Changing the size picks another mesh.
    a.SetSize(vec3(3, 1, 1));
    // The same two calls returned equal meshes before, so the resize alone makes the difference.
    EXPECT_NE(a.DrawMesh(meshes, sa), b.DrawMesh(meshes, sb));
}

TEST_F(DrawListTest, ParticlesAndShadowsBecomeInstances) {
    auto& fx = scene.CreateObject("fx").AddComponent<ParticleSystem>(ParticleSystem::Confetti());
    fx.Play();
    auto& walker = scene.CreateObject("walker");
    walker.GetTransform().SetPosition(vec3(1, 2, 3));
    walker.AddComponent<BlobShadow>(0.5f, 0.4f, 0.0f);
    DrawList list;
    list.AddParticles(scene.GetSystem<ParticleSystems>()->All(), meshes.Quad());
    list.AddShadows(scene.GetSystem<Registry<BlobShadow>>()->All(), meshes.Plane(),
                    sprites.Get("shadow"));
    list.Finish();
    std::size_t live = fx.LiveCount();
    // No frame has run since Play, so the particles must already exist by then. With none alive,
    // the checks on particle batches below would pass without testing anything.
    ASSERT_GT(live, 0u);
    EXPECT_EQ(list.instances.size(), live + 1);
    bool shadow = false;
    // The mesh tells the two kinds apart: shadows were added with the plane, particles with the
    // quad.
    for (auto& b : list.batches)
        if (b.mesh.get() == meshes.Plane().get()) {
            shadow = true;
            EXPECT_TRUE(b.state.transparent);
            const InstanceData& s = list.instances[b.first];
            EXPECT_FLOAT_EQ(s.model[3].x, 1);
            EXPECT_NEAR(s.model[3].y, 0, 0.05f);  // on the ground, not at the walker's height
            EXPECT_FLOAT_EQ(s.model[3].z, 3);
            EXPECT_LT(s.color.a, 0.4f);  // fades with height
        } else {
            EXPECT_TRUE(b.state.doubleSided);
        }
    EXPECT_TRUE(shadow);
}

// The camera stands at the origin looking along +z, so a point straight ahead lands in the middle
// of the 720 x 1280 screen, at (360, 640). The z of the result is the distance ahead.
TEST(CameraTest, ProjectsAheadToTheCentreAndRightToTheRight) {
    Scene scene;
    scene.SetScreenSize(vec2(720, 1280));
    auto& eye = scene.CreateObject("eye");
    auto& cam = eye.AddComponent<Camera>();
    vec3 centre = cam.WorldToScreenPoint(vec3(0, 0, 10));
    EXPECT_NEAR(centre.x, 360, 0.01f);
    EXPECT_NEAR(centre.y, 640, 0.01f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    EXPECT_GT(cam.WorldToScreenPoint(vec3(1, 0, 10)).x, 360);  // +x is right on screen
    EXPECT_LT(cam.WorldToScreenPoint(vec3(0, 1, 10)).y, 640);  // +y is up (smaller pixel y)
    // Turned to look along -z, +x appears on the left.
    eye.GetTransform().SetEulerAngles(vec3(0, 180, 0));
    EXPECT_LT(cam.WorldToScreenPoint(vec3(1, 0, -10)).x, 360);
    // After the half turn this point is behind the camera, which shows only in the negative z.
    EXPECT_LT(cam.WorldToScreenPoint(vec3(0, 0, 10)).z, 0);
}
