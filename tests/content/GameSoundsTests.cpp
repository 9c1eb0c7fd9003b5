// The game's own sounds: audible, clean, made once and only when something plays them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "content/GameSounds.h"
#include "content/PlayerTemplate.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "player/PlayerAudio.h"

using content::GameSounds;
using engine::AudioClipPtr;

namespace {
// Gives the largest absolute sample, or 0 for an empty vector. A NaN sample is passed over,
// because std::max keeps the running peak when the comparison is false, so finiteness has to be
// checked apart from this.
float Peak(const std::vector<float>& s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    return peak;
}
}  // namespace

TEST(GameSounds, EveryEffectIsAudibleShortAndClean) {
    GameSounds sounds;
    std::set<std::string> names;
    for (const AudioClipPtr& clip : sounds.All()) {
        SCOPED_TRACE(clip->Name());
        EXPECT_TRUE(names.insert(clip->Name()).second) << "two clips of one name";
        EXPECT_EQ(sounds.ByName(clip->Name()), clip);
        // The music is longer than the effects may be, so it takes part only in the name checks
        // here and has a test of its own.
        if (clip == sounds.music) continue;
        EXPECT_GT(clip->Length(), 0.05f);
        EXPECT_LT(clip->Length(), 2.0f);
        double energy = 0;
        for (float s : clip->Samples()) {
            ASSERT_TRUE(std::isfinite(s));
            energy += static_cast<double>(s) * s;
        }
        EXPECT_GT(Peak(clip->Samples()), 0.1f);  // loud enough to hear
        EXPECT_LE(Peak(clip->Samples()), 1.0f);  // never clipped
        // This is the mean square, so 1e-4 means an RMS level of 0.01. It catches a clip that is
        // one spike in silence: a single sample of 1.0 among 20000 passes the peak check but gives
        // only 5e-5 here.
        EXPECT_GT(energy / static_cast<double>(clip->SampleCount()), 1e-4);
        // Starts and ends at silence: no click.
        EXPECT_LT(std::abs(clip->Samples().front()), 0.01f);
        EXPECT_LT(std::abs(clip->Samples().back()), 0.01f);
    }
    EXPECT_GE(sounds.floors.size(), 5u);
    // An unknown name gives a null pointer, not some default clip.
    EXPECT_FALSE(sounds.ByName("boing"));
}

TEST(GameSounds, TheMusicIsALongQuietLoop) {
    GameSounds sounds;
    const auto& s = sounds.music->Samples();
    EXPECT_GT(sounds.music->Length(), 4.0f);
    EXPECT_GT(Peak(s), 0.1f);
    EXPECT_LE(Peak(s), 0.8f);  // room left for the effects on top
    // Every second of it sounds: no dead stretch in the loop.
    const std::size_t second = static_cast<std::size_t>(sounds.music->SampleRate());
    // Only whole seconds are examined: a loop of 4.5 seconds gives four windows, and the last half
    // second is left out.
    for (std::size_t from = 0; from + second <= s.size(); from += second) {
        std::vector<float> part(s.begin() + static_cast<long>(from),
                                s.begin() + static_cast<long>(from + second));
        EXPECT_GT(Peak(part), 0.05f) << "second " << from / second;
    }
}

TEST(GameSounds, EachClipIsMadeOnceWhenFirstPlayedAndNotBefore) {
    GameSounds sounds;
    // This has to run before any call to Samples(), because the first such call is what renders a
    // clip.
    for (const AudioClipPtr& clip : sounds.All()) EXPECT_FALSE(clip->IsRendered()) << clip->Name();
    const float* first = sounds.coin->Samples().data();
    EXPECT_TRUE(sounds.coin->IsRendered());
    EXPECT_EQ(first, sounds.coin->Samples().data());  // the same samples, not made again
    // Rendering is per clip: asking for the coin's samples leaves the others of the set
    // unrendered.
    EXPECT_FALSE(sounds.sold->IsRendered());
    // The same recipe gives the same samples.
    GameSounds other;
    // Two separate sets hold separate buffers, so the contents are compared here, not the
    // addresses as above.
    EXPECT_EQ(other.coin->Samples(), sounds.coin->Samples());
    EXPECT_NE(sounds.coin->Samples(), sounds.collect->Samples());
}

TEST(GameSounds, EveryPlayerBuiltFromTheTemplateSharesOneSetAndAHeadlessSceneMakesNone) {
    engine::Scene scene(1);
    auto sounds = std::make_shared<const GameSounds>();
    // The template is given the shared set, so both players must play the very same clip object;
    // the checks below compare clip pointers.
    engine::Template player = content::MakePlayerTemplate(content::GameSettings{}, sounds);
    for (int i = 0; i < 2; ++i)
        scene.Instantiate(player).GetComponent<PlayerAudio>()->PlayCollectedItemClip();
    const auto& played = scene.GetOrAddSystem<engine::AudioSystem>().Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].clip, sounds->collect);
    EXPECT_EQ(played[1].clip, sounds->collect);
    // No sound output: the clip was recorded, never synthesised.
    EXPECT_FALSE(sounds->collect->IsRendered());
}

// Every copy starts at the same moment and at full volume, so their samples line up and add. Ten
// copies of a clip peaking at 0.5 would sum to 5.0 if the mixer did nothing to hold the level
// down.
TEST(GameSounds, ABurstOfCoinsOrAShopLoadingNeverClipsTheMix) {
    GameSounds sounds;
    for (const AudioClipPtr& clip : {sounds.coin, sounds.collect, sounds.sold, sounds.fallen}) {
        for (std::size_t count :
             {std::size_t{1}, std::size_t{5}, std::size_t{10}, engine::Mixer::MaxVoices}) {
            SCOPED_TRACE(clip->Name() + " x" + std::to_string(count));
            // A new mixer for each count keeps voices of the previous round out of this one.
            engine::Mixer mixer;
            mixer.SetMusic(sounds.music, 0.35f);
            for (std::size_t i = 0; i < count; ++i) mixer.PlayOneShot(clip, 1.0f);
            // The buffer is 512 samples longer than the clip, so the peak covers the clip's full
            // sample count and a little after it.
            std::vector<float> out(clip->SampleCount() + 512);
            mixer.Mix(out.data(), static_cast<int>(out.size()));
            EXPECT_LE(Peak(out), 1.0f);
            // Holding the level down must not go so far that the burst is lost.
            EXPECT_GT(Peak(out), 0.1f);
        }
    }
}
