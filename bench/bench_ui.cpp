// Cost of the UI layer: a press routed through the game's screens, and a frame of the screens
// with world-space labels and 40 coins in flight.
#include <benchmark/benchmark.h>

#include "engine/core/Scene.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UISystem.h"
#include "screens/BuildScreens.h"

using namespace engine;

namespace {

void AddLabels(Scene& scene, int count) {
    for (int i = 0; i < count; ++i) {
        GameObject& o = scene.CreateObject("Stand");
        o.GetTransform().SetPosition({0, 0, static_cast<float>(i)});
        ui::CreateWorldLabel(scene, "Price", o.GetTransform(), {0, 2, 0}).SetText("12");
    }
}

void BM_PressOnTheScreens(benchmark::State& state) {
    Scene scene;
    BuildScreens(scene);
    AddLabels(scene, static_cast<int>(state.range(0)));
    auto& ui = *scene.GetSystem<UISystem>();
    for (auto _ : state) {
        ui.OnPointer({PointerEvent::Type::Down, {360, 760}, {0, 0}, 0});
        ui.OnPointer({PointerEvent::Type::Up, {360, 760}, {0, 0}, 0});
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PressOnTheScreens)->Arg(0)->Arg(100);

void BM_FrameWithCoinsInFlight(benchmark::State& state) {
    Scene scene;
    Screens s = BuildScreens(scene);
    AddLabels(scene, 100);
    for (auto _ : state) {
        if (s.moneyEffect->Waiting() == 0) s.moneyEffect->Play(40);
        scene.Frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_FrameWithCoinsInFlight);

}  // namespace

BENCHMARK_MAIN();
