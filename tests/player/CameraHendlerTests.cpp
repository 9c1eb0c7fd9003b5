/*
 * Checks how a camera lens adapts to the screen shape and how the view switches between a running
 * and an award camera. The rig holds two virtual cameras, a brain that picks the active one, and
 * the handler that changes their lens, priority and target. Lens results are read after
 * platform.Step, because the handler applies them during a frame. The expected numbers follow from
 * a reference aspect of 720 / 1280 = 0.5625 and a blend that keeps the width at 0 and the height
 * at 1. The last test applies the same rule to a plain camera.
 */
#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "player/CameraConstantWidth.h"
#include "player/CameraHendler.h"

using namespace engine;

namespace {

struct RigSetup {
    bool orthographic = false;
    float lens = 60;  // field of view, or orthographic size
    float widthOrHeight = 0;
};

/// The camera rig as the scene holds it, built as one template so that the handler captures its
/// lens baseline when it is created.
struct Rig {
    Scene scene;
    HeadlessPlatform platform{scene};
    CameraHendler* handler = nullptr;
    VirtualCamera* run = nullptr;
    VirtualCamera* award = nullptr;
    CameraBrain* brain = nullptr;

    explicit Rig(RigSetup setup, vec2 screen = {720, 1280}) {
        scene.SetScreenSize(screen);
        // Capturing by reference is fine here because the template is instantiated before the
        // constructor returns, while setup still exists.
        Template rig("rig", [&](Scene& s, Transform* parent) -> GameObject& {
            GameObject& root = s.CreateObject("camera rig", parent);
            run = &s.CreateObject("vcam 1", &root.GetTransform()).AddComponent<VirtualCamera>();
            award = &s.CreateObject("vcam 2", &root.GetTransform()).AddComponent<VirtualCamera>();
            brain = &s.CreateObject("main", &root.GetTransform()).AddComponent<CameraBrain>();
            run->Lens().Orthographic = setup.orthographic;
            if (setup.orthographic)
                run->Lens().OrthographicSize = setup.lens;
            else
                run->Lens().FieldOfView = setup.lens;
            // Differs from the usual 60 of the running camera, so a change made to the wrong lens
            // would be noticed.
            award->Lens().FieldOfView = 50;
            handler = &root.AddComponent<CameraHendler>();
            // The running lens is filled in before the handler receives the camera, so the
            // baseline it takes is the authored lens and not the default one.
            handler->SetVirtualCamera1(run);
            handler->SetVirtualCamera2(award);
            handler->SetMainCamera(brain);
            handler->WidthOrHeight = setup.widthOrHeight;
            return root;
        });
        scene.Instantiate(rig);
    }
};

}  // namespace

TEST(CameraHendler, TheReferenceScreenKeepsTheAuthoredLensWhateverTheBlend) {
    // At 720 x 1280 the lens that keeps the width and the one that keeps the height are the same,
    // so the blend weight must make no difference.
    for (float w : {0.0f, 0.3f, 1.0f}) {
        Rig p({false, 60, w});
        p.platform.Step(2);
        EXPECT_NEAR(p.run->Lens().FieldOfView, 60, 1e-3f) << w;
        Rig o({true, 10, w});
        o.platform.Step(2);
        EXPECT_NEAR(o.run->Lens().OrthographicSize, 10, 1e-4f) << w;
    }
}

TEST(CameraHendler, APerspectiveLensKeepsItsHorizontalAngleOnANarrowScreen) {
    Rig rig({false, 60, 0}, {1080, 2400});
    EXPECT_NEAR(rig.handler->TargetAspect(), 0.5625f, 1e-6f);
    EXPECT_NEAR(rig.handler->InitialFov(), 60, 1e-6f);
    // Half of 60 degrees has a tangent of 0.57735; times 0.5625 this is 0.32476, the tangent of
    // about 17.99 degrees, which doubles to 35.98.
    EXPECT_NEAR(rig.handler->HorizontalFov(), 35.98f, 0.01f);
    rig.platform.Step(2);
    // The screen aspect is 1080 / 2400 = 0.45. Dividing 0.32476 by it gives 0.72169, the tangent
    // of about 35.8 degrees, so the vertical angle grows to about 71.6.
    EXPECT_NEAR(rig.run->Lens().FieldOfView, 71.6f, 0.05f);
    // The horizontal angle the new vertical one gives at 0.45 is the reference one.
    EXPECT_NEAR(CameraHendler::CalcVerticalFov(rig.run->Lens().FieldOfView, 1 / 0.45f),
                rig.handler->HorizontalFov(), 1e-3f);
    EXPECT_NEAR(rig.award->Lens().FieldOfView, 50, 1e-6f);  // the award view is left alone
}

TEST(CameraHendler, AnOrthographicLensKeepsItsHalfWidth) {
    Rig rig({true, 10, 0}, {1080, 2400});
    rig.platform.Step(2);
    // The half-width at the reference aspect is 10 * 0.5625 = 5.625, and showing it at aspect 0.45
    // needs a size of 5.625 / 0.45 = 12.5.
    EXPECT_NEAR(rig.run->Lens().OrthographicSize, 12.5f, 1e-4f);
}

TEST(CameraHendler, BetweenWidthAndHeightTheLensBlendsAndAtOneItIsNeverChanged) {
    Rig half({true, 10, 0.5f}, {1080, 2400});
    half.platform.Step(2);
    // Halfway between 12.5, which keeps the width, and 10, which keeps the height.
    EXPECT_NEAR(half.run->Lens().OrthographicSize, 11.25f, 1e-4f);
    // A square screen is wider than the reference, so this covers the other direction: at weight 1
    // the vertical angle stays at 60 there too.
    Rig keep({false, 60, 1}, {1440, 1440});
    keep.platform.Step(2);
    EXPECT_NEAR(keep.run->Lens().FieldOfView, 60, 1e-4f);
    Rig clamp({false, 60, 7}, {1080, 2400});  // out of [0, 1] counts as 1
    clamp.platform.Step(2);
    EXPECT_NEAR(clamp.run->Lens().FieldOfView, 60, 1e-4f);
}

TEST(CameraHendler, ABaselineIsCapturedEvenWhenTheCamerasArriveAfterCreation) {
    Scene scene;
    HeadlessPlatform platform(scene);
    scene.SetScreenSize({1080, 2400});
    auto& handler = scene.CreateObject("rig").AddComponent<CameraHendler>();  // Awake: no cameras
    auto& run = scene.CreateObject("vcam").AddComponent<VirtualCamera>();
    run.Lens().Orthographic = true;
    run.Lens().OrthographicSize = 10;
    // The handler was created without a camera, so the baseline of 10 can be taken at the earliest
    // from here on, and the next step must already apply it.
    handler.SetVirtualCamera1(&run);
    platform.Step();
    EXPECT_NEAR(run.Lens().OrthographicSize, 12.5f, 1e-4f);
    // Taking the baseline anew from the adjusted lens would scale it by 1.25 again, from 12.5 to
    // 15.625 and onward.
    platform.Step(3);  // no drift: the baseline is taken once
    EXPECT_NEAR(run.Lens().OrthographicSize, 12.5f, 1e-4f);
}

TEST(CameraHendler, EveryLevelStartRestoresTheRunningViewWhateverTheAwardSet) {
    Rig rig({false, 60, 0});
    GameObject& player1 = rig.scene.CreateObject("player 1");
    GameObject& player2 = rig.scene.CreateObject("player 2");
    rig.handler->SetFollow(player1.GetTransform());
    rig.platform.Step();
    EXPECT_EQ(rig.brain->ActiveVirtualCamera(), rig.run);

    // The award camera takes over by priority: it goes to 10 and the running one to 9. The brain's
    // active camera is checked after the next step.
    rig.handler->ChangeVirtualCamera();
    rig.handler->SetPhysicsUpdateMethod();
    EXPECT_EQ(rig.run->Priority(), 9);
    EXPECT_EQ(rig.award->Priority(), 10);
    EXPECT_EQ(rig.brain->GetUpdateMethod(), CameraBrain::UpdateMethod::FixedUpdate);
    rig.platform.Step();
    EXPECT_EQ(rig.brain->ActiveVirtualCamera(), rig.award);

    // The second pass finds the running view already restored. It must give the same values again,
    // which a call that merely swapped the priorities would not.
    for (int i = 0; i < 2; ++i) {
        rig.handler->SetFollow(player2.GetTransform());
        EXPECT_EQ(rig.run->Priority(), 10);
        EXPECT_EQ(rig.award->Priority(), 9);
        EXPECT_EQ(rig.brain->GetUpdateMethod(), CameraBrain::UpdateMethod::SmartUpdate);
        EXPECT_EQ(rig.run->Follow(), &player2.GetTransform());
        EXPECT_EQ(rig.award->Follow(), &player2.GetTransform());
    }
    rig.platform.Step();
    EXPECT_EQ(rig.brain->ActiveVirtualCamera(), rig.run);
}

TEST(CameraConstantWidth, ThePlainCameraFollowsTheSameLensRule) {
    struct Case {
        bool orthographic;
        float lens, widthOrHeight;
        vec2 screen;
        float expected;
    };
    // The results match those of the handler: 71.6 degrees or a size of 12.5 at weight 0 on the
    // narrow screen, 11.25 at one half, and the authored lens at weight 1 or on the reference
    // screen.
    const Case cases[] = {
        {false, 60, 0, {1080, 2400}, 71.6f}, {false, 60, 0, {720, 1280}, 60},
        {true, 10, 0, {1080, 2400}, 12.5f},  {true, 10, 0.5f, {1080, 2400}, 11.25f},
        {true, 10, 1, {1080, 2400}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Scene scene;
        HeadlessPlatform platform(scene);
        scene.SetScreenSize(c.screen);
        GameObject& o = scene.CreateObject("camera");
        auto& camera = o.AddComponent<Camera>();
        camera.SetOrthographic(c.orthographic);
        if (c.orthographic)
            camera.SetOrthographicSize(c.lens);
        else
            camera.SetFieldOfView(c.lens);
        auto& keep = o.AddComponent<CameraConstantWidth>();
        keep.WidthOrHeight = c.widthOrHeight;
        // Several frames are run so that a lens adjusted again from its own result would drift
        // away from the expected value.
        platform.Step(3);
        EXPECT_NEAR(c.orthographic ? camera.OrthographicSize() : camera.FieldOfView(), c.expected,
                    0.05f);
    }
}
