#include "content/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>

#include "engine/audio/Synth.h"

namespace content {

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
namespace synth = engine::synth;

constexpr int Rate = 44100;
// Floors of the tower with a note of their own; higher ones ring the last.
constexpr int FloorNotes = 64;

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

// The music, at 112 beats a minute: sixteen bars in four parts of four, A (the theme), A' (the
// theme under a tune), B (a middle part) and B' (its turn back to the top). A plucked bass with
// its overtones, chords struck on the off-beats, a bell arpeggio in eighths, a tune from A' on,
// and a light hat and snap. Everything sits above 130 Hz, where a phone's speaker plays it.
constexpr float Beat = 60.0f / 112.0f;
constexpr int Bars = 16;
// Four beats a bar: 60 / 112 * 4 * 4 is about 8.57 s.
constexpr float LoopSeconds = Beat * 4 * Bars;

struct MusicBar {
    int chord[3];  // the chord in the octave above middle C
    int root;      // the bass note
    int tune[8];   // the tune's eighths (0: none)
};

constexpr int C[3] = {60, 64, 67}, G[3] = {59, 62, 67}, Am[3] = {57, 60, 64}, F[3] = {57, 60, 65},
              Dm[3] = {57, 62, 65}, Em[3] = {59, 64, 67};

MusicBar Bar(const int (&chord)[3], int root, std::initializer_list<int> tune) {
    MusicBar bar{{chord[0], chord[1], chord[2]}, root, {}};
    std::copy(tune.begin(), tune.end(), bar.tune);
    return bar;
}

std::vector<MusicBar> Score() {
    return {
        // A
        Bar(C, 48, {}),
        Bar(G, 55, {}),
        Bar(Am, 57, {}),
        Bar(F, 53, {}),
        // A'
        Bar(C, 48, {76, 0, 79, 0, 84, 83, 79, 0}),
        Bar(G, 55, {74, 0, 79, 0, 83, 81, 79, 0}),
        Bar(Am, 57, {76, 0, 72, 0, 76, 79, 81, 0}),
        Bar(F, 53, {77, 76, 74, 72, 74, 0, 0, 0}),
        // B
        Bar(Am, 57, {81, 0, 79, 76, 0, 76, 79, 81}),
        Bar(F, 53, {84, 0, 81, 77, 0, 77, 79, 81}),
        Bar(C, 48, {79, 0, 76, 72, 0, 76, 79, 84}),
        Bar(G, 55, {83, 0, 0, 81, 79, 0, 74, 0}),
        // B'
        Bar(Dm, 50, {77, 0, 74, 0, 81, 0, 77, 0}),
        Bar(Em, 52, {79, 0, 76, 0, 83, 0, 79, 0}),
        Bar(F, 53, {81, 79, 77, 76, 77, 0, 81, 0}),
        Bar(G, 55, {83, 81, 79, 77, 74, 0, 0, 0}),
    };
}

void RenderMusic(std::span<float> out, int rate) {
    // Notes ring past the loop's end: render with a tail and fold it onto the start, so the loop
    // joins without a seam.
    std::vector<float> buffer(out.size() + static_cast<std::size_t>(rate));
    const std::vector<MusicBar> score = Score();
    // The arpeggio's order of the chord's notes: one per part.
    const int patterns[4][8] = {{0, 1, 2, 1, 0, 1, 2, 1},
                                {0, 2, 1, 2, 0, 2, 1, 2},
                                {2, 1, 0, 1, 2, 1, 0, 1},
                                {0, 1, 2, 0, 1, 2, 0, 1}};
    for (int bar = 0; bar < Bars; ++bar) {
        const MusicBar& m = score[static_cast<std::size_t>(bar)];
        const int part = bar / 4;
        const float t0 = static_cast<float>(bar) * 4 * Beat;
        // The bass on the first and third beat (and a pickup in the B parts), with its overtones.
        const float bassBeats[3] = {0, 2, 3.5f};
        for (int k = 0; k < (part >= 2 ? 3 : 2); ++k) {
            const float t = t0 + bassBeats[k] * Beat;
            const float f = Note(m.root);
            synth::AddPartial(buffer, rate, t, f, 0.11f, 4.0f, 0.008f);
            synth::AddPartial(buffer, rate, t, f * 2, 0.07f, 5.0f, 0.008f);
            synth::AddPartial(buffer, rate, t, f * 3, 0.04f, 7.0f, 0.008f);
            synth::AddPartial(buffer, rate, t, f * 4, 0.02f, 9.0f, 0.008f);
        }
        // Chords struck on the off-beats: the body of the tune.
        for (int b = 0; b < 4; ++b) {
            const float t = t0 + (static_cast<float>(b) + 0.5f) * Beat;
            for (int note : m.chord) {
                synth::AddPartial(buffer, rate, t, Note(note), 0.04f, 7.0f, 0.004f);
                synth::AddPartial(buffer, rate, t, Note(note) * 2, 0.015f, 10.0f, 0.004f);
            }
        }
        for (int e = 0; e < 8; ++e) {
            const float t = t0 + static_cast<float>(e) * Beat * 0.5f;
            const int midi = m.chord[patterns[part][e]] + 12 + (e == 6 ? 12 : 0);
            // The arpeggio steps back when the tune plays.
            const float arp = part == 0 ? 1.0f : 0.6f;
            synth::AddBell(buffer, rate, t, Note(midi), arp * (e % 2 == 0 ? 0.07f : 0.05f), 7.0f);
            if (m.tune[e] > 0)
                synth::AddGlide(buffer, rate, t, Beat * 1.2f,
                                {Note(m.tune[e]), Note(m.tune[e]), 0.01f, 0.25f, 0.004f}, 0.06f,
                                3.0f, 0.01f);
            if (e % 2 == 1)
                synth::AddNoise(buffer, rate, t, 0.05f, 0.035f, 70.0f, 1.0f,
                                0x9e3779b9u + static_cast<unsigned>(bar * 8 + e));
        }
        // A snap on the second and fourth beat.
        for (int b : {1, 3})
            synth::AddNoise(buffer, rate, t0 + static_cast<float>(b) * Beat, 0.09f, 0.07f, 35.0f,
                            0.6f, 0x7f4a7c15u + static_cast<unsigned>(bar * 4 + b));
    }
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
    tap = Clip("tap", 0.13f, [](std::span<float> o, int r) {
        // A knock with body in the middle of a phone speaker's range, over the music.
        synth::AddPartial(o, r, 0, 880, 0.5f, 30, 0.001f);
        synth::AddPartial(o, r, 0, 1760, 0.22f, 45, 0.001f);
        synth::AddPartial(o, r, 0, 2640, 0.1f, 60, 0.001f);
        synth::AddNoise(o, r, 0, 0.01f, 0.25f, 300, 1.0f, 0x7a9c11e5u);
    });
    start = Clip("start", 0.5f, [](std::span<float> o, int r) {
        synth::AddBell(o, r, 0, Note(79), 0.32f, 9);
        synth::AddBell(o, r, 0.09f, Note(84), 0.36f, 6);
        synth::AddNoise(o, r, 0, 0.3f, 0.12f, 9, 0.35f, 0x60d0f00du);
    });
    handed = Clip("handed", 0.14f, [](std::span<float> o, int r) {
        synth::AddGlide(o, r, 0, 0.14f, {760, 470, 0.08f, 0.1f}, 0.4f, 24);
        synth::AddNoise(o, r, 0, 0.02f, 0.12f, 120, 0.4f, 0x4a4d5e11u);
    });
    givenAway = Clip("givenAway", 0.3f, [](std::span<float> o, int r) {
        synth::AddGlide(o, r, 0, 0.3f, {520, 290, 0.26f, 0.25f, 0.03f}, 0.34f, 5, 0.01f);
    });
    ramp = Clip("ramp", 0.6f, [](std::span<float> o, int r) {
        synth::AddGlide(o, r, 0, 0.6f, {190, 560, 0.3f, 0.15f, 0.035f}, 0.34f, 3.5f, 0.005f);
        synth::AddNoise(o, r, 0.03f, 0.55f, 0.18f, 4, 0.3f, 0x3a3bf00du);
    });
    // From G4 up, a quarter tone a floor: more than two and a half octaves over the tower's
    // highest flights, and the notes come faster the faster the character rises.
    for (int k = 0; k < FloorNotes; ++k) {
        const float f = Note(67) * std::pow(2.0f, static_cast<float>(k) / 24.0f);
        floors.push_back(Clip("floor_" + std::to_string(k), 0.14f, [f](std::span<float> o, int r) {
            synth::AddBell(o, r, 0, f, 0.22f, 22);
        }));
    }
    music = Clip("music", LoopSeconds, RenderMusic);
}

std::vector<AudioClipPtr> GameSounds::All() const {
    std::vector<AudioClipPtr> all = {collect, handed, givenAway, coin, sold, lost, jump, falling,
                                     fallen,  win,    boost,     hit,  ramp, tap,  start};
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
