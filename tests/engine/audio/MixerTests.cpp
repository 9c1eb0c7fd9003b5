// The mixer and its limiter: however many sounds play at once, no sample leaves [-1, 1]; quiet
// sounds pass untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "engine/audio/Limiter.h"
#include "engine/audio/Mixer.h"

using namespace engine;

namespace {
// A flat signal makes sums easy to predict: ten voices at 0.5 add up to 5.
AudioClipPtr Constant(float value, std::size_t n, int rate = 44100) {
    return std::make_shared<AudioClip>("c", std::vector<float>(n, value), rate);
}
// A full-scale square wave: the loudest clip there can be.
AudioClipPtr Square(float frequency, float seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * 44100));
    // The fraction of a cycle at sample i picks the half. At 110 Hz a cycle is about 401 samples,
    // of which roughly the first 200 are 1 and the rest -1.
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = std::fmod(static_cast<float>(i) * frequency / 44100.0f, 1.0f) < 0.5f ? 1.0f : -1.0f;
    return std::make_shared<AudioClip>("square", std::move(s), 44100);
}
// The end is cut to the vector's size, so the default range reaches the last sample; an empty
// range gives 0.
float Peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float peak = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::fabs(s[i]));
    return peak;
}
}  // namespace

TEST(Mixer, EveryVoiceAtFullScaleStaysWithinOne) {
    Mixer mixer;
    // Asks for eight more voices than the mixer's maximum. Each square starts at 1, so the voices
    // pile up from the first sample and the limiter has no quiet lead-in.
    for (std::size_t i = 0; i < Mixer::MaxVoices + 8; ++i)
        mixer.PlayOneShot(Square(220.0f + 17.0f * static_cast<float>(i), 0.5f), 1.0f);
    mixer.SetMusic(Square(110, 0.25f), 1.0f);
    std::vector<float> out(44100);
    // In uneven blocks, as a device asks for them.
    for (std::size_t at = 0; at < out.size();) {
        // Block sizes run from 333 to 1032, starting with 333, 666 and 632; the last is cut to
        // what is left. State must carry over from block to block.
        const int n = static_cast<int>(std::min<std::size_t>(out.size() - at, 333 + at % 700));
        mixer.Mix(out.data() + at, n);
        at += static_cast<std::size_t>(n);
    }
    EXPECT_LE(Peak(out), 1.0f);
    EXPECT_GT(Peak(out), 0.9f);  // limited, not silenced
}

TEST(Mixer, TheGainComesBackAfterALoudBurst) {
    Mixer mixer;
    // Ten loud voices, then a quiet one a second later: back at its own level.
    for (int i = 0; i < 10; ++i) mixer.PlayOneShot(Constant(0.5f, 4410), 1.0f);
    // The voices last 4410 samples, a tenth of a second, and the remaining 0.9 s of silence is the
    // time the gain has to recover.
    std::vector<float> loud(44100);
    mixer.Mix(loud.data(), static_cast<int>(loud.size()));
    EXPECT_LE(Peak(loud), 1.0f);
    EXPECT_GT(Peak(loud, 0, 4410), 0.9f);
    mixer.PlayOneShot(Constant(0.25f, 1000), 1.0f);
    std::vector<float> out(200);
    mixer.Mix(out.data(), 200);
    // A gain still held down for a sum of 5 would give about 0.05 here.
    EXPECT_NEAR(out[100], 0.25f, 0.005f);
}

TEST(Mixer, MutedMakesSilenceAndDropsOneShots) {
    Mixer mixer;
    mixer.SetMusic(Constant(0.3f, 50), 1.0f);
    mixer.SetMuted(true);
    mixer.PlayOneShot(Constant(0.2f, 100), 1.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
    // Filled with ones, so silence shows that Mix overwrites the buffer and does not just leave it
    // alone.
    std::vector<float> out(100, 1.0f);
    mixer.Mix(out.data(), 100);
    EXPECT_EQ(Peak(out), 0.0f);
    mixer.SetMuted(false);
    mixer.Mix(out.data(), 100);  // the music loops on: 50 samples, twice
    EXPECT_FLOAT_EQ(out[0], 0.3f);
    EXPECT_FLOAT_EQ(out[75], 0.3f);
    // A null clip stops the music.
    mixer.SetMusic(nullptr, 0);
    mixer.Mix(out.data(), 100);
    EXPECT_EQ(Peak(out), 0.0f);
}

TEST(Limiter, BoundsAnyInputAndRejectsABadCeiling) {
    Limiter limiter(44100, 0.98f);
    // Ordinary samples follow the NaN and the infinity on purpose: a gain spoiled by either would
    // show up in 0.97 and 2.0.
    std::vector<float> s = {0.5f, 3.0f, -40.0f, 1e30f, -1e30f, NAN, INFINITY, 0.97f, 2.0f};
    limiter.Process(s);
    for (float v : s) {
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_LE(std::fabs(v), 0.98f);
    }
    // A sample under the ceiling passes unchanged even though a loud one comes right after it.
    EXPECT_FLOAT_EQ(s[0], 0.5f);
    EXPECT_THROW(Limiter(44100, 0.0f), std::invalid_argument);
    EXPECT_THROW(Limiter(44100, 1.5f), std::invalid_argument);
    EXPECT_THROW(Limiter(0, 0.9f), std::invalid_argument);
}

TEST(AudioClip, ALazyClipIsRenderedOnceHoweverManyAskAtOnce) {
    // Declared before the clip, whose render function refers to it, so it outlives that function.
    std::atomic<int> renders{0};
    auto clip =
        std::make_shared<const AudioClip>("lazy", 64, 44100, [&renders](std::span<float> out, int) {
            ++renders;
            std::fill(out.begin(), out.end(), 0.5f);
            out[0] = 3.0f;  // out of range
            out[1] = NAN;
        });
    EXPECT_FALSE(clip->IsRendered());
    EXPECT_EQ(renders, 0);
    std::vector<std::thread> askers;
    // Eight threads ask for the samples of an unrendered clip, so they can race for the first
    // rendering.
    for (int i = 0; i < 8; ++i) askers.emplace_back([&clip] { clip->Samples(); });
    for (std::thread& t : askers) t.join();
    Mixer mixer;
    mixer.PlayOneShot(clip, 1.0f);
    mixer.SetMusic(clip, 1.0f);
    std::vector<float> out(32);
    mixer.Mix(out.data(), 32);
    // Still one after the clip has also served as a voice and as music.
    EXPECT_EQ(renders, 1);
    EXPECT_TRUE(clip->IsRendered());
    // Rendered samples are brought into range before anyone sees them: 3.0 becomes 1, NaN becomes
    // 0, and 0.5 stays.
    EXPECT_EQ(clip->Samples()[0], 1.0f);
    EXPECT_EQ(clip->Samples()[1], 0.0f);
    EXPECT_EQ(clip->Samples()[2], 0.5f);
}
