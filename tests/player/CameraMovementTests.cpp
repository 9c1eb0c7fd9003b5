/*
 * Steps a scene holding a spawned player and a camera, then reads the camera's offset and
 * transform. While following, the camera's position is the player's position plus the offset. The
 * second test changes that offset and the camera's angles through a routine, with following still
 * active. Both spawn the player before the first frame.
 */
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "player/CameraMovement.h"

using namespace engine;

namespace {
struct Follow : playertest::PlayerFixture {};
}  // namespace

TEST_F(Follow, FindsThePlayerAndSitsAtItsOffsetAfterEveryFrame) {
    Spawn({1, 0, 5});
    auto& camera = scene.CreateObject("camera").AddComponent<CameraMovement>();
    camera.SetOffset({0, 6, -8});
    platform.Step();
    EXPECT_EQ(camera.Target(), player);
    EXPECT_TRUE(camera.IsFollow());
    EXPECT_EQ(camera.GetTransform().Position(), vec3(1, 6, -3));
    player->GetTransform().SetPosition({2, 0, 30});
    platform.Step();
    EXPECT_EQ(camera.GetTransform().Position(), vec3(2, 6, 22));
    scene.Destroy(player->GetGameObject());
    platform.Step(2);  // a lost target leaves the camera where it is
    EXPECT_EQ(camera.GetTransform().Position(), vec3(2, 6, 22));
}

TEST_F(Follow, MoveToTargetEasesTheOffsetAndTurnsUntilItArrives) {
    Spawn();
    auto& camera = scene.CreateObject("camera").AddComponent<CameraMovement>();
    camera.SetOffset({0, 10, -10});
    // A child of the player that is not turned or scaled, so its local position (4, 2, 3) is also
    // the offset the camera has to end with.
    GameObject& award = scene.CreateObject("award view", &player->GetTransform());
    award.GetTransform().SetLocalPosition({4, 2, 3});
    award.GetTransform().SetEulerAngles({0, 90, 0});
    platform.Step();
    camera.StartRoutine(camera.MoveToTarget(award.GetTransform(), 0.5f));
    // The first step runs at once: half-way.
    EXPECT_NEAR(camera.Offset().x, 2, 1e-5f);
    // The height closes half its gap from 10 to 2: 10 - 0.5 x 8 = 6.
    EXPECT_NEAR(camera.Offset().y, 6, 1e-5f);
    platform.Step(40);
    EXPECT_LT(glm::distance(camera.Offset(), vec3(4, 2, 3)), 0.001f);
    const vec3 euler = camera.GetTransform().EulerAngles();
    EXPECT_NEAR(euler.y, 90, 0.1f);
    EXPECT_EQ(camera.GetTransform().Position(),
              player->GetTransform().Position() + camera.Offset());
}
