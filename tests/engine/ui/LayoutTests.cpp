/*
 * Small UI trees are built in a fresh scene, and the rectangles they give in pixels are compared
 * with values worked out by hand. The canvas is 720 units wide whatever the screen, so one scale,
 * the canvas width in pixels over 720, turns units into pixels. Units count upwards from the
 * bottom, while expected rectangles count down from the top. Where the screen changes after the
 * canvas was made, a platform step must run before the result is read. Drawing order, world labels
 * and fades are checked on the same kind of tree.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITween.h"

using namespace engine;

namespace {

// Scales such as 800 / 720 are not exact in floats, so a thousandth of a pixel is allowed. The y
// is that of the top edge, counted downwards.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

// Anchors and pivot are fractions, with (0, 0) at the bottom left and (1, 1) at the top right.
// Size and position are in canvas units with y upwards, so a negative y in `pos` moves the element
// down the screen.
struct Case {
    const char* name;
    vec2 screen;
    vec2 anchorMin, anchorMax, pivot, size, pos;
    Rect expected;  // screen pixels, top-left origin
};

class ScreenRectCases : public ::testing::TestWithParam<Case> {};

// For example scaledTopLeft: 1080 / 720 gives 1.5 pixels a unit, the offset of 20 right and 30
// down becomes (30, 45), and 100 units become 150 pixels.
TEST_P(ScreenRectCases, MapsCanvasUnitsToPixels) {
    const Case& c = GetParam();
    Scene scene;
    // No frame is stepped here, so the size must be known before the canvas is made.
    scene.SetScreenSize(c.screen);
    Canvas& canvas = ui::CreateCanvas(scene, "Canvas");
    RectTransform& e = ui::CreateElement(scene, "E", canvas.GetTransform());
    e.SetAnchors(c.anchorMin, c.anchorMax).SetPivot(c.pivot).SetSizeDelta(c.size);
    e.SetAnchoredPosition(c.pos);
    ExpectRect(e.ScreenRect(c.screen), c.expected.x, c.expected.y, c.expected.width,
               c.expected.height);
}

// Between split anchors the size is added to the parent's span: bottomStretchWithInset is 720 - 40
// = 680 wide and starts at 20. Its bottom is 10 units up and its top 110, so y is 1280 - 110 =
// 1170. In tallTopCentre a unit is half a pixel: 200 units are 100 pixels, centred on 180, so x is
// 130.
INSTANTIATE_TEST_SUITE_P(
    Layout, ScreenRectCases,
    ::testing::Values(
        // Reference screen: one unit is one pixel.
        Case{"centre",
             {720, 1280},
             {.5f, .5f},
             {.5f, .5f},
             {.5f, .5f},
             {100, 50},
             {0, 0},
             {310, 615, 100, 50}},
        Case{"topRightCorner",
             {720, 1280},
             {1, 1},
             {1, 1},
             {1, 1},
             {200, 80},
             {-10, -20},
             {510, 20, 200, 80}},
        Case{"stretchFull",
             {720, 1280},
             {0, 0},
             {1, 1},
             {.5f, .5f},
             {0, 0},
             {0, 0},
             {0, 0, 720, 1280}},
        // Scales to width: 1080 wide is 1.5 pixels per unit; the canvas is 1280 units high.
        Case{"scaledTopLeft",
             {1080, 1920},
             {0, 1},
             {0, 1},
             {0, 1},
             {100, 100},
             {20, -30},
             {30, 45, 150, 150}},
        // A taller screen than the reference: 720 x 1600 units; the top anchor follows the top.
        Case{"tallTopCentre",
             {360, 800},
             {.5f, 1},
             {.5f, 1},
             {.5f, 1},
             {200, 100},
             {0, -100},
             {130, 50, 100, 50}},
        Case{"bottomStretchWithInset",
             {720, 1280},
             {0, 0},
             {1, 0},
             {.5f, 0},
             {-40, 100},
             {0, 10},
             {20, 1170, 680, 100}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Layout, NestedElementsAnchorToTheirParentsRect) {
    Scene scene;
    Canvas& canvas = ui::CreateCanvas(scene, "Canvas");
    RectTransform& panel = ui::CreateElement(scene, "Panel", canvas.GetTransform());
    panel.SetAnchor({0, 0})
        .SetPivot({0, 0})
        .SetSizeDelta({400, 200})
        .SetAnchoredPosition({100, 100});
    RectTransform& child = ui::CreateElement(scene, "Child", panel.GetTransform());
    // Anchor and pivot are both the top-right corner, so that corner of the child lies on the
    // panel's, at (500, 300) from the bottom left.
    child.SetAnchor({1, 1}).SetPivot({1, 1}).SetSizeDelta({50, 50}).SetAnchoredPosition({0, 0});
    // Panel spans x 100..500, y (from the bottom) 100..300; the child sits in its top-right.
    ExpectRect(child.ScreenRect({720, 1280}), 450, 1280 - 300, 50, 50);
    // Local scale is the UI scale, around the pivot.
    child.GetTransform().SetLocalScale(vec3(2));
    // The pivot corner stays at x 500 and the top at 980, so the doubled child grows to the left
    // and downwards.
    ExpectRect(child.ScreenRect({720, 1280}), 400, 1280 - 300, 100, 100);
}

// The canvas is made before the screen changes, so this covers refitting an existing tree, where
// the other cases set the size first or keep the default.
TEST(Layout, ScreenResizeKeepsAnchoredPositions) {
    Scene scene;
    HeadlessPlatform platform(scene);
    Canvas& canvas = ui::CreateCanvas(scene, "Canvas");
    RectTransform& top = ui::CreateElement(scene, "Top", canvas.GetTransform());
    top.SetAnchor({.5f, 1})
        .SetPivot({.5f, 1})
        .SetSizeDelta({100, 100})
        .SetAnchoredPosition({0, -50});
    RectTransform& bar = ui::CreateElement(scene, "Bar", canvas.GetTransform());
    bar.SetAnchors({0, 0}, {1, 0}).SetPivot({.5f, 0}).SetSizeDelta({0, 100});

    scene.SetScreenSize({720, 1600});
    platform.Step();  // the UI system fits the canvas in LateUpdate
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0f);
    // The anchored position is the stored intent in units; a resize may change pixels but must not
    // write back to it.
    EXPECT_EQ(top.AnchoredPosition(), vec2(0, -50));
    ExpectRect(top.ScreenRect({720, 1600}), 310, 50, 100, 100);
    ExpectRect(bar.ScreenRect({720, 1600}), 0, 1500, 720, 100);

    // Twice the reference in both directions: the 50 units below the top become 100 pixels, and
    // the 200 pixel wide element starts at 720 - 100 = 620.
    scene.SetScreenSize({1440, 2560});
    platform.Step();
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 2.0f);
    ExpectRect(top.ScreenRect({1440, 2560}), 620, 100, 200, 200);
}

TEST(Layout, SettingAnchorsKeepsTheAnchoredPosition) {
    Scene scene;
    Canvas& canvas = ui::CreateCanvas(scene, "Canvas");
    RectTransform& e = ui::CreateElement(scene, "E", canvas.GetTransform());
    e.SetAnchoredPosition({30, 40});
    // Moving the anchor from the centre to the bottom-left corner moves the element on screen,
    // since the offset from the anchor is what is kept. The pivot is in the middle of a 100 x 100
    // element, so it spans x -20 to 80 and y -10 to 90 from the bottom.
    e.SetAnchor({0, 0});
    EXPECT_EQ(e.AnchoredPosition(), vec2(30, 40));
    ExpectRect(e.ScreenRect({720, 1280}), -20, 1280 - 90, 100, 100);
}

TEST(Layout, WorldPositionsUnderAScreenCanvasArePixelsFromTheBottomLeft) {
    Scene scene;
    scene.SetScreenSize({800, 1600});
    Canvas& canvas = ui::CreateCanvas(scene, "Canvas");
    RectTransform& e = ui::CreateElement(scene, "E", canvas.GetTransform());
    e.SetAnchor({1, 1}).SetAnchoredPosition({-100, -100});
    // The anchor is the top-right corner and 100 units are 111.1 pixels, which puts the pivot near
    // (688.9, 1488.9). Unlike ScreenRect, y is not flipped here.
    const vec3 p = e.GetTransform().Position();
    EXPECT_NEAR(p.x, 800 - 100 * 800 / 720.f, 1e-3f);
    EXPECT_NEAR(p.y, 1600 - 100 * 800 / 720.f, 1e-3f);
}

TEST(Layout, GraphicsAreListedInDrawingOrder) {
    Scene scene;
    Canvas& canvas = ui::CreateCanvas(scene, "Canvas");
    auto& a = ui::CreateElement(scene, "A", canvas.GetTransform()).GetGameObject();
    auto& a1 = ui::CreateElement(scene, "A1", a.GetTransform()).GetGameObject();
    auto& b = ui::CreateElement(scene, "B", canvas.GetTransform()).GetGameObject();
    Image& ia = a.AddComponent<Image>();
    Text& ta1 = a1.AddComponent<Text>("x");
    Image& ib = b.AddComponent<Image>();
    // A parent comes before its children and a whole subtree before the next sibling, so later
    // entries are painted over earlier ones.
    EXPECT_EQ(canvas.Graphics(), (std::vector<Graphic*>{&ia, &ta1, &ib}));
    // Deactivating an object takes its children out too, so the text on A1 goes with A, while
    // disabling a component below takes out just that graphic.
    a.SetActive(false);
    EXPECT_EQ(canvas.Graphics(), (std::vector<Graphic*>{&ib}));
    ib.SetEnabled(false);
    EXPECT_TRUE(canvas.Graphics().empty());
}

TEST(Layout, CanvasesAreOrderedBySortingOrder) {
    Scene scene;
    // The highest order is created first, so creation order alone would fail. The two canvases
    // with order 0 must stay in the order they were made.
    Canvas& high = ui::CreateCanvas(scene, "High", CanvasMode::ScreenSpace, 5);
    Canvas& low = ui::CreateCanvas(scene, "Low", CanvasMode::ScreenSpace, 0);
    Canvas& low2 = ui::CreateCanvas(scene, "Low2", CanvasMode::ScreenSpace, 0);
    auto* ui = scene.GetSystem<UISystem>();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->Canvases(), (std::vector<Canvas*>{&low, &low2, &high}));
    scene.Destroy(low.GetGameObject());
    // One frame is run after Destroy before the list is read again; a platform made for this one
    // line is enough.
    HeadlessPlatform(scene).Step();
    EXPECT_EQ(ui->Canvases(), (std::vector<Canvas*>{&low2, &high}));
}

TEST(Layout, WorldLabelSitsOverItsObject) {
    Scene scene;
    GameObject& player = scene.CreateObject("Player");
    player.GetTransform().SetPosition({1, 0, 5});
    Text& label = ui::CreateWorldLabel(scene, "Price", player.GetTransform(), {0, 2, 0});
    label.SetText("$12");
    Canvas* canvas = label.GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->IsWorldSpace());
    EXPECT_TRUE(canvas->FaceCamera());
    const auto corners = label.GetRectTransform()->WorldCorners();
    // 200 x 60 units at 0.01 world units each, centred 2 above the player.
    EXPECT_NEAR(corners[0].x, 0.0f, 1e-4f);
    // Corner 0 is the lower left and corner 2 the upper right. The centre is at (1, 2), half the
    // width is 1 and half the height 0.3.
    EXPECT_NEAR(corners[0].y, 1.7f, 1e-4f);
    EXPECT_NEAR(corners[2].x, 2.0f, 1e-4f);
    EXPECT_NEAR(corners[2].y, 2.3f, 1e-4f);
    EXPECT_NEAR(corners[2].z, 5.0f, 1e-4f);
}

TEST(UITween, FadeChangesOnlyTheAlphaOverTime) {
    Scene scene;
    HeadlessPlatform platform(scene, 0.1f);
    Canvas& canvas = ui::CreateCanvas(scene, "Canvas");
    Image& image = ui::CreateElement(scene, "Cover", canvas.GetTransform())
                       .GetGameObject()
                       .AddComponent<Image>("", Color(0, 0, 0, 1));
    // Linear easing makes the alpha follow time directly: ten steps of 0.1 s are half of the 2 s,
    // so alpha 1 has fallen to 0.5.
    auto t = tween::Fade(image, 0.0f, 2.0f).SetEase(Ease::Linear);
    platform.Step(10);
    EXPECT_NEAR(image.Alpha(), 0.5f, 1e-4f);
    EXPECT_EQ(vec3(image.GetColor()), vec3(0, 0, 0));
    platform.Step(10);
    EXPECT_FLOAT_EQ(image.Alpha(), 0.0f);
    // The handle goes inactive once the end value is reached.
    EXPECT_FALSE(t.IsActive());
}

TEST(UITween, FadeOfADestroyedImageDiesQuietly) {
    Scene scene;
    HeadlessPlatform platform(scene);
    Canvas& canvas = ui::CreateCanvas(scene, "Canvas");
    GameObject& o = ui::CreateElement(scene, "Cover", canvas.GetTransform()).GetGameObject();
    auto t = tween::Fade(o.AddComponent<Image>(), 0.0f, 1.0f);
    // The image dies while its tween is still running. The tween has to end by itself, without an
    // error being reported to the scene.
    scene.Destroy(o);
    platform.Step(3);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(scene.Errors().Count(), 0u);
}

}  // namespace

namespace {

TEST(Layout, ElementsPlacedWhileATreeIsBuiltKeepTheirPlaceOnceItWakes) {
    // Inside a build the canvas has not fitted itself to the screen yet when children are placed.
    Scene scene;
    scene.SetScreenSize({1080, 1920});
    // Until EndBuild the tree is not awake, so the position set in between must survive the
    // canvas's later fit to the screen.
    scene.BeginBuild();
    Canvas& canvas = ui::CreateCanvas(scene, "Canvas");
    RectTransform& e = ui::CreateElement(scene, "E", canvas.GetTransform());
    e.SetAnchor({1, 1}).SetPivot({1, 1}).SetSizeDelta({100, 50}).SetAnchoredPosition({-20, -10});
    scene.EndBuild();
    EXPECT_EQ(e.AnchoredPosition(), vec2(-20, -10));
    // At 1.5 pixels a unit the left edge is 20 + 100 = 120 units, or 180 pixels, from the right,
    // and the top is 15 pixels down.
    ExpectRect(e.ScreenRect({1080, 1920}), 1080 - 180, 15, 150, 75);
}

}  // namespace

// The UI keeps out of the notch and the home bar: the canvas covers the view inside its
// safe-area insets and scales to that width.
TEST(Layout, TheCanvasKeepsInsideTheSafeArea) {
    struct Case {
        const char* name;
        vec2 window;
        Insets safe;
        Rect expected;  // the canvas in view pixels
    };
    // On the phone the height is 2532 - 141 - 102 = 2289. In landscape the view is a 9:16 column,
    // 1170 * 9 / 16 = 658 wide in the middle of the window, so the side insets of 141 do not reach
    // it and just the 63 at the bottom is taken off.
    const Case cases[] = {
        {"phone", {1170, 2532}, {0, 141, 0, 102}, {0, 141, 1170, 2289}},
        {"landscape column", {2532, 1170}, {141, 0, 141, 63}, {0, 0, 658, 1107}},
        {"none", {720, 1280}, {}, {0, 0, 720, 1280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        HeadlessPlatform platform(scene);
        platform.SetWindow(c.window, c.safe);
        Canvas& canvas = ui::CreateCanvas(scene, "Canvas");
        RectTransform& corner = ui::CreateElement(scene, "Corner", canvas.GetTransform());
        corner.SetAnchors({1, 1}, {1, 1}).SetPivot({1, 1}).SetSizeDelta({100, 50});
        RectTransform& bar = ui::CreateElement(scene, "Bar", canvas.GetTransform());
        bar.SetAnchors({0, 0}, {1, 0}).SetPivot({0.5f, 0}).SetSizeDelta({0, 80});
        platform.Step();
        // Rectangles are asked for in the view's size, which in the landscape case is narrower
        // than the window.
        const vec2 screen = scene.ScreenSize();
        const float scale = c.expected.width / 720;
        EXPECT_NEAR(canvas.ScaleFactor(), scale, 1e-4f);
        const Rect all = canvas.GetRectTransform().ScreenRect(screen);
        ExpectRect(all, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
        // On the phone the scale is 1.625: the corner element is 162.5 x 81.25 pixels at (1007.5,
        // 141), below the notch, and the bar's top is at 141 + 2289 - 130 = 2300.
        ExpectRect(corner.ScreenRect(screen), c.expected.x + c.expected.width - 100 * scale,
                   c.expected.y, 100 * scale, 50 * scale);
        ExpectRect(bar.ScreenRect(screen), c.expected.x,
                   c.expected.y + c.expected.height - 80 * scale, c.expected.width, 80 * scale);
    }
}
