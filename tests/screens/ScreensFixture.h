#pragma once
// A headless scene with the built screens, a wallet, a touch surface and stand-ins for the
// level control and the spawners' events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/ui/Text.h"
#include "flow/IFinishEvents.h"
#include "flow/ILevelsInformant.h"
#include "flow/IPlayerEvents.h"
#include "flow/PlayerWallet.h"
#include "player/TouchHandler.h"
#include "screens/BuildScreens.h"
#include "screens/common/ControlHeader.h"
#include "screens/common/LevelHeader.h"
#include "screens/common/RewardDisplay.h"
#include "screens/common/ShopButton.h"
#include "screens/common/WalletDisplay.h"
#include "screens/lose/LevelFailedTitle.h"
#include "screens/lose/RestartButton.h"
#include "screens/win/LevelCompletedTitle.h"
#include "screens/win/NextButton.h"

struct FakeLevels : ILevelsInformant {
    int id = 0;
    int CurrentLevelID() const override { return id; }
};
struct FakePlayerEvents : IPlayerEvents {};
struct FakeFinishEvents : IFinishEvents {};

class ScreensFixture : public ::testing::Test {
protected:
    engine::Scene scene;
    engine::HeadlessPlatform platform{scene};
    PlayerWallet& wallet = scene.CreateObject("Wallet").AddComponent<PlayerWallet>();
    FakeLevels levels;
    FakePlayerEvents playerEvents;
    FakeFinishEvents finishEvents;
    Screens s;
    TouchHandler* touch = nullptr;
    std::vector<std::string> requests;  // what the level control stand-in heard
    int firstTouches = 0;

    /// Builds and starts the UI the way the game's start-up does. With `levelControl` a stand-in
    /// for the level control subscribes first: restart keeps the level, next advances it.
    void Start(bool levelControl = true) {
        s = BuildScreens(scene, {&wallet});
        touch = &s.touchSurface->GetGameObject().AddComponent<TouchHandler>();
        touch->FirstTouch.Add([this] { ++firstTouches; });
        wallet.Initialize(120);
        s.uiManager->Initialize(playerEvents, finishEvents, UIInputData(levels, wallet, *touch),
                                wallet);
        if (levelControl) {
            s.uiManager->PressedRestartButton.Add([this] { requests.push_back("restart"); });
            s.uiManager->PressedNextButton.Add([this] {
                requests.push_back("next");
                ++levels.id;
            });
        }
        touch->Initialize(*s.uiManager);
    }

    engine::vec2 CentreOf(const engine::Component& c) const {
        return c.GetComponent<engine::RectTransform>()->ScreenRect(scene.ScreenSize()).Center();
    }
    void Tap(engine::vec2 at) {
        platform.Tap(at);
        platform.Step();
    }
    void TapOn(const engine::Component& c) { Tap(CentreOf(c)); }
    /// A point of the touch surface that no menu element covers.
    engine::vec2 OpenSpot() const { return {360, 760}; }

    static bool Active(const engine::Component* c) {
        return c && c->GetGameObject().ActiveInHierarchy();
    }
};
