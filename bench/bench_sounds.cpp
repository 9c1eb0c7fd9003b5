// Cost of making the game's sounds: every effect clip once, and the music loop. A window run
// pays it once per launch (each clip when it first plays); a headless run never.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/GameSounds.h"
#include "engine/audio/Mixer.h"

namespace {

void BM_AllEffectClips(benchmark::State& state) {
    for (auto _ : state) {
        content::GameSounds sounds;
        for (const auto& clip : sounds.All())
            if (clip != sounds.music) benchmark::DoNotOptimize(clip->Samples().data());
    }
}
BENCHMARK(BM_AllEffectClips)->Unit(benchmark::kMillisecond);

// The eight effects the game had before boosters, hits, taps and floors got theirs.
void BM_EightFirstEffectClips(benchmark::State& state) {
    for (auto _ : state) {
        content::GameSounds sounds;
        for (const auto& clip : {sounds.collect, sounds.coin, sounds.sold, sounds.lost, sounds.jump,
                                 sounds.falling, sounds.fallen, sounds.win})
            benchmark::DoNotOptimize(clip->Samples().data());
    }
}
BENCHMARK(BM_EightFirstEffectClips)->Unit(benchmark::kMillisecond);

void BM_MusicLoop(benchmark::State& state) {
    for (auto _ : state) {
        content::GameSounds sounds;
        benchmark::DoNotOptimize(sounds.music->Samples().data());
    }
}
BENCHMARK(BM_MusicLoop)->Unit(benchmark::kMillisecond);

void BM_SoundSetWithoutPlaying(benchmark::State& state) {
    for (auto _ : state) {
        content::GameSounds sounds;
        benchmark::DoNotOptimize(sounds.coin.get());
    }
}
BENCHMARK(BM_SoundSetWithoutPlaying)->Unit(benchmark::kMicrosecond);

// N coin clips started together over the music, as a burst of coins or a loading shop plays
// them: the cost of mixing them and the loudest sample out ("peak", never above 1).
void BM_MixerPeakCoins(benchmark::State& state) {
    content::GameSounds sounds;
    const auto n = static_cast<std::size_t>(state.range(0));
    float peak = 0;
    std::vector<float> out(sounds.coin->SampleCount());
    for (auto _ : state) {
        engine::Mixer mixer;
        mixer.SetMusic(sounds.music, 0.35f);
        for (std::size_t i = 0; i < n; ++i) mixer.PlayOneShot(sounds.coin, 1.0f);
        mixer.Mix(out.data(), static_cast<int>(out.size()));
        for (float v : out) peak = std::max(peak, std::fabs(v));
    }
    state.counters["peak"] = peak;
}
BENCHMARK(BM_MixerPeakCoins)->Arg(1)->Arg(5)->Arg(10)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
