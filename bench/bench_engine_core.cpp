// Cost of one frame of the engine core: components with Update, running tweens, running routines.
#include <benchmark/benchmark.h>

#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

// Times Scene::Frame at a fixed step of 1/60 s under three kinds of load, first apart and then
// together. Each benchmark builds its scene before the state loop, so setup stays out of the
// measured time. Spinner supplies an Update that writes a transform, while Host is an empty
// component on which the Ticker routines are started.
struct Spinner : Component {
    float angle = 0;
    void Update() override {
        angle += GetScene().GetTime().DeltaTime();
        GetTransform().SetLocalPosition({angle, 0, 0});
    }
};

struct Host : Component {};

// Holds a reference to the caller's counter across suspensions, so the counter must outlive the
// last resume. The loop has no exit, which keeps the load the same in each frame.
Routine Ticker(int& counter) {
    for (;;) {
        ++counter;
        co_await NextFrame();
    }
}

void BM_FrameWithUpdates(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < state.range(0); ++i) scene.CreateObject("o").AddComponent<Spinner>();
    for (auto _ : state) scene.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FrameWithTweens(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < state.range(0); ++i) {
        Transform& t = scene.CreateObject("o").GetTransform();
        // Without looping, a one-second tween would end after about 60 frames, and later
        // iterations would time an idle scene.
        tween::LocalMove(t, {0, 0, 10}, 1.0f).SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) scene.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FrameWithRoutines(benchmark::State& state) {
    Scene scene;
    int counter = 0;
    for (int i = 0; i < state.range(0); ++i) {
        Host& h = scene.CreateObject("o").AddComponent<Host>();
        h.StartRoutine(Ticker(counter));
    }
    for (auto _ : state) scene.Frame(1.0f / 60.0f);
    // Makes the counter's final value count as used, so the increments can't be discarded as dead
    // work.
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FrameWithAllThree(benchmark::State& state) {
    Scene scene;
    int counter = 0;
    for (int i = 0; i < 1000; ++i) {
        GameObject& o = scene.CreateObject("o");
        o.AddComponent<Spinner>();
        // The tween gets an object of its own because Spinner also writes the local position, so
        // this scene holds 2,000 objects.
        Transform& t = scene.CreateObject("t").GetTransform();
        tween::LocalMove(t, {0, 0, 10}, 1.0f).SetLoops(-1, LoopType::Yoyo);
        o.AddComponent<Host>().StartRoutine(Ticker(counter));
    }
    for (auto _ : state) scene.Frame(1.0f / 60.0f);
    benchmark::DoNotOptimize(counter);
}

}  // namespace

BENCHMARK(BM_FrameWithUpdates)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);
// Takes no Arg because the body fixes its count at 1,000 and never reads range(0).
BENCHMARK(BM_FrameWithAllThree)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
