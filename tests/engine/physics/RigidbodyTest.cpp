/*
 * Runs whole simulations on the headless platform and checks where bodies end up and how fast they
 * move. Most tests build a ground with its top at y = 0, add objects with the fixture's Box, Ball
 * and Body helpers, run some seconds and compare transforms with hand-worked resting heights.
 * Together they cover the traffic both ways: the simulation writes dynamic poses into transforms,
 * while transform changes made by hand, by a mover or by a parent reach the simulation. Sleeping,
 * switching between kinematic and dynamic, layers, scale, destruction and drag are tested on top
 * of that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

TEST_F(PhysicsTest, FallingBodyLandsOnStaticBoxAndWritesItsPoseBack) {
    Ground();
    GameObject& ball = Ball("ball", {0, 5, 0}, 0.5f);
    Rigidbody& rb = Body(ball, false);

    platform.RunSeconds(0.5f);
    const float midAir = ball.GetTransform().Position().y;
    EXPECT_LT(midAir, 5.0f - 0.5f * 9.81f * 0.25f + 0.2f);  // falling, about 1.2 down by now
    EXPECT_GT(midAir, 2.0f);
    // Free fall for 0.5 s gives about -4.9, so the bound leaves room for the integration error.
    EXPECT_LT(rb.Velocity().y, -3.0f);

    platform.RunSeconds(3.0f);
    // The ball's centre rests one radius above the ground.
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rb.Velocity().y, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, BodyWithoutGravityFloatsUntilGravityIsSwitchedOn) {
    Ground();
    GameObject& box = Box("box", {0, 3, 0}, {1, 1, 1});
    Rigidbody& rb = Body(box, false, false);
    platform.RunSeconds(1.0f);
    // Compared as floats without a tolerance band, because a body with neither gravity nor contact
    // must not drift at all.
    EXPECT_FLOAT_EQ(box.GetTransform().Position().y, 3.0f);
    // The body has hung still for a second, so the switch itself has to get it moving again.
    rb.SetUseGravity(true);
    platform.RunSeconds(2.0f);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ImpulseChangesVelocityByImpulseOverMassAndWakesASleepingBody) {
    Ground();
    GameObject& box = Box("box", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody& rb = Body(box, false);
    rb.SetMass(2.0f);
    platform.RunSeconds(4.0f);  // at rest long enough to fall asleep
    ASSERT_TRUE(rb.IsSleeping());

    rb.AddImpulse({0, 10, 0});
    // No step has run since the impulse: both the waking and the new velocity, 10 / 2 = 5, must
    // show at once.
    EXPECT_FALSE(rb.IsSleeping());
    EXPECT_NEAR(rb.Velocity().y, 5.0f, 1e-4f);
    platform.RunSeconds(0.3f);
    // Without contact the box would be at 0.5 + 5 x 0.3 - 0.44 = 1.56 by now.
    EXPECT_GT(box.GetTransform().Position().y, 1.2f);
}

TEST_F(PhysicsTest, MassMustBePositive) {
    GameObject& go = Box("box", {0, 0, 0}, {1, 1, 1});
    Rigidbody& rb = Body(go, false);
    EXPECT_THROW(rb.SetMass(0), std::out_of_range);
    EXPECT_THROW(rb.SetMass(-1), std::out_of_range);
    // A rejected mass leaves the old value, here the default of 1, in place.
    EXPECT_FLOAT_EQ(rb.Mass(), 1.0f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    Ground();
    GameObject& pusher = Box("pusher", {-3, 0.75f, 0}, {1, 1.5f, 3});
    Rigidbody& kin = Body(pusher, true, false);
    // StepMover moves the same distance every physics step, which keeps the velocity checked below
    // steady. FrameMover would tie it to the frame time.
    pusher.AddComponent<StepMover>().velocity = {4, 0, 0};
    GameObject& crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1});
    Body(crate, false);

    platform.RunSeconds(2.0f);
    EXPECT_NEAR(pusher.GetTransform().Position().x, 5.0f, 0.05f);
    // Nothing sets this velocity; it comes from how far the transform moved per step.
    EXPECT_NEAR(kin.Velocity().x, 4.0f, 1e-3f);
    // The crate was shoved ahead of the pusher's front face (x = pusher + 0.5).
    EXPECT_GT(crate.GetTransform().Position().x, 5.0f + 0.5f + 0.5f - 0.1f);
    EXPECT_NEAR(crate.GetTransform().Position().z, 0.0f, 0.3f);
}

TEST_F(PhysicsTest, MovingKinematicBodyWakesASleepingBodyItRunsInto) {
    Ground();
    GameObject& pusher = Box("pusher", {-3, 0.75f, 0}, {1, 1.5f, 3});
    Body(pusher, true, false);
    // The mover's velocity stays zero for now, so that the crate can fall asleep before it is hit.
    auto& mover = pusher.AddComponent<StepMover>();
    GameObject& crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody& rb = Body(crate, false);
    platform.RunSeconds(4.0f);
    ASSERT_TRUE(rb.IsSleeping());
    mover.velocity = {4, 0, 0};
    platform.RunSeconds(2.0f);
    // The pusher travels 8 units and ends at x = 5, so a crate that had stayed asleep would still
    // be at 0.
    EXPECT_GT(crate.GetTransform().Position().x, 4.0f);
}

// A kinematic body that has stood still long enough to be skipped by the step must start again
// at its first move, whether its own transform moves or a parent carries it (two lanes apart).
TEST_F(PhysicsTest, KinematicBodyAtRestMovesAgainWhenItOrItsParentMoves) {
    // Ground() ends at z = 20, right under the middle of the second lane, so this slab is longer.
    Box("ground", {0, -0.5f, 0}, {40, 1, 60});
    struct Lane {
        Rigidbody* kin;
        StepMover* mover;
        GameObject* crate;
    };
    std::vector<Lane> lanes;
    for (const bool byParent : {false, true}) {
        const float z = byParent ? 20.0f : 0.0f;
        // Both lanes get a holder, so the pusher is a child in each and the lanes differ only in
        // which object moves.
        GameObject& holder = scene.CreateObject(byParent ? "holder" : "unused holder");
        GameObject& pusher =
            Box("pusher", {-3, 0.75f, z}, {1, 1.5f, 3}, false, &holder.GetTransform());
        Rigidbody& kin = Body(pusher, true, false);
        // In the parent lane the pusher's own local transform is never written; only the holder
        // moves.
        auto& mover = (byParent ? holder : pusher).AddComponent<StepMover>();
        GameObject& crate = Box("crate", {0, 0.5f, z}, {1, 1, 1});
        Body(crate, false);
        lanes.push_back({&kin, &mover, &crate});
    }
    platform.RunSeconds(3.0f);
    for (const Lane& l : lanes) {
        EXPECT_EQ(l.kin->Velocity(), vec3(0));
        l.mover->velocity = {4, 0, 0};
    }
    // The pusher goes from x = -3 to 1, which puts its front face at 1.5 and the crate's centre
    // near 2.
    platform.RunSeconds(1.0f);
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "own transform moves" : "parent moves");
        EXPECT_NEAR(lanes[i].kin->Velocity().x, 4.0f, 1e-3f);
        EXPECT_GT(lanes[i].crate->GetTransform().Position().x, 1.5f);  // shoved by the pusher
    }
}

TEST_F(PhysicsTest, KinematicToDynamicAndBack) {
    Ground();
    GameObject& box = Box("box", {0, 4, 0}, {1, 1, 1});
    Rigidbody& rb = Body(box, true, true);
    rb.SetMass(100);
    platform.RunSeconds(1.0f);
    EXPECT_FLOAT_EQ(box.GetTransform().Position().y, 4.0f);  // kinematic: gravity does nothing

    box.GetTransform().SetPosition({1, 4, 0});  // moved by hand while kinematic
    platform.Step();
    rb.SetKinematic(false);
    // The jump of one unit in x must not survive as velocity, or the box would fly off sideways
    // once dynamic. The x check below confirms it.
    EXPECT_EQ(rb.Velocity(), vec3(0));
    platform.RunSeconds(0.5f);
    EXPECT_NEAR(box.GetTransform().Position().x, 1.0f, 1e-3f);
    EXPECT_LT(box.GetTransform().Position().y, 3.0f);

    rb.SetKinematic(true);  // freezes where it is
    const vec3 frozen = box.GetTransform().Position();
    // The box was falling at about 4.9 per second; the switch drops that speed immediately.
    EXPECT_EQ(rb.Velocity(), vec3(0));
    platform.RunSeconds(1.0f);
    // Exact equality: a kinematic body's transform is not rewritten with even a rounding
    // difference.
    EXPECT_EQ(box.GetTransform().Position(), frozen);

    rb.SetKinematic(false);
    platform.RunSeconds(2.0f);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, DynamicBodyMovedByHandIsTeleported) {
    Ground();
    GameObject& ball = Ball("ball", {0, 0.5f, 0}, 0.5f);
    Rigidbody& rb = Body(ball, false);
    platform.RunSeconds(0.5f);
    ball.GetTransform().SetPosition({3, 4, -2});
    // A few steps are enough to show that the simulation goes on from the new place instead of
    // writing the old pose back over it.
    platform.Step(3);
    EXPECT_NEAR(ball.GetTransform().Position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(ball.GetTransform().Position().z, -2.0f, 1e-3f);
    EXPECT_LT(ball.GetTransform().Position().y, 4.0f);
    EXPECT_LT(rb.Velocity().y, 0.0f);
}

TEST_F(PhysicsTest, CollidersOnChildObjectsBelongToTheAncestorBody) {
    Ground();
    GameObject& root = scene.CreateObject("root");
    root.GetTransform().SetPosition({0, 5, 0});
    Rigidbody& rb = Body(root, false);
    GameObject& leftFoot = Box("left", {-1, 4.5f, 0}, {0.5f, 1, 0.5f}, false, &root.GetTransform());
    GameObject& rightFoot =
        Box("right", {1, 4.5f, 0}, {0.5f, 1, 0.5f}, false, &root.GetTransform());
    // The link to the ancestor's body exists before any step has run.
    EXPECT_EQ(leftFoot.GetComponent<Collider>()->AttachedRigidbody(), &rb);

    platform.RunSeconds(3.0f);
    // The body stands on its two feet: root 0.5 above the feet's centres, feet on the ground.
    EXPECT_NEAR(leftFoot.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rightFoot.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(root.GetTransform().Position().y, 1.0f, 0.05f);
    // Two colliders share one body, and the ground has none.
    EXPECT_EQ(World().BodyCount(), 1u);

    // Without its body the feet are static colliders where they stand.
    root.GetComponent<Rigidbody>()->SetEnabled(false);
    // Disabling the body detaches its colliders at once, without a step.
    EXPECT_EQ(leftFoot.GetComponent<Collider>()->AttachedRigidbody(), nullptr);
    platform.RunSeconds(1.0f);
    EXPECT_NEAR(root.GetTransform().Position().y, 1.0f, 0.05f);
    // The sphere reaches down to y = 0.4, clear of the ground, so only the right foot can be what
    // it finds.
    EXPECT_TRUE(physics::CheckSphere(scene, {1, 0.5f, 0}, 0.1f));
}

TEST_F(PhysicsTest, StaticColliderFollowsItsTransform) {
    GameObject& platformBox = Box("platform", {0, -0.5f, 0}, {4, 1, 4});
    GameObject& ball = Ball("ball", {20, 3, 0}, 0.5f);
    Body(ball, false);
    platform.Step();
    // The platform covered x from -2 to 2, so the ball at x = 20 would miss it. It has no
    // Rigidbody, yet the move must still reach the simulation.
    platformBox.GetTransform().SetPosition({20, -0.5f, 0});  // moved ahead under the ball
    platform.RunSeconds(2.0f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(ball.GetTransform().Position().x, 20.0f, 0.05f);
}

TEST_F(PhysicsTest, ScaledCollidersUseTheWorldScale) {
    Ground();
    GameObject& holder = scene.CreateObject("holder");
    holder.GetTransform().SetLocalScale({2, 2, 2});
    GameObject& ball = Ball("ball", {0, 5, 0}, 0.5f, false, &holder.GetTransform());
    Body(ball, false);
    platform.RunSeconds(3.0f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 1.0f, 0.05f);  // radius 0.5 x 2
    // The ball is at rest when its shape shrinks, so it has to start falling again to close the
    // gap of 0.5 beneath it.
    ball.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});       // world scale 1
    platform.RunSeconds(2.0f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, LayersThatDoNotCollidePassThrough) {
    GameObject& ground = Ground();
    ground.SetLayer(8);
    GameObject& ghostBall = Ball("ghost", {0, 2, 0}, 0.5f);
    ghostBall.SetLayer(9);
    Body(ghostBall, false);
    physics::SetLayerCollision(scene, 8, 9, false);
    // Set as (8, 9) and read as (9, 8): the order of the pair does not matter. Layer 8 against
    // itself is unaffected.
    EXPECT_FALSE(physics::GetLayerCollision(scene, 9, 8));
    EXPECT_TRUE(physics::GetLayerCollision(scene, 8, 8));
    platform.RunSeconds(1.5f);
    EXPECT_LT(ghostBall.GetTransform().Position().y, -2.0f);
    EXPECT_THROW(physics::SetLayerCollision(scene, 32, 0, true), std::out_of_range);
}

TEST_F(PhysicsTest, DestroyingBodiesAndCollidersLeavesTheWorldClean) {
    Ground();
    std::vector<GameObject*> balls;
    for (int i = 0; i < 10; ++i) {
        // Neighbours are 1 apart in x with a diameter of 0.8, so the balls fall side by side
        // without touching.
        balls.push_back(
            &Ball("ball", {static_cast<float>(i) - 5, 1.0f + static_cast<float>(i), 0}, 0.4f));
        Body(*balls.back(), false);
    }
    platform.RunSeconds(0.5f);
    EXPECT_EQ(World().BodyCount(), 10u);
    // Ten balls plus the ground, which counts as a collider but not as a body.
    EXPECT_EQ(World().ColliderCount(), 11u);
    for (int i = 0; i < 10; i += 2) scene.Destroy(*balls[i]);
    platform.RunSeconds(0.5f);
    EXPECT_EQ(World().BodyCount(), 5u);
    EXPECT_EQ(World().ColliderCount(), 6u);
    platform.RunSeconds(2.0f);
    // Only odd indices are read, since the even pointers refer to destroyed objects.
    for (int i = 1; i < 10; i += 2) EXPECT_NEAR(balls[i]->GetTransform().Position().y, 0.4f, 0.05f);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {

// Drag takes drag x velocity x dt off a body's own velocity every step, and nothing from a body
// without it.
TEST_F(PhysicsTest, DragSlowsAThrownBodyByItsShareEveryStep) {
    GameObject& a = Ball("dragged", {0, 10, 0}, 0.25f);
    Rigidbody& dragged = Body(a, false, false);
    dragged.SetDrag(0.5f);
    GameObject& b = Ball("free", {5, 10, 0}, 0.25f);
    Rigidbody& free = Body(b, false, false);
    dragged.SetVelocity({10, 0, 0});
    free.SetVelocity({10, 0, 0});
    // Each frame lasts exactly one fixed step, so 50 frames give the 50 drag steps the formula
    // expects. With a step of 0.02 that is 10 x 0.99^50 = 6.05; continuous decay would give 6.07,
    // outside the tolerance.
    for (int i = 0; i < 50; ++i) scene.Frame(Time::FixedStep);
    EXPECT_NEAR(dragged.Velocity().x, 10.0f * std::pow(1.0f - 0.5f * Time::FixedStep, 50.0f),
                1e-3f);
    EXPECT_NEAR(free.Velocity().x, 10.0f, 1e-4f);
    EXPECT_THROW(dragged.SetDrag(-0.1f), std::out_of_range);
    // Infinity passes a check for negative values alone, so it needs its own rejection. Neither
    // bad call changes the stored drag.
    EXPECT_THROW(dragged.SetDrag(std::numeric_limits<float>::infinity()), std::out_of_range);
    EXPECT_FLOAT_EQ(dragged.Drag(), 0.5f);
}

}  // namespace engine::test
