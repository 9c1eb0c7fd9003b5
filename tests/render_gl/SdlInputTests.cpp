// Feeds SDL's own mouse and touch events through the window backend's frame and checks
// which pointer events reach the scene. Skips where SDL's offscreen driver cannot open a window.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/PlatformContract.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "render_gl/OffscreenWindow.h"

namespace {

using engine::PointerEvent;
using engine::vec2;
using Type = PointerEvent::Type;

using contract::PointerLog;

// Value-initialising the union zeroes the fields not set here. The defaults stand for the left
// button of mouse 0; a case passes SDL_TOUCH_MOUSEID as `which` to build the mouse event SDL
// derives from a touch.
SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}
SDL_Event Down(int x, int y) {
    return Button(SDL_MOUSEBUTTONDOWN, x, y);
}
SDL_Event Up(int x, int y) {
    return Button(SDL_MOUSEBUTTONUP, x, y);
}
// motion.state stays zero, so the event itself does not say that a button is held. A drag and a
// hover differ just by the Down pushed before them.
SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}
// x and y are shares of the window from 0 to 1, not pixels: in the 360 × 640 window, (0.25, 0.75)
// is expected at (90, 480). touchId stays zero, so the fingers of a case are told apart by id
// alone.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// What the log should hold for one event, measured from the view's left edge rather than the
// window's. In the 640 × 360 window a press at x 300 is expected at 300 - 218 = 82, and a drag to
// x 500 gives 282, held to the view's width of 203.
struct Expected {
    Type type;
    vec2 position;
};

// The cases fill this aggregate by position, so the order of the fields matters. The window comes
// last so that a case can leave it out.
struct InputCase {
    std::string name;
    std::vector<SDL_Event> events;
    std::vector<Expected> expected;  // in the view's pixels
    vec2 window{360, 640};
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// object's raw bytes.
void PrintTo(const InputCase& c, std::ostream* os) {
    *os << c.name;
}

class SdlInput : public ::testing::TestWithParam<InputCase> {
protected:
    // GTEST_SKIP returns from here at once and the test body does not run, but TearDown still
    // does.
    void SetUp() override {
        const vec2 window = GetParam().window;
        if (auto why = OpenOffscreen(platform, scene, static_cast<int>(window.x),
                                     static_cast<int>(window.y)))
            GTEST_SKIP() << *why;
        // The backend opened SDL; its event queue is the one to push into.
        _sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        // RTLD_NOLOAD yields a handle just for a library already in memory. Without one, push
        // stays null and the check below skips the test.
        if (_sdl) push = reinterpret_cast<PushEvent>(dlsym(_sdl, "SDL_PushEvent"));
        if (!push) GTEST_SKIP() << "SDL_PushEvent not found in the SDL the backend opened";
        platform.RunFrame();  // the window's own start-up events
        // Drops whatever start-up logged, so that index 0 is the first event the case caused.
        log.events.clear();
    }
    // Gives back the reference dlopen took. The handle is null when SetUp skipped before getting
    // one.
    void TearDown() override {
        if (_sdl) dlclose(_sdl);
    }

    using PushEvent = int (*)(SDL_Event*);
    void* _sdl = nullptr;
    PushEvent push = nullptr;

    // Declaration order matters: log is bound through scene, and platform, declared last, is
    // destroyed while scene still exists.
    engine::Scene scene;
    PointerLog& log = scene.AddSystem<PointerLog>();
    engine::SdlPlatform platform;
};

// The whole gesture is queued before a single frame runs, so presses, moves and releases must keep
// their order within that frame.
TEST_P(SdlInput, OnlyTheSteeringPointerReachesTheScene) {
    const InputCase& c = GetParam();
    // Copies the event because SDL_PushEvent takes a non-const pointer. It returns 1 when the
    // event was queued, 0 when a filter dropped it and a negative value on error.
    for (SDL_Event e : c.events) ASSERT_EQ(push(&e), 1);
    platform.RunFrame();
    // Fatal on a mismatch, as the loop below indexes the log by the expected count. For a case
    // that expects nothing, this is the whole check.
    ASSERT_EQ(log.events.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(log.events[i].type, c.expected[i].type);
        EXPECT_FLOAT_EQ(log.events[i].position.x, c.expected[i].position.x);
        EXPECT_FLOAT_EQ(log.events[i].position.y, c.expected[i].position.y);
    }
}

// The window is 360 × 640 drawable pixels unless a case says otherwise; fingers come in as
// shares of it.
INSTANTIATE_TEST_SUITE_P(
    Events, SdlInput,
    ::testing::Values(
        InputCase{"LeftButtonPressDragRelease",
                  {Down(10, 20), Motion(30, 20), Up(30, 40)},
                  {{Type::Down, {10, 20}}, {Type::Move, {30, 20}}, {Type::Up, {30, 40}}}},
        InputCase{"OtherButtonsAndHoverAreNotThePointer",
                  {Motion(5, 5), Button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT),
                   Motion(20, 20), Button(SDL_MOUSEBUTTONUP, 20, 20, SDL_BUTTON_RIGHT)},
                  {}},
        InputCase{"MiceMadeUpFromTouchesAreSkipped",
                  {Button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                   Motion(20, 20, SDL_TOUCH_MOUSEID),
                   Button(SDL_MOUSEBUTTONUP, 20, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
                  {}},
        InputCase{"ASecondPressWhileHeldIsIgnored",
                  {Down(10, 10), Down(50, 50), Up(60, 60)},
                  {{Type::Down, {10, 10}}, {Type::Up, {60, 60}}}},
        InputCase{
            "OnlyTheFirstFingerSteers",
            {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f),
             Finger(SDL_FINGERMOTION, 2, 0.2f, 0.1f), Finger(SDL_FINGERMOTION, 1, 0.25f, 0.5f),
             Finger(SDL_FINGERUP, 2, 0.2f, 0.1f), Finger(SDL_FINGERUP, 1, 0.25f, 0.75f)},
            {{Type::Down, {180, 320}}, {Type::Move, {90, 320}}, {Type::Up, {90, 480}}}},
        InputCase{"TheMouseWaitsWhileAFingerHolds",
                  {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), Down(10, 10), Motion(20, 20), Up(20, 20),
                   Finger(SDL_FINGERUP, 7, 0.5f, 0.25f)},
                  {{Type::Down, {180, 320}}, {Type::Up, {180, 160}}}},
        InputCase{"AFingerWaitsWhileTheMouseHolds",
                  {Down(10, 10), Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f),
                   Finger(SDL_FINGERUP, 3, 0.5f, 0.5f), Up(20, 20)},
                  {{Type::Down, {10, 10}}, {Type::Up, {20, 20}}}},
        // A 640 × 360 window shows the view as a column from x 218, 203 pixels wide.
        InputCase{"APressBesideTheColumnIsNotTheGames",
                  {Down(100, 100), Motion(300, 100), Up(300, 100),
                   Finger(SDL_FINGERDOWN, 4, 0.9f, 0.5f), Finger(SDL_FINGERUP, 4, 0.5f, 0.5f)},
                  {},
                  {640, 360}},
        InputCase{"ADragPastTheColumnsEdgeStaysAtTheEdge",
                  {Down(300, 100), Motion(500, 120), Motion(400, 120), Up(100, 50)},
                  {{Type::Down, {82, 100}},
                   {Type::Move, {203, 120}},
                   {Type::Move, {182, 120}},
                   {Type::Up, {0, 50}}},
                  {640, 360}}),
    [](const ::testing::TestParamInfo<InputCase>& param) { return param.param.name; });

}  // namespace
