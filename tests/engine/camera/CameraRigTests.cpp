/*
 * Puts two virtual cameras and a brain in a headless scene and checks where the brain's own
 * transform ends up after a number of frames. The camera system picks the live camera by priority;
 * the brain then takes over that camera's position and lens, or blends towards them from the
 * previous camera. The brain moves only when it updates, so tests change a priority, target or
 * setting first, step the platform, and then read the result. The last test needs no rig and
 * checks the view and projection matrices directly.
 */
#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"

using namespace engine;

namespace {

// The scene comes first because the later members are built from it. `run` is created before
// `award`, which decides the winner when their priorities are equal.
struct Rig : ::testing::Test {
    Scene scene;
    HeadlessPlatform platform{scene};
    GameObject& target = scene.CreateObject("target");
    VirtualCamera& run = scene.CreateObject("vcam run").AddComponent<VirtualCamera>();
    VirtualCamera& award = scene.CreateObject("vcam award").AddComponent<VirtualCamera>();
    CameraBrain& brain = scene.CreateObject("main camera").AddComponent<CameraBrain>();

    Rig() {
        // One point apart, so a test can swap the live camera by changing a single priority.
        // `award` follows nothing and stays at its own position.
        run.SetPriority(10);
        award.SetPriority(9);
        run.SetFollow(&target.GetTransform());
        run.SetFollowOffset({0, 8, -10});
        award.GetTransform().SetPosition({20, 5, 0});
        award.Lens().FieldOfView = 40;
        // With a linear blend of one second, the share blended equals the seconds passed.
        brain.SetDefaultBlend(1.0f, Ease::Linear);
    }
    vec3 Eye() const { return brain.GetTransform().Position(); }
};

void ExpectNear(const vec3& a, const vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(Rig, TheHighestPriorityIsLiveAndTheBrainFollowsItsTarget) {
    platform.Step();
    EXPECT_EQ(brain.ActiveVirtualCamera(), &run);
    ExpectNear(Eye(), {0, 8, -10});
    target.GetTransform().SetPosition({1, 0, 30});
    platform.Step();
    // Target plus offset: (1, 0, 30) + (0, 8, -10).
    ExpectNear(Eye(), {1, 8, 20});
    EXPECT_FLOAT_EQ(brain.OutputView().Lens.FieldOfView, 60);
    EXPECT_FALSE(brain.IsBlending());
}

TEST_F(Rig, ATieGoesToTheLatestActivatedAndInactiveCamerasNeverLive) {
    auto& system = *scene.GetSystem<CameraSystem>();
    award.SetPriority(10);
    // The system answers from the current priorities at once, with no frame in between.
    EXPECT_EQ(system.LiveCamera(), &award);  // activated after `run`
    award.GetGameObject().SetActive(false);
    EXPECT_EQ(system.LiveCamera(), &run);
    award.GetGameObject().SetActive(true);
    EXPECT_EQ(system.LiveCamera(), &award);
    run.SetEnabled(false);
    award.SetEnabled(false);
    EXPECT_EQ(system.LiveCamera(), nullptr);
}

TEST_F(Rig, AChangeOfLiveCameraBlendsOverTheBlendTime) {
    // Makes `run` live first, so the change below has a camera to blend from.
    platform.Step();
    award.SetPriority(11);
    platform.Step(30);  // half a second of a one-second linear blend
    EXPECT_TRUE(brain.IsBlending());
    EXPECT_NEAR(brain.BlendProgress(), 0.5f, 1e-3f);
    // The midpoint is (10, 6.5, -5), and the field of view lies halfway between 60 and 40.
    ExpectNear(Eye(), (vec3(0, 8, -10) + vec3(20, 5, 0)) * 0.5f, 1e-2f);
    EXPECT_NEAR(brain.OutputView().Lens.FieldOfView, 50, 0.1f);
    // 61 frames in all, one more than the blend lasts, so rounding cannot leave it just short of
    // its end.
    platform.Step(31);
    EXPECT_FALSE(brain.IsBlending());
    ExpectNear(Eye(), {20, 5, 0});
    EXPECT_FLOAT_EQ(brain.OutputView().Lens.FieldOfView, 40);

    brain.SetDefaultBlend(0);  // a cut
    award.SetPriority(9);
    platform.Step();
    EXPECT_FALSE(brain.IsBlending());
    ExpectNear(Eye(), {0, 8, -10});
}

TEST_F(Rig, TheOutgoingCameraKeepsMovingDuringTheBlendUnlessItIsGone) {
    award.SetFollow(&target.GetTransform());
    award.SetFollowOffset({5, 0, 0});
    platform.Step();
    run.SetPriority(0);
    target.GetTransform().SetPosition({0, 0, 100});
    platform.Step(30);
    // `run` would be at (0, 8, 90) and `award` at (5, 0, 100), with the midpoint at z = 95. Had
    // the outgoing camera stayed at z = -10, it would be 45.
    ExpectNear(Eye(), {2.5f, 4, 100 - 5}, 1e-2f);  // both ends followed the target
    // The blend has to finish although the camera it came from no longer exists.
    scene.Destroy(run.GetGameObject());
    platform.Step(31);
    ExpectNear(Eye(), {5, 0, 100});
}

TEST_F(Rig, UpdatesOnlyOnPhysicsStepsInTheFixedMethod) {
    platform.Step();
    brain.SetUpdateMethod(CameraBrain::UpdateMethod::FixedUpdate);
    // Frames still pass, but in this mode the brain must not react to them.
    Time::SetTimeScale(0);  // no physics steps at all
    target.GetTransform().SetPosition({0, 0, 50});
    platform.Step(5);
    ExpectNear(Eye(), {0, 8, -10});
    Time::SetTimeScale(1);
    const auto steps = scene.GetTime().FixedStepCount();
    platform.Step(3);
    EXPECT_GT(scene.GetTime().FixedStepCount(), steps);
    ExpectNear(Eye(), {0, 8, 40});

    // In this mode the brain keeps up with the target even while no physics steps run: 70 - 10 =
    // 60.
    brain.SetUpdateMethod(CameraBrain::UpdateMethod::SmartUpdate);
    Time::SetTimeScale(0);
    target.GetTransform().SetPosition({0, 0, 70});
    platform.Step();
    ExpectNear(Eye(), {0, 8, 60});
    Time::SetTimeScale(1);
}

TEST_F(Rig, DampingClosesTheGapGraduallyButANewTargetIsJoinedAtOnce) {
    run.SetDamping(0.5f);
    platform.Step();
    ExpectNear(Eye(), {0, 8, -10});  // first update: no history, no damping
    target.GetTransform().SetPosition({0, 0, 10});
    platform.Step();
    // The gap is 10 units, from z = -10 to 0, and one frame may close less than a tenth of it.
    EXPECT_GT(Eye().z, -10.0f);
    EXPECT_LT(Eye().z, -9.0f);
    GameObject& other = scene.CreateObject("other");
    other.GetTransform().SetPosition({3, 0, 300});
    // Damping across this switch would send the camera gliding over nearly 300 units, so the first
    // update on a new target skips it.
    run.SetFollow(&other.GetTransform());
    platform.Step();
    ExpectNear(Eye(), {3, 8, 290});
}

TEST_F(Rig, TheLensAspectFollowsTheScreen) {
    scene.SetScreenSize({1080, 2400});
    platform.Step();
    // 1080 / 2400 = 0.45, given to both cameras and not just the live one.
    EXPECT_FLOAT_EQ(run.Lens().Aspect, 0.45f);
    EXPECT_FLOAT_EQ(award.Lens().Aspect, 0.45f);
    EXPECT_FLOAT_EQ(brain.OutputView().Lens.Aspect, 0.45f);
    LensSettings received;
    brain.SetLensOutput([&](const LensSettings& l) { received = l; });
    // An aspect set on the brain takes precedence over the screen's.
    brain.SetOutputAspect(2);
    platform.Step();
    EXPECT_FLOAT_EQ(run.Lens().Aspect, 2);
    EXPECT_FLOAT_EQ(received.Aspect, 2);
    EXPECT_FLOAT_EQ(received.FieldOfView, 60);
}

TEST(CameraView, MatricesLookAlongTheCamerasForwardAxis) {
    CameraState s;
    s.Position = {0, 2, -10};
    s.Lens.Aspect = 0.5f;
    // The point lies ten units in front of the camera at its own height, so it should land in the
    // middle of the picture.
    const glm::vec4 ahead = ViewMatrix(s) * glm::vec4(0, 2, 0, 1);
    EXPECT_NEAR(ahead.z, -10, 1e-4f);  // GL eye space: in front is -z
    const glm::vec4 clip = ProjectionMatrix(s.Lens) * ahead;
    EXPECT_NEAR(clip.x / clip.w, 0, 1e-5f);
    EXPECT_LT(std::abs(clip.z / clip.w), 1.0f);

    s.Lens.Orthographic = true;
    s.Lens.OrthographicSize = 4;
    // The size is half the view's height, so the top edge is at y = 2 + 4 = 6; this point is the
    // top right corner.
    const glm::vec4 edge = ProjectionMatrix(s.Lens) * ViewMatrix(s) * glm::vec4(2, 6, 0, 1);
    EXPECT_NEAR(edge.x, 1, 1e-5f);  // half-width 4 x 0.5 = 2
    EXPECT_NEAR(edge.y, 1, 1e-5f);
}
