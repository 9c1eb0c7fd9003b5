#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/ScreenLayout.h"
#include "engine/platform/headless/HeadlessPlatform.h"

using namespace engine;

namespace {

struct ColumnCase {
    const char* name;
    glm::vec2 window;
    glm::vec2 origin, size;  // of the view, in window pixels
};

}  // namespace

// Portrait phones are their own view; anything wider than 9:16 gets a centred full-height
// column of 9:16 in whole pixels, anything taller than 9:19.5 a full-width view of that shape
// (a window within a hundredth of those shapes is all view).
TEST(ScreenLayout, AWindowOfAnotherShapeShowsACentredPortraitView) {
    const ColumnCase cases[] = {
        {"reference", {720, 1280}, {0, 0}, {720, 1280}},
        {"phone 1x", {390, 844}, {0, 0}, {390, 844}},
        {"phone 3x", {1290, 2796}, {0, 0}, {1290, 2796}},
        {"old phone", {320, 568}, {0, 0}, {320, 568}},
        {"tablet 2x", {1640, 2360}, {156, 0}, {1328, 2360}},
        {"phone landscape", {844, 390}, {312, 0}, {219, 390}},
        {"desktop", {1280, 720}, {437, 0}, {405, 720}},
        {"full hd", {1920, 1080}, {656, 0}, {608, 1080}},
        {"square", {1000, 1000}, {218, 0}, {563, 1000}},
        {"no size yet", {0, 0}, {0, 0}, {1, 1}},
        // Taller than 9:19.5: a full-width view of that shape between bands.
        {"20:9 phone", {1080, 2400}, {0, 30}, {1080, 2340}},
        {"narrow window", {100, 8000}, {0, 3891}, {100, 217}},
        // A hair outside the shapes is still all view.
        {"19.5:9 phone", {430, 932}, {0, 0}, {430, 932}},
        {"a little wide", {800, 1420}, {0, 0}, {800, 1420}},
        {"a little narrow", {1080, 2360}, {0, 0}, {1080, 2360}},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenLayout layout = ScreenLayout::Portrait(c.window);
        EXPECT_EQ(layout.ViewOrigin(), c.origin);
        EXPECT_EQ(layout.ViewSize(), c.size);
        const glm::vec2 v = layout.ViewSize(), w = layout.Window();
        if (w.x > 1) {
            const float slack = ScreenLayout::ShapeSlack;
            EXPECT_LE(v.x / v.y, ScreenLayout::WidestPortrait * (1 + slack) + 1.0f / v.y);
            EXPECT_GE(v.x / v.y, ScreenLayout::NarrowestPortrait * (1 - slack) - 1.0f / v.y);
        }
        // Centred: the two sides, and the bands above and below, differ by a pixel at most.
        EXPECT_LE(std::abs((w.x - v.x - c.origin.x) - c.origin.x), 1.0f);
        EXPECT_LE(std::abs((w.y - v.y - c.origin.y) - c.origin.y), 1.0f);
    }
}

TEST(ScreenLayout, SafeAreaInsetsCountFromTheViewsEdges) {
    struct Case {
        const char* name;
        glm::vec2 window;
        Insets safe, expected;
    };
    const Case cases[] = {
        // A phone in portrait: the notch and the home bar are the view's own.
        {"portrait", {1170, 2532}, {0, 141, 0, 102}, {0, 141, 0, 102}},
        // In landscape the notch is beside the column and pushes nothing.
        {"landscape", {2532, 1170}, {141, 0, 141, 63}, {0, 0, 0, 63}},
        // A notch reaching into the column pushes by the part inside it.
        {"wide notch", {1280, 720}, {500, 0, 0, 0}, {63, 0, 0, 0}},
        {"negative", {720, 1280}, {-5, -1, -3, -2}, {0, 0, 0, 0}},
        // No inset takes more than a quarter of the view.
        {"too big", {720, 1280}, {600, 2000, 0, 0}, {180, 320, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenLayout::Portrait(c.window, c.safe).SafeArea(), c.expected);
    }
}

TEST(ScreenLayout, WindowPositionsBecomeViewPositionsClampedToTheView) {
    const ScreenLayout layout = ScreenLayout::Portrait({1280, 720});  // view at x 437, 405 wide
    struct Case {
        glm::vec2 window;
        bool inView;
        glm::vec2 view;
    };
    const Case cases[] = {
        {{437, 0}, true, {0, 0}},       {{842, 720}, true, {405, 720}},
        {{640, 360}, true, {203, 360}}, {{436, 100}, false, {0, 100}},
        {{900, -20}, false, {405, 0}},  {{843, 800}, false, {405, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.x << "," << c.window.y);
        EXPECT_EQ(layout.InView(c.window), c.inView);
        EXPECT_EQ(layout.ToView(c.window), c.view);
        if (c.inView) {
            EXPECT_EQ(layout.ToWindow(layout.ToView(c.window)), c.window);
        }
    }
}

TEST(ScreenLayout, TheScenesScreenIsTheViewOfItsLayout) {
    Scene scene;
    HeadlessPlatform platform(scene);
    platform.SetWindow({1920, 1080}, {0, 0, 0, 40});
    EXPECT_EQ(scene.ScreenSize(), glm::vec2(608, 1080));
    EXPECT_EQ(scene.Layout().SafeArea().bottom, 40.0f);
    // A screen size set as such is all view again.
    scene.SetScreenSize({1280, 720});
    EXPECT_EQ(scene.ScreenSize(), glm::vec2(1280, 720));
    EXPECT_EQ(scene.Layout().ViewOrigin(), glm::vec2(0, 0));
    EXPECT_EQ(scene.Layout().SafeArea(), Insets{});
}
