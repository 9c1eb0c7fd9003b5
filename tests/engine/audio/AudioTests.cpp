/*
 * Covers sound from raw samples up to play records: clips, the synth functions, audio sources and
 * the audio system. A source hands its one-shots to the scene's audio system, which records them,
 * tracks which are still sounding and passes them to an output if one is set. Here that output is
 * a recorder or absent, so no sound device is needed, and time moves through the headless
 * platform.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/IAudioOutput.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"

using namespace engine;

namespace {

// Keeps the one-shots that reach the output in call order, with the volume they arrive at.
struct RecordingOutput : IAudioOutput {
    struct Call {
        AudioClipPtr clip;
        float volume;
    };
    std::vector<Call> calls;
    void PlayOneShot(const AudioClipPtr& clip, float volume) override {
        calls.push_back({clip, volume});
    }
};

// The rate of 1000 samples a second keeps counts easy to follow: 0.1 s is 100 samples.
AudioClipPtr Clip(const char* name, float seconds) {
    return synth::Tone(name, 440, seconds, 0.5f, 1000);
}

}  // namespace

TEST(AudioClip, RejectsANonPositiveSampleRate) {
    EXPECT_THROW(AudioClip("x", {0.0f}, 0), std::invalid_argument);
    EXPECT_THROW(AudioClip("x", {0.0f}, -44100), std::invalid_argument);
    // Length is samples divided by rate, 22050 / 44100 = 0.5, which is why a rate of zero or less
    // is refused.
    AudioClip ok("ok", std::vector<float>(22050, 0.0f), 44100);
    EXPECT_FLOAT_EQ(ok.Length(), 0.5f);
}

TEST(AudioClip, SynthesisedClipsHaveTheirLengthAndStayInRange) {
    for (const AudioClipPtr& c :
         {synth::Tone("tone", 880, 0.25f, 0.8f), synth::Sweep("sweep", 300, 1200, 0.1f, 1.0f),
          synth::Noise("noise", 0.2f, 1.0f, 7)}) {
        SCOPED_TRACE(c->Name());
        EXPECT_EQ(c->SampleRate(), synth::DefaultSampleRate);
        float peak = 0;
        for (float s : c->Samples()) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.05f);
        EXPECT_LE(peak, 1.0f);
    }
    EXPECT_EQ(synth::Tone("t", 440, 0.25f)->SampleCount(), 11025u);
    // The last argument fixes the noise: the same number gives the same samples whatever the clip
    // is called.
    EXPECT_EQ(synth::Noise("a", 0.1f, 1, 3)->Samples(), synth::Noise("b", 0.1f, 1, 3)->Samples());
    auto joined = synth::Concat("both", {Clip("a", 0.1f), Clip("b", 0.3f)});
    // 100 and 300 samples. Joining works only at one rate, so the next check mixes 1000 with the
    // default rate and must throw.
    EXPECT_EQ(joined->SampleCount(), 400u);
    EXPECT_THROW(synth::Concat("mixed", {Clip("a", 0.1f), synth::Tone("b", 440, 0.1f)}),
                 std::invalid_argument);
}

TEST(AudioSource, OneShotsOverlapAndReachTheOutput) {
    Scene scene;
    HeadlessPlatform platform(scene);
    RecordingOutput out;
    scene.GetOrAddSystem<AudioSystem>().SetOutput(&out);
    auto& source = scene.CreateObject("voice").AddComponent<AudioSource>();
    auto pling = Clip("pling", 0.5f);

    platform.Step();
    source.PlayOneShot(pling);
    platform.Step(3);  // 50 ms later, well inside the first one
    source.PlayOneShot(pling, 0.5f);

    const AudioSystem& audio = *scene.GetSystem<AudioSystem>();
    ASSERT_EQ(out.calls.size(), 2u);
    EXPECT_EQ(out.calls[0].clip, pling);
    EXPECT_FLOAT_EQ(out.calls[0].volume, 1.0f);
    EXPECT_FLOAT_EQ(out.calls[1].volume, 0.5f);
    EXPECT_EQ(audio.CountPlayed("pling"), 2u);
    EXPECT_EQ(audio.Played()[0].sourceName, "voice");
    EXPECT_EQ(audio.PlayingCount(), 2u);  // the second did not cut the first off

    platform.Step(28);  // 0.52 s after the first: it has ended, the second not yet
    EXPECT_EQ(audio.PlayingCount(), 1u);
    platform.RunSeconds(0.1f);
    EXPECT_EQ(audio.PlayingCount(), 0u);
}

TEST(AudioSource, PlaysInRealTimeWhateverTheTimeScale) {
    Scene scene;
    HeadlessPlatform platform(scene);
    auto& source = scene.CreateObject("voice").AddComponent<AudioSource>();
    Time::SetTimeScale(0.25f);
    // If the source followed scaled time, 1.05 s would count as about 0.26 s and this one-second
    // clip would still be playing.
    source.PlayOneShot(Clip("long", 1.0f));
    platform.RunSeconds(1.05f);
    EXPECT_EQ(scene.GetSystem<AudioSystem>()->PlayingCount(), 0u);
    // The time scale is shared by the whole process; left at 0.25 it would slow down later tests.
    Time::SetTimeScale(1);
}

TEST(AudioSource, SilentSourcesAndEmptyClips) {
    Scene scene;
    auto& go = scene.CreateObject("voice");
    auto& source = go.AddComponent<AudioSource>();
    auto clip = Clip("c", 0.1f);
    AudioSystem& audio = scene.GetOrAddSystem<AudioSystem>();

    source.PlayOneShot(nullptr);
    EXPECT_EQ(audio.TotalPlayed(), 0u);

    // An inactive object and a disabled component each drop the shot before it is recorded.
    go.SetActive(false);
    source.PlayOneShot(clip);
    go.SetActive(true);
    source.SetEnabled(false);
    source.PlayOneShot(clip);
    EXPECT_EQ(audio.TotalPlayed(), 0u);

    source.SetEnabled(true);
    // Muting differs from disabling: the shot is still played and recorded, at volume 0.
    source.SetMute(true);
    source.PlayOneShot(clip);
    source.SetMute(false);
    source.SetVolume(3);  // clamped to 1
    // The clamp comes before the shot's own volume: 1 x 0.4 gives 0.4, while clamping 3 x 0.4
    // afterwards would give 1.
    source.PlayOneShot(clip, 0.4f);
    ASSERT_EQ(audio.TotalPlayed(), 2u);
    EXPECT_FLOAT_EQ(audio.Played()[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(audio.Played()[1].volume, 0.4f);
}

TEST(AudioSystem, KeepsABoundedRecordButCountsEverything) {
    Scene scene;
    AudioSystem& audio = scene.GetOrAddSystem<AudioSystem>();
    auto clip = Clip("c", 0.01f);
    // Runs ten past the cap, so the record must stop growing while the total goes on.
    for (std::size_t i = 0; i < AudioSystem::MaxRecorded + 10; ++i) audio.PlayOneShot(clip, 1, "s");
    EXPECT_EQ(audio.Played().size(), AudioSystem::MaxRecorded);
    EXPECT_EQ(audio.TotalPlayed(), AudioSystem::MaxRecorded + 10);
}
