/*
 * Holds every named game sound to the same bounds on length, loudness and quiet edges, then checks
 * that building a sound twice gives equal samples.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/SynthClips.h"

using namespace engine;

TEST(SynthClips, EveryGameSoundIsAudibleShortAndClean) {
    for (const std::string& name : synth::ClipNames()) {
        SCOPED_TRACE(name);
        AudioClipPtr clip = synth::ByName(name);
        // Stops the test here on a null clip, since the lines below dereference it.
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Name(), name);
        EXPECT_GT(clip->Length(), 0.05f);
        EXPECT_LT(clip->Length(), 2.0f);
        float peak = 0;
        double energy = 0;
        for (float s : clip->Samples()) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::abs(s));
            energy += static_cast<double>(s) * s;
        }
        EXPECT_GT(peak, 0.1f);  // loud enough to hear
        EXPECT_LE(peak, 1.0f);  // never clipped
        // The mean square keeps a lone spike from passing as a sound; 1e-4 matches an RMS level of
        // 0.01.
        EXPECT_GT(energy / static_cast<double>(clip->SampleCount()), 1e-4);
        // Starts and ends at silence: no click.
        EXPECT_LT(std::abs(clip->Samples().front()), 0.01f);
        EXPECT_LT(std::abs(clip->Samples().back()), 0.01f);
    }
    EXPECT_FALSE(synth::ByName("boing"));
}

TEST(SynthClips, SameNameSameSamples) {
    auto a = synth::Sold(), b = synth::Sold();
    EXPECT_EQ(a->Samples(), b->Samples());
    // Guards against the equality above holding merely because all sounds are alike.
    EXPECT_NE(synth::Coin()->Samples(), synth::Collect()->Samples());
}
