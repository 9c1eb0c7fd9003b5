/*
 * Drives the run from pointer events to the player's transform, first with hand-made events and at
 * the end with input injected into the platform. The touch handler turns presses and drags into
 * FirstTouch and MovingTouch, and the movement subscribes to both when it is initialized. The
 * Movement tests share that wiring through one fixture, while the Touch tests attach their own
 * counters to the handler. A press has to come before a drag can move the player. Time advances in
 * frames of 1/60 s, so 60 steps make one second.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIBuild.h"
#include "flow/IUIEventsHandler.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerMovement.h"
#include "player/TouchHandler.h"

using namespace engine;

namespace {

// Adds nothing to the interface: the tests raise its restart and next events by hand, in place of
// real buttons.
struct FakeUI : IUIEventsHandler {};

struct Movement : ::testing::Test {
    // Declared first because the platform, the touch handler and the player are all built from it.
    // Members are destroyed in reverse order, so the platform goes before the scene it refers to.
    Scene scene;
    HeadlessPlatform platform{scene};
    FakeUI ui;
    TouchHandler& touch = scene.CreateObject("touch").AddComponent<TouchHandler>();
    GameObject& player = scene.CreateObject("player");
    Animator& animator = player.AddComponent<Animator>();
    PlayerAnimator& playerAnimator = player.AddComponent<PlayerAnimator>();
    PlayerMovement& movement = player.AddComponent<PlayerMovement>();

    Movement() {
        // The push flag is the one animator parameter these tests read, so no other is defined.
        animator.DefineBool(PlayerAnimator::Push);
        movement.SetForwardSpeed(10);
        movement.SetForwardSpeedBoost(15);
        movement.SetHorizontalSpeed(5);
        touch.Initialize(ui);
        movement.Initialize(touch, playerAnimator);
    }
    void Down() { touch.OnPointerDown({}); }
    void Drag(float dx) {
        PointerEventData d;
        // The vertical 7 is there to be ignored: a drag must change neither height nor depth.
        d.delta = {dx, 7};
        touch.OnDrag(d);
    }
};

}  // namespace

TEST_F(Movement, WaitsForTheFirstTapThenRunsForwardAndPushes) {
    player.GetTransform().SetPosition({1, 0.5f, 3});
    platform.Step(30);
    EXPECT_EQ(player.GetTransform().Position(), vec3(1, 0.5f, 3));
    EXPECT_FALSE(animator.GetBool("IsPush"));

    Down();
    EXPECT_TRUE(movement.IsMoving());
    EXPECT_TRUE(animator.GetBool("IsPush"));
    platform.Step(60);  // one second at cruising speed from the start
    // Start depth 3 plus 10 units/s for one second gives 13. The tolerance absorbs the rounding of
    // 60 small additions.
    EXPECT_NEAR(player.GetTransform().Position().z, 13.0f, 1e-3f);
    EXPECT_FLOAT_EQ(movement.CurrentForwardSpeed(), 10.0f);
}

TEST_F(Movement, RunsAlongItsOwnForwardAxis) {
    player.GetTransform().SetEulerAngles({0, 90, 0});  // facing +x
    Down();
    platform.Step(60);
    // A yaw of 90 degrees turns forward from +z to +x, so the same 10 units now show up in x and z
    // stays near zero.
    EXPECT_NEAR(player.GetTransform().Position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(player.GetTransform().Position().z, 0.0f, 1e-3f);
}

TEST_F(Movement, DragShiftsSidewaysByGainTimesPixelsTimesFixedStep) {
    player.GetTransform().SetPosition({0, 0.5f, 3});
    Down();
    Drag(10);  // 5 x 10 x 0.02 = 1 unit, whatever the frame time
    EXPECT_EQ(player.GetTransform().Position(), vec3(1, 0.5f, 3));
    Drag(-25);
    // From x = 1 the drag adds 5 x -25 x 0.02 = -2.5, which ends at -1.5. Drags add up from the
    // current position.
    EXPECT_NEAR(player.GetTransform().Position().x, -1.5f, 1e-5f);
}

TEST_F(Movement, DragClampsAtTheRoadsEdgesLeavingHeightAndDepth) {
    struct Case {
        float start, drag, expected;
    };
    // Each dragged pixel is worth 0.1 units. 3.5 + 10 stops at 4, and -3.9 - 100 stops at -4. At
    // the edge, 4 + 1 stays at 4, while -4 + 1 = -3 shows that a player on the edge can still come
    // back.
    for (Case c : {Case{3.5f, 100, 4}, Case{-3.9f, -1000, -4}, Case{4, 10, 4}, Case{-4, 10, -3}}) {
        player.GetTransform().SetPosition({c.start, 0.25f, 7});
        // All cases share one movement, so only the first has to start the run. No frame is
        // stepped, which keeps the depth at exactly 7.
        if (!movement.IsMoving()) Down();
        Drag(c.drag);
        EXPECT_EQ(player.GetTransform().Position(), vec3(c.expected, 0.25f, 7))
            << c.start << " " << c.drag;
    }
}

TEST_F(Movement, DragIsIgnoredBeforeTheFirstTapAndAfterTheRunStops) {
    int drags = 0;
    // A second listener beside the movement, to tell a drag that was never reported from one that
    // was reported and ignored.
    touch.MovingTouch.Add([&](float) { ++drags; });
    Drag(10);
    EXPECT_EQ(player.GetTransform().Position().x, 0.0f);
    Down();
    movement.DisableMovement();
    Drag(10);
    platform.Step(10);
    EXPECT_EQ(player.GetTransform().Position(), vec3(0, 0, 0));
    EXPECT_EQ(drags, 2);  // the surface reports every drag; the movement ignores them
    // Stopping the movement does not clear the push flag that the first tap set.
    EXPECT_TRUE(animator.GetBool("IsPush"));
}

TEST_F(Movement, BoostAndCruiseAndAccelerationBackUp) {
    Down();
    movement.SetSpeedBoost();
    EXPECT_FLOAT_EQ(movement.CurrentForwardSpeed(), 15.0f);
    platform.Step(30);
    EXPECT_FLOAT_EQ(movement.CurrentForwardSpeed(), 15.0f);  // no decay above cruising speed
    movement.SetSpeed();
    EXPECT_FLOAT_EQ(movement.CurrentForwardSpeed(), 10.0f);

    // A boost authored below cruising speed climbs back at 5 units/s².
    movement.SetForwardSpeedBoost(8);
    movement.SetSpeedBoost();
    platform.Step(24);  // 0.4 s: 8 + 2
    // At this point the speed may be just under 10 or one step over it, so the check allows 0.1
    // either way.
    EXPECT_NEAR(movement.CurrentForwardSpeed(), 10.0f, 0.1f);
    platform.Step(60);
    EXPECT_GE(movement.CurrentForwardSpeed(), 10.0f);
    // The climb goes in steps of 5/60, about 0.083, and ends once cruising speed is reached, so
    // the last step may overshoot by less than one such step.
    EXPECT_LT(movement.CurrentForwardSpeed(), 10.0f + 5.0f / 60.0f + 1e-4f);
}

TEST_F(Movement, DestroyedMovementUnsubscribes) {
    scene.Destroy(player);
    platform.Step();
    EXPECT_EQ(touch.FirstTouch.Count(), 0u);
    EXPECT_EQ(touch.MovingTouch.Count(), 0u);
    // With no subscribers left, a press and a drag must pass without logging an error about the
    // destroyed player.
    Down();
    Drag(5);
    EXPECT_EQ(scene.Errors().Count(), 0u);
}

TEST(Touch, OneFirstTouchPerRunRearmedByRestartAndNext) {
    Scene scene;
    FakeUI ui;
    TouchHandler& touch = scene.CreateObject("touch").AddComponent<TouchHandler>();
    touch.Initialize(ui);
    int first = 0;
    touch.FirstTouch.Add([&] { ++first; });
    touch.OnPointerDown({});
    // The second press of a run must not raise FirstTouch again; only restart or next arms it once
    // more.
    touch.OnPointerDown({});
    EXPECT_EQ(first, 1);
    ui.PressedRestartButton.Raise();
    touch.OnPointerDown({});
    touch.OnPointerDown({});
    EXPECT_EQ(first, 2);
    ui.PressedNextButton.Raise();
    touch.OnPointerDown({});
    EXPECT_EQ(first, 3);

    scene.Destroy(touch.GetGameObject());
    // There is no platform in this test, so the scene's frame is run directly before the
    // subscriptions are counted.
    scene.Frame(1.0f / 60);
    EXPECT_EQ(ui.PressedRestartButton.Count(), 0u);
    EXPECT_EQ(ui.PressedNextButton.Count(), 0u);
}

// The handler is not initialized here: reporting drags does not depend on the UI events.
TEST(Touch, DragReportsHorizontalPixelsOnly) {
    Scene scene;
    TouchHandler& touch = scene.CreateObject("touch").AddComponent<TouchHandler>();
    std::vector<float> got;
    touch.MovingTouch.Add([&](float d) { got.push_back(d); });
    PointerEventData d;
    d.delta = {-12.5f, 40};
    touch.OnDrag(d);
    d.delta = {3, -2};
    touch.OnDrag(d);
    EXPECT_EQ(got, (std::vector<float>{-12.5f, 3}));
}

TEST(Touch, InjectedPointerInputReachesTheSurfaceThroughUIRouting) {
    Scene scene;
    HeadlessPlatform platform(scene);
    Canvas& canvas = ui::CreateCanvas(scene, "canvas");
    RectTransform& surface = ui::CreateElement(scene, "touch", canvas.GetTransform());
    // Anchors at opposite corners with no extra size stretch the surface over the whole canvas, so
    // both press positions below land on it.
    surface.SetAnchors({0, 0}, {1, 1}).SetSizeDelta({0, 0});
    // Zero alpha keeps the image invisible while the surface still has a graphic.
    surface.GetGameObject().AddComponent<Image>("", Color(0, 0, 0, 0));
    TouchHandler& touch = surface.GetGameObject().AddComponent<TouchHandler>();
    int first = 0;
    std::vector<float> drags;
    touch.FirstTouch.Add([&] { ++first; });
    touch.MovingTouch.Add([&](float d) { drags.push_back(d); });

    platform.PointerDown({360, 900});
    platform.Step();
    platform.Drag({25, -5});
    platform.Step();
    platform.Drag({-40, 3});
    platform.Step();
    platform.PointerUp();
    // A second press in the same run, so the count of first touches below stays at 1.
    platform.Tap({100, 100});
    platform.Step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(drags, (std::vector<float>{25, -40}));
}
