/*
 * Builds the game's sound effects and its music loop from synthesiser calls instead of sound
 * files. The constructor gives each clip a name, a length and a render function, and that function
 * runs later, when the clip is first used. So a render function may only hold values it owns,
 * never references to the constructor's locals. All() gathers the clips in a fixed order, and
 * ByName() searches that list.
 */
#include "content/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/audio/Synth.h"

namespace content {

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
namespace synth = engine::synth;

constexpr int Rate = 44100;

/// A clip of `seconds` that `render` fills on first use; 3 ms fades so no clip clicks.
template <class F>
AudioClipPtr Clip(std::string name, float seconds, F render) {
    // The length in samples, with any fraction cut off: 0.45 s at 44100 gives about 19845. The
    // clip gets the same Rate, so length and pitch agree.
    const auto n = static_cast<std::size_t>(seconds * Rate);
    return std::make_shared<AudioClip>(std::move(name), n, Rate,
                                       [render](std::span<float> out, int rate) {
                                           // The fades must come after the render, because they
                                           // shape the finished samples at both ends.
                                           render(out, rate);
                                           synth::FadeEdges(out, rate, 0.003f);
                                       });
}

// Equal temperament around MIDI note 69 = 440 Hz. Twelve steps double the frequency, so 81 gives
// 880 Hz and 57 gives 220 Hz.
float Note(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// The music: four bars of C, G, Am, F at 112 beats a minute: a soft bass on the first and
// third beat, a bell arpeggio in eighths and a light hat on the off-beats.
constexpr float Beat = 60.0f / 112.0f;
constexpr int Bars = 4;
// Four beats a bar: 60 / 112 * 4 * 4 is about 8.57 s.
constexpr float LoopSeconds = Beat * 4 * Bars;

void RenderMusic(std::span<float> out, int rate) {
    // Notes ring past the loop's end: render with a tail and fold it onto the start, so the loop
    // joins without a seam.
    std::vector<float> buffer(out.size() + static_cast<std::size_t>(rate));
    // MIDI notes of C, G, Am and F. G and F are inverted so that the notes move little from bar to
    // bar: 72 76 79 goes to 71 74 79.
    const int chords[Bars][3] = {{72, 76, 79}, {71, 74, 79}, {69, 72, 76}, {69, 72, 77}};
    const int roots[Bars] = {48, 43, 45, 41};
    const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int bar = 0; bar < Bars; ++bar) {
        const float t0 = static_cast<float>(bar) * 4 * Beat;
        for (int b : {0, 2}) {
            const float t = t0 + static_cast<float>(b) * Beat;
            synth::AddPartial(buffer, rate, t, Note(roots[bar]), 0.20f, 3.5f, 0.01f);
            synth::AddPartial(buffer, rate, t, Note(roots[bar]) * 2, 0.06f, 5.0f, 0.01f);
        }
        // The seventh eighth (e = 6) plays the chord's top note an octave higher, so bar 0 gives
        // 79 + 12 = 91. Even eighths are louder than odd ones, and only the odd ones get a hat.
        for (int e = 0; e < 8; ++e) {
            const float t = t0 + static_cast<float>(e) * Beat * 0.5f;
            const int midi = chords[bar][pattern[e]] + (e == 6 ? 12 : 0);
            synth::AddBell(buffer, rate, t, Note(midi), e % 2 == 0 ? 0.085f : 0.06f, 7.0f);
            if (e % 2 == 1)
                synth::AddNoise(buffer, rate, t, 0.05f, 0.035f, 70.0f, 1.0f,
                                0x9e3779b9u + static_cast<unsigned>(bar * 8 + e));
        }
    }
    // Wraps the extra second onto the start. The last eighth begins only about 0.27 s before the
    // loop ends, so without this its ring would be cut. The sum adds to what `out` already holds.
    for (std::size_t i = 0; i < buffer.size(); ++i) out[i % out.size()] += buffer[i];
}

}  // namespace

GameSounds::GameSounds() {
    collect = Clip("collect", 0.11f, [](std::span<float> o, int r) {
        synth::AddGlide(o, r, 0, 0.11f, {520, 1180, 0.07f, 1.0f}, 0.45f, 28);
    });
    coin = Clip("coin", 0.45f, [](std::span<float> o, int r) {
        synth::AddBell(o, r, 0, 988, 0.32f, 30);
        synth::AddBell(o, r, 0.07f, 1319, 0.32f, 7);
    });
    sold = Clip("sold", 0.7f, [](std::span<float> o, int r) {
        for (int k = 0; k < 4; ++k)
            synth::AddNoise(o, r, static_cast<float>(k) * 0.025f, 0.02f, 0.25f, 160, 1.0f,
                            0x12345678u + static_cast<unsigned>(k));
        // C, E and G two octaves above middle C, each starting 0.06 s after the one before and
        // overlapping it.
        synth::AddBell(o, r, 0.10f, 1047, 0.22f, 6);
        synth::AddBell(o, r, 0.16f, 1319, 0.22f, 6);
        synth::AddBell(o, r, 0.22f, 1568, 0.22f, 5);
    });
    lost = Clip("lost", 0.28f, [](std::span<float> o, int r) {
        synth::AddGlide(o, r, 0, 0.28f, {420, 140, 0.22f}, 0.5f, 11);
        synth::AddNoise(o, r, 0, 0.28f, 0.2f, 60);
    });
    jump = Clip("jump", 0.24f, [](std::span<float> o, int r) {
        synth::AddGlide(o, r, 0, 0.24f, {260, 820, 0.2f, 0.3f}, 0.38f, 6, 0.02f);
    });
    falling = Clip("falling", 1.4f, [](std::span<float> o, int r) {
        synth::AddGlide(o, r, 0, 1.4f, {1400, 260, 1.3f, 0, 0.02f}, 0.28f, 0.8f, 0.08f);
    });
    fallen = Clip("fallen", 0.45f, [](std::span<float> o, int r) {
        synth::AddGlide(o, r, 0, 0.45f, {110, 45, 0.3f}, 0.7f, 9);
        // Low-passed noise for the dust of the impact.
        synth::AddNoise(o, r, 0, 0.45f, 0.6f, 14, 0.08f);
    });
    win = Clip("win", 1.3f, [](std::span<float> o, int r) {
        const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        // C, E, G, C, one every 0.13 s. The last starts at 3 * 0.13 = 0.39 s, the time the chord
        // notes below use too, so a new step must change them as well.
        for (int k = 0; k < 4; ++k)
            synth::AddBell(o, r, static_cast<float>(k) * 0.13f, notes[k], 0.2f, k == 3 ? 2.5f : 9);
        // The last note rings as a chord.
        synth::AddBell(o, r, 0.39f, 659.25f * 2, 0.12f, 3);
        synth::AddBell(o, r, 0.39f, 783.99f * 2, 0.10f, 3.5f);
    });
    boost = Clip("boost", 0.42f, [](std::span<float> o, int r) {
        synth::AddNoise(o, r, 0, 0.42f, 0.3f, 6, 0.25f, 0x51f15eedu);
        synth::AddGlide(o, r, 0, 0.42f, {300, 950, 0.3f, 0.5f}, 0.22f, 5, 0.04f);
    });
    hit = Clip("hit", 0.3f, [](std::span<float> o, int r) {
        synth::AddNoise(o, r, 0, 0.3f, 0.45f, 30, 0.5f, 0x0badf00du);
        synth::AddPartial(o, r, 0, 180, 0.35f, 18);
        synth::AddPartial(o, r, 0, 410, 0.2f, 22);
        synth::AddPartial(o, r, 0, 1130, 0.1f, 30);
    });
    tap = Clip("tap", 0.08f, [](std::span<float> o, int r) {
        synth::AddPartial(o, r, 0, 1500, 0.35f, 60, 0.001f);
        synth::AddPartial(o, r, 0, 2250, 0.15f, 80, 0.001f);
    });
    // C major pentatonic from C5 up, one note a floor.
    const int scale[] = {72, 74, 76, 79, 81, 84, 86, 88};
    // Makes "floor_0" to "floor_7". The frequency is captured by value because the clip renders
    // after this loop has ended.
    for (int k = 0; k < 8; ++k) {
        const float f = Note(scale[k]);
        floors.push_back(Clip("floor_" + std::to_string(k), 0.14f, [f](std::span<float> o, int r) {
            synth::AddBell(o, r, 0, f, 0.22f, 22);
        }));
    }
    music = Clip("music", LoopSeconds, RenderMusic);
}

std::vector<AudioClipPtr> GameSounds::All() const {
    // A clip member left out of this list cannot be found by ByName() either.
    std::vector<AudioClipPtr> all = {collect, coin, sold,  lost, jump, falling,
                                     fallen,  win,  boost, hit,  tap};
    all.insert(all.end(), floors.begin(), floors.end());
    all.push_back(music);
    return all;
}

// Compares whole names exactly, so "floor_7" is found while "floor_8" and "Coin" give nullptr.
// Each call builds the list anew.
AudioClipPtr GameSounds::ByName(const std::string& name) const {
    for (const AudioClipPtr& clip : All())
        if (clip->Name() == name) return clip;
    return nullptr;
}

}  // namespace content
