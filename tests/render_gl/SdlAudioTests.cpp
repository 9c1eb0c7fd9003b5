// The sound device's mixer, without a device.
#include <gtest/gtest.h>

#include "engine/platform/sdl/SdlAudio.h"

using namespace engine;

namespace {
AudioClipPtr Constant(float value, std::size_t n, int rate = 44100) {
    return std::make_shared<AudioClip>("c", std::vector<float>(n, value), rate);
}
}  // namespace

TEST(SdlAudio, OverlappingOneShotsAddUpAndEndOnTheirOwn) {
    SdlAudio mixer;
    mixer.PlayOneShot(Constant(0.2f, 100), 1.0f);
    mixer.PlayOneShot(Constant(0.2f, 300), 0.5f);
    std::vector<float> out(200);
    mixer.Mix(out.data(), 200);
    // Both sound at first (0.2 + 0.1, under the limiter's threshold), then only the longer one.
    EXPECT_FLOAT_EQ(out[10], 0.3f);
    EXPECT_FLOAT_EQ(out[150], 0.1f);
    EXPECT_EQ(mixer.ActiveVoices(), 1u);
    mixer.Mix(out.data(), 200);
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
    mixer.Mix(out.data(), 200);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(SdlAudio, ResamplesAndCapsTheVoices) {
    SdlAudio mixer;  // not opened: mixes at 44100
    mixer.PlayOneShot(Constant(0.5f, 100, 22050), 1.0f);
    std::vector<float> out(400);
    mixer.Mix(out.data(), 190);
    EXPECT_EQ(mixer.ActiveVoices(), 1u);  // 100 samples at half the rate last ~200 frames
    mixer.Mix(out.data(), 20);
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
    for (std::size_t i = 0; i < SdlAudio::MaxVoices + 5; ++i)
        mixer.PlayOneShot(Constant(0.01f, 1000), 1.0f);
    EXPECT_EQ(mixer.ActiveVoices(), SdlAudio::MaxVoices);
    mixer.PlayOneShot(nullptr, 1.0f);
    mixer.PlayOneShot(Constant(0.1f, 0), 1.0f);
    EXPECT_EQ(mixer.ActiveVoices(), SdlAudio::MaxVoices);
}
