/*
 * Covers the character's pose logic and the building of the game's models in a headless scene. The
 * pose tests set the animator's booleans, then read either the target pose, which follows at once,
 * or the limbs' rotations, which need frames from the platform to catch up. The model tests build
 * each shape under a root object and look for mesh renderers, and turn the gift box's flaps on
 * their pivots to compare shut with open.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <stdexcept>
#include <string_view>

#include "content/ItemLooks.h"
#include "content/models/CharacterPose.h"
#include "content/models/Models.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;
using content::models::CharacterPose;

namespace {

// The member order matters: the platform, the player and the animator are initialised from the
// members declared before them, so the scene has to come first.
struct PoseFixture : ::testing::Test {
    Scene scene;
    HeadlessPlatform platform{scene};
    GameObject& player = scene.CreateObject("Player");
    Animator& animator = player.AddComponent<Animator>();
    content::models::CharacterModel model;
    CharacterPose* pose = nullptr;

    void SetUp() override {
        for (const char* n : {"IsPush", "IsJumping", "IsFalling", "IsGrounded", "IsFlatImpact",
                              "IsSad", "IsCarrying"})
            animator.DefineBool(n);
        // Grounded is the resting state: with it false the target would be Jump, not Idle, as the
        // first test shows.
        animator.SetBool("IsGrounded", true);
        model = content::models::Character(scene, player.GetTransform());
        pose = model.root->GetComponent<CharacterPose>();
        platform.Step();
    }
    Transform& Limb(const char* name) { return model.root->FindChild(name)->GetTransform(); }
    // Gives the sine of the arm's forward lift rather than an angle: 0 when it hangs down, 1 when
    // it is held out level. The 0.9 asked for below is therefore a lift of about 64 degrees, and
    // 0.6 about 37.
    float Pitch(const char* name) {
        // Where the arm points: its local down axis turned by the pose.
        vec3 down = Limb(name).LocalRotation() * vec3(0, -1, 0);
        return down.z;
    }
};

using Pose = PoseFixture;

}  // namespace

// The booleans are never cleared between the steps, so each new one has to win over those already
// set. No frame runs in between either, so Target() must answer from the current parameters, not
// from the blended limbs.
TEST_F(Pose, ParametersPickThePoseAndTheStrongestWins) {
    EXPECT_EQ(pose->Target(), CharacterPose::Pose::Idle);
    animator.SetBool("IsPush", true);
    EXPECT_EQ(pose->Target(), CharacterPose::Pose::Push);
    animator.SetBool("IsSad", true);
    EXPECT_EQ(pose->Target(), CharacterPose::Pose::Sad);
    animator.SetBool("IsGrounded", false);
    EXPECT_EQ(pose->Target(), CharacterPose::Pose::Jump);
    animator.SetBool("IsFalling", true);
    EXPECT_EQ(pose->Target(), CharacterPose::Pose::Fall);
    animator.SetBool("IsFlatImpact", true);
    EXPECT_EQ(pose->Target(), CharacterPose::Pose::FlatImpact);
}

TEST_F(Pose, ArmsReachForwardToPushBlendingOverAShortTime) {
    float idle = Pitch("Arm left");
    EXPECT_NEAR(idle, 0, 0.05f);  // hanging down
    animator.SetBool("IsPush", true);
    platform.Step();
    float afterOne = Pitch("Arm left");
    EXPECT_GT(afterOne, idle);  // on its way
    EXPECT_LT(afterOne, 0.6f);  // but not there in one frame
    platform.RunSeconds(0.5f);
    EXPECT_GT(Pitch("Arm left"), 0.9f);  // held out forward
    // The legs run: they swing back and forth while pushing.
    float a = Limb("Leg left").LocalEulerAngles().x;
    // The two samples are a fraction of a second apart, because a swing compared with itself a
    // full period later would look still.
    platform.RunSeconds(0.17f);
    float b = Limb("Leg left").LocalEulerAngles().x;
    EXPECT_GT(std::abs(a - b), 5.0f);
}

TEST_F(Pose, ASwitchedOffAnimatorFreezesThePose) {
    animator.SetBool("IsPush", true);
    platform.RunSeconds(0.5f);
    animator.SetEnabled(false);
    // A leg is compared because it swings while pushing, so a pose that went on playing would show
    // up even without the change to IsSad.
    quat before = Limb("Leg left").LocalRotation();
    animator.SetBool("IsSad", true);
    platform.RunSeconds(0.5f);
    // The dot product of two equal unit quaternions is 1, so this one number compares the whole
    // rotation.
    EXPECT_NEAR(glm::dot(before, Limb("Leg left").LocalRotation()), 1.0f, 1e-5f);
}

TEST(Models, EveryModelBuildsVisibleParts) {
    Scene scene;
    auto& root = scene.CreateObject("Root");
    Transform& t = root.GetTransform();
    // The builders return references whose addresses are collected here; Buyer returns a struct,
    // so its root pointer is taken instead.
    std::vector<GameObject*> built = {
        &content::models::Cart(scene, t),
        &content::models::CartWreck(scene, t),
        &content::models::ShopStand(scene, t, 4, Color(1, 0, 0, 1)),
        &content::models::Board(scene, t, {1.5f, 1}, 2, Color(1, 1, 1, 1)),
        &content::models::Zone(scene, t, {3, 4}, Color(0, 1, 0, 1)),
        &content::models::Barrier(scene, t, 3),
        &content::models::TrafficCone(scene, t),
        &content::models::Cash(scene, t),
        &content::models::Booster(scene, t, {2, 3}),
        &content::models::Ramp(scene, t, 3, 4, 1),
        &content::models::RoadPlatform(scene, t, 8, 20),
        &content::models::FinishLine(scene, t, 8),
        &content::models::MultiplierBoard(scene, t, 8),
        content::models::Buyer(scene, t).root,
    };
    // Goods throws on a name it doesn't know, as the last check shows, so a model listed in
    // ItemModels without a builder fails this test.
    for (std::string_view model : content::ItemModels)
        built.push_back(
            &content::models::Goods(scene, t, std::string(model), vec3(0.3f), Color(1, 0, 0, 1)));
    for (GameObject* o : built) {
        SCOPED_TRACE(o->Name());
        EXPECT_FALSE(o->GetComponentsInChildren<MeshRenderer>().empty());
    }
    EXPECT_THROW(content::models::Goods(scene, t, "socks", vec3(0.3f), Color(1, 0, 0, 1)),
                 std::invalid_argument);
}

TEST(Models, GiftBoxFlapsShutFlatOverTheTop) {
    Scene scene;
    auto& root = scene.CreateObject("Root");
    auto gift = content::models::GiftBox(scene, root.GetTransform(), 2, Color(1, 0, 0, 1),
                                         Color(1, 1, 0, 1));
    // Each flap shuts by turning its pivot 125 degrees from zero: the left and right ones about z,
    // the forward and back ones about x, with opposite signs within a pair.
    struct Case {
        Transform* pivot;
        vec3 close;
    } cases[] = {{gift.left, {0, 0, -125}},
                 {gift.right, {0, 0, 125}},
                 {gift.forward, {125, 0, 0}},
                 {gift.back, {-125, 0, 0}}};
    for (auto& c : cases) {
        ASSERT_NE(c.pivot, nullptr);
        // The flap is the pivot's first child, so turning the pivot swings it round the hinge; its
        // own local rotation is left alone.
        Transform& flap = c.pivot->GetChild(0);
        c.pivot->SetLocalEulerAngles(c.close);
        // Shut: the flap lies flat just above the lid, over the box.
        vec3 p = flap.Position();
        EXPECT_NEAR(flap.Up().y, 1.0f, 1e-4f);
        // The box is built with size 2, so a shut flap has to sit above that height but within 0.3
        // of it.
        EXPECT_GT(p.y, 2.0f);
        EXPECT_LT(p.y, 2.3f);
        EXPECT_LT(std::abs(p.x) + std::abs(p.z), 1.0f);
        // Open (rotation zero): the flap has swung away from the lid.
        c.pivot->SetLocalEulerAngles(vec3(0));
        // Undoing the 125 degree turn tips the flap's up axis from 1 to about cos 125, or -0.57,
        // well below this limit.
        EXPECT_LT(flap.Up().y, 0.5f);
    }
}
