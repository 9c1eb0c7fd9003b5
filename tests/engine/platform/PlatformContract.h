#pragma once
// The cases every platform backend passes (contract-cases.json, which the browser test reads
// too), and the run of one case on a backend through a driver that feeds the backend its own
// device's events.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Pointer.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/IPlatform.h"

namespace contract {

using engine::PointerEvent;
using engine::vec2;

struct Case {
    std::string name;
    vec2 window{0, 0};
    std::vector<std::string> steps;
    std::vector<std::string> see;
    int saves = 0;
    bool paused = false;
};

inline void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

inline std::vector<Case> LoadCases() {
    const std::string file = std::string(TD_TESTS_DIR) + "/engine/platform/contract-cases.json";
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file);
    const nlohmann::json all = nlohmann::json::parse(in);
    std::vector<Case> cases;
    for (const nlohmann::json& j : all.at("cases")) {
        Case c;
        c.name = j.at("name").get<std::string>();
        c.window = vec2(j.at("window").at(0).get<float>(), j.at("window").at(1).get<float>());
        c.steps = j.at("do").get<std::vector<std::string>>();
        c.see = j.at("see").get<std::vector<std::string>>();
        c.saves = j.at("saves").get<int>();
        c.paused = j.at("paused").get<bool>();
        cases.push_back(std::move(c));
    }
    return cases;
}

inline std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

/// Keeps every pointer event the scene hands to its systems, and takes none.
class PointerLog : public engine::SceneSystem {
public:
    bool OnPointer(const PointerEvent& event) override {
        events.push_back(event);
        return false;
    }
    std::vector<PointerEvent> events;
};

/// A backend as its device drives it.
class Driver {
public:
    virtual ~Driver() = default;
    /// The backend on a window of `window` drawable pixels; nothing when it can, else why not.
    virtual std::optional<std::string> Open(vec2 window) = 0;
    virtual engine::IPlatform& Platform() = 0;
    virtual engine::Scene& GetScene() = 0;
    /// The device's pointer: `finger` names a finger, or is negative for the mouse.
    virtual void Pointer(PointerEvent::Type type, int finger, vec2 window) = 0;
    /// The app leaves (true) or comes back.
    virtual void Lifecycle(bool background) = 0;
};

inline PointerEvent::Type TypeOf(const std::string& word) {
    if (word == "down") return PointerEvent::Type::Down;
    if (word == "move") return PointerEvent::Type::Move;
    if (word == "up") return PointerEvent::Type::Up;
    throw std::invalid_argument("no pointer event \"" + word + "\"");
}

/// Does `c`'s steps on `driver`'s backend and checks what reached the scene, the saves and
/// whether the game stands.
inline void Run(const Case& c, Driver& driver) {
    engine::Time::SetTimeScale(1);
    if (auto why = driver.Open(c.window)) GTEST_SKIP() << *why;
    engine::IPlatform& platform = driver.Platform();
    PointerLog& log = driver.GetScene().AddSystem<PointerLog>();
    int saves = 0;
    engine::PlatformHooks hooks;
    hooks.onBackground = [&saves] { ++saves; };
    platform.SetHooks(std::move(hooks));
    for (const std::string& step : c.steps) {
        std::istringstream words(step);
        std::string what;
        words >> what;
        if (what == "frame") {
            platform.RunFrame();
        } else if (what == "background" || what == "foreground") {
            driver.Lifecycle(what == "background");
        } else {
            int finger = -1;
            if (what == "finger") words >> finger;
            std::string type;
            vec2 at;
            words >> type >> at.x >> at.y;
            ASSERT_TRUE(words && (what == "mouse" || what == "finger")) << "bad step: " << step;
            driver.Pointer(TypeOf(type), finger, at);
        }
    }
    ASSERT_EQ(log.events.size(), c.see.size());
    for (std::size_t i = 0; i < c.see.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i) + ": " + c.see[i]);
        std::istringstream words(c.see[i]);
        std::string type;
        vec2 at;
        words >> type >> at.x >> at.y;
        EXPECT_EQ(log.events[i].type, TypeOf(type));
        EXPECT_NEAR(log.events[i].position.x, at.x, 0.01f);
        EXPECT_NEAR(log.events[i].position.y, at.y, 0.01f);
    }
    EXPECT_EQ(saves, c.saves);
    const std::uint64_t before = platform.Frames();
    platform.RunFrame();
    EXPECT_EQ(platform.Frames() == before, c.paused) << "a frame ran while paused, or none ran";
    EXPECT_EQ(engine::Time::TimeScale() == 0, c.paused);
    engine::Time::SetTimeScale(1);
}

}  // namespace contract
