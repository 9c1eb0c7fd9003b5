// The headless backend passes the cases every platform backend passes.
#include <memory>

#include "engine/platform/PlatformContract.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace {

class HeadlessDriver : public contract::Driver {
public:
    // Has to run before the other overrides, since they dereference _platform, which is null until
    // here. It never returns a reason, so no case is skipped on this backend.
    std::optional<std::string> Open(engine::vec2 window) override {
        _platform = std::make_unique<engine::HeadlessPlatform>(_scene);
        _platform->SetWindow(window);
        return std::nullopt;
    }
    engine::IPlatform& Platform() override { return *_platform; }
    engine::Scene& GetScene() override { return _scene; }
    void Pointer(engine::PointerEvent::Type type, int finger, engine::vec2 at) override {
        // Finger 0 is a real finger; only negative numbers go to the mouse.
        if (finger >= 0)
            _platform->Touch(type, finger, at);
        else
            _platform->Mouse(type, at);
    }
    void Lifecycle(bool background) override { _platform->SetInBackground(background); }

private:
    // Declared before _platform, which is built on it, so the scene is destroyed after the
    // platform.
    engine::Scene _scene;
    std::unique_ptr<engine::HeadlessPlatform> _platform;
};

class HeadlessContract : public ::testing::TestWithParam<contract::Case> {};

// A new driver for each case keeps events and hooks from carrying over.
TEST_P(HeadlessContract, Holds) {
    HeadlessDriver driver;
    contract::Run(GetParam(), driver);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadlessContract, ::testing::ValuesIn(contract::LoadCases()),
                         contract::CaseName);

}  // namespace
