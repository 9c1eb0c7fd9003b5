// The window backend passes the cases every platform backend passes, fed SDL's own events: the
// mouse, the fingers (as shares of the window), and the app's lifecycle both as a phone's SDL
// reports it and as a desktop window's minimise and restore. Skips where SDL's offscreen driver
// cannot open a window.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "engine/platform/PlatformContract.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "render_gl/OffscreenWindow.h"

namespace {

using engine::PointerEvent;
using engine::vec2;

/// How the app's trips to the background reach SDL.
enum class Leaving { AppEvents, WindowEvents };

class SdlDriver : public contract::Driver {
public:
    explicit SdlDriver(Leaving leaving) : _leaving(leaving) {}
    ~SdlDriver() override {
        if (_sdl) dlclose(_sdl);
    }

    std::optional<std::string> Open(vec2 window) override {
        engine::SdlOptions options =
            OffscreenWindow(static_cast<int>(window.x), static_cast<int>(window.y));
        // A hidden window's minimise is not the app leaving: this one is shown.
        options.hidden = false;
        if (!_platform.Open(options)) return _platform.Error();
        try {
            _platform.Attach(_scene);
        } catch (const std::exception& e) {
            return std::string("renderer does not start here: ") + e.what();
        }
        // The backend opened SDL; its event queue is the one to push into.
        _sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (_sdl) _push = reinterpret_cast<PushEvent>(dlsym(_sdl, "SDL_PushEvent"));
        if (!_push) return std::string("SDL_PushEvent not found in the SDL the backend opened");
        _platform.RunFrame();  // the window's own start-up events
        return std::nullopt;
    }
    engine::IPlatform& Platform() override { return _platform; }
    engine::Scene& GetScene() override { return _scene; }

    void Pointer(PointerEvent::Type type, int finger, vec2 at) override {
        SDL_Event e{};
        if (finger >= 0) {
            e.type = type == PointerEvent::Type::Down   ? SDL_FINGERDOWN
                     : type == PointerEvent::Type::Move ? SDL_FINGERMOTION
                                                        : SDL_FINGERUP;
            const vec2 size = _platform.DrawableSize();
            e.tfinger.fingerId = finger;
            e.tfinger.x = at.x / size.x;
            e.tfinger.y = at.y / size.y;
        } else if (type == PointerEvent::Type::Move) {
            e.type = SDL_MOUSEMOTION;
            e.motion.x = static_cast<Sint32>(at.x);
            e.motion.y = static_cast<Sint32>(at.y);
        } else {
            e.type = type == PointerEvent::Type::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<Sint32>(at.x);
            e.button.y = static_cast<Sint32>(at.y);
        }
        Push(e);
    }
    void Lifecycle(bool background) override {
        SDL_Event e{};
        if (_leaving == Leaving::AppEvents) {
            e.type = background ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
        } else {
            e.type = SDL_WINDOWEVENT;
            e.window.event = background ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
        }
        Push(e);
    }
    void Push(SDL_Event e) { EXPECT_EQ(_push(&e), 1) << "SDL's queue refused an event"; }

private:
    using PushEvent = int (*)(SDL_Event*);
    Leaving _leaving;
    void* _sdl = nullptr;
    PushEvent _push = nullptr;
    // The scene outlives the platform, which takes its renderer off it as it closes.
    engine::Scene _scene;
    engine::SdlPlatform _platform;
};

class SdlContract : public ::testing::TestWithParam<std::tuple<Leaving, contract::Case>> {};

TEST_P(SdlContract, Holds) {
    SdlDriver driver(std::get<0>(GetParam()));
    contract::Run(std::get<1>(GetParam()), driver);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SdlContract,
    ::testing::Combine(::testing::Values(Leaving::AppEvents, Leaving::WindowEvents),
                       ::testing::ValuesIn(contract::LoadCases())),
    [](const ::testing::TestParamInfo<std::tuple<Leaving, contract::Case>>& p) {
        return std::string(std::get<0>(p.param) == Leaving::AppEvents ? "App" : "Window") + "_" +
               std::get<1>(p.param).name;
    });

// A desktop window that loses the focus is still on the screen: the game runs on.
TEST(SdlLifecycle, LosingTheFocusIsNotTheBackground) {
    SdlDriver driver(Leaving::WindowEvents);
    if (auto why = driver.Open({360, 640})) GTEST_SKIP() << *why;
    int saves = 0;
    engine::PlatformHooks hooks;
    hooks.onBackground = [&saves] { ++saves; };
    driver.Platform().SetHooks(std::move(hooks));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    driver.Push(e);
    const std::uint64_t before = driver.Platform().Frames();
    driver.Platform().RunFrame();
    EXPECT_EQ(driver.Platform().Frames(), before + 1);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

}  // namespace
