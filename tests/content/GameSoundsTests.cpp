// The game's own sounds: audible, clean, made once and only when something plays them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <set>

#include "../track/TrackSupport.h"
#include "content/GameSounds.h"
#include "content/PlayerTemplate.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "player/PlayerAudio.h"
#include "track/MultiplierBoardRoad.h"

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

TEST(GameSounds, ABurstOfCoinsOrAShopLoadingOrAFreeBuyerNeverClipsTheMix) {
    GameSounds sounds;
    for (const AudioClipPtr& clip : {sounds.coin, sounds.collect, sounds.sold, sounds.fallen,
                                     sounds.handed, sounds.givenAway}) {
        for (std::size_t count :
             {std::size_t{1}, std::size_t{5}, std::size_t{10}, engine::Mixer::MaxVoices}) {
            SCOPED_TRACE(clip->Name() + " x" + std::to_string(count));
            engine::Mixer mixer;
            mixer.SetMusic(sounds.music, 0.35f);
            for (std::size_t i = 0; i < count; ++i) mixer.PlayOneShot(clip, 1.0f);
            std::vector<float> out(clip->SampleCount() + 512);
            mixer.Mix(out.data(), static_cast<int>(out.size()));
            EXPECT_LE(Peak(out), 1.0f);
            EXPECT_GT(Peak(out), 0.1f);
        }
    }
}

// --- what a phone's speaker makes of the mix ---------------------------------------------------

namespace {

/// Power per frequency bin of `n` samples from `from` (a power of two), Hann-windowed; bin k is
/// k × rate / n Hz.
std::vector<double> Power(const std::vector<float>& s, std::size_t from, std::size_t n) {
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double w =
            0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n - 1));
        a[i] = from + i < s.size() ? w * s[from + i] : 0.0;
    }
    for (std::size_t i = 1, j = 0; i < n; ++i) {  // bit-reversed order
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    std::vector<double> power(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k) power[k] = std::norm(a[k]);
    return power;
}

/// The share of the clip's energy between `lo` and `hi` Hz, over the whole clip.
double EnergyShare(const engine::AudioClip& clip, double lo, double hi) {
    constexpr std::size_t N = 8192;
    double in = 0, all = 0;
    const double binHz = clip.SampleRate() / static_cast<double>(N);
    for (std::size_t from = 0; from < clip.SampleCount(); from += N) {
        const std::vector<double> p = Power(clip.Samples(), from, N);
        for (std::size_t k = 1; k < p.size(); ++k) {
            const double f = static_cast<double>(k) * binHz;
            all += p[k];
            if (f >= lo && f < hi) in += p[k];
        }
    }
    return in / all;
}

/// The strongest frequency of the clip's first 16384 samples (zero-padded), in Hz.
double Pitch(const engine::AudioClip& clip) {
    constexpr std::size_t N = 16384;
    const std::vector<double> p = Power(clip.Samples(), 0, N);
    const auto peak = std::max_element(p.begin() + 1, p.end()) - p.begin();
    return static_cast<double>(peak) * clip.SampleRate() / static_cast<double>(N);
}

/// Root-mean-square level, in dB of full scale, of `seconds` from the start (0: all of it).
double Dbfs(const engine::AudioClip& clip, float volume, float seconds = 0) {
    const auto& s = clip.Samples();
    std::size_t n = seconds > 0
                        ? static_cast<std::size_t>(seconds * static_cast<float>(clip.SampleRate()))
                        : s.size();
    n = std::min(n, s.size());
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += static_cast<double>(s[i]) * s[i];
    return 10 * std::log10(sum / static_cast<double>(n) * volume * volume);
}

}  // namespace

TEST(GameSounds, TheMusicHasItsBodyWhereAPhoneSpeakerPlays) {
    GameSounds sounds;
    const double above200 = EnergyShare(*sounds.music, 200, 22050);
    const double body = EnergyShare(*sounds.music, 300, 4000);
    RecordProperty("share_above_200Hz", std::to_string(above200));
    RecordProperty("share_300Hz_to_4kHz", std::to_string(body));
    EXPECT_GE(above200, 0.5) << "share of the music's energy above 200 Hz";
    EXPECT_GE(body, 0.4) << "share of the music's energy from 300 Hz to 4 kHz";
}

TEST(GameSounds, ALevelHearsMoreThanOneLoopOfMusic) {
    GameSounds sounds;
    // A level takes half a minute and more: the tune lasts that long before it repeats, and its
    // four parts are not one part four times.
    EXPECT_GE(sounds.music->Length(), 30.0f);
    const auto& s = sounds.music->Samples();
    const std::size_t quarter = s.size() / 4;
    for (std::size_t a = 0; a < 4; ++a)
        for (std::size_t b = a + 1; b < 4; ++b) {
            double diff = 0, level = 0;
            for (std::size_t i = 0; i < quarter; ++i) {
                const double x = s[a * quarter + i], y = s[b * quarter + i];
                diff += (x - y) * (x - y);
                level += x * x;
            }
            EXPECT_GT(diff / level, 0.2) << "parts " << a << " and " << b << " sound alike";
        }
}

TEST(GameSounds, AButtonTapAndTheStartTapSoundOverTheMusic) {
    GameSounds sounds;
    const double music = Dbfs(*sounds.music, GameSounds::MusicVolume);
    RecordProperty("music_dBFS", std::to_string(music));
    for (const AudioClipPtr& clip : {sounds.tap, sounds.start}) {
        // Played at full volume; the first 120 ms are what the ear takes as the tap.
        const double tap = Dbfs(*clip, 1.0f, 0.12f);
        RecordProperty(clip->Name() + "_dBFS_120ms", std::to_string(tap));
        EXPECT_GT(tap, music + 6) << clip->Name() << " at " << tap << " dBFS over music at "
                                  << music;
    }
}

TEST(GameSounds, TheTowerNotesClimbAsTheCharacterRisesAndNeverFallBack) {
    GameSounds sounds;
    engine::Scene scene(3);
    engine::HeadlessPlatform platform(scene);
    engine::GameObject& zone = scene.CreateObject("zone");
    auto& source = zone.AddComponent<engine::AudioSource>();
    auto& road =
        scene.CreateObject("tower", &zone.GetTransform()).AddComponent<MultiplierBoardRoad>();
    road.SetMultiplierBoard(tracktest::BoardTemplate());
    road.SetFloorSounds(&source, sounds.floors);
    engine::GameObject& character = scene.CreateObject("character");
    platform.SetFrameTime(engine::Time::FixedStep);
    platform.Step();
    road.SetTarget(&character.GetTransform());
    road.BeginFlight();
    // A flight higher than the highest board a cart's worth reaches: 150 floors.
    for (int step = 1; step <= 300; ++step) {
        character.GetTransform().SetPosition({0, static_cast<float>(step), 0});
        platform.Step();
    }
    const auto& played = scene.GetSystem<engine::AudioSystem>()->Played();
    ASSERT_GE(played.size(), 140u);
    double last = 0;
    for (std::size_t i = 0; i < played.size(); ++i) {
        const double pitch = Pitch(*played[i].clip);
        EXPECT_GE(pitch, last) << "floor " << i << " (" << played[i].clipName << ")";
        last = pitch;
    }
    const double lowest = Pitch(*played.front().clip);
    EXPECT_GT(last, 2 * lowest);  // more than an octave of climb
}

TEST(GameSounds, EachWayAGoodLeavesTheCartSoundsItsOwn) {
    GameSounds sounds;
    // Loaded, handed to a buyer, taken for nothing, knocked out: four different sounds.
    const std::vector<AudioClipPtr> ways = {sounds.collect, sounds.handed, sounds.givenAway,
                                            sounds.lost};
    for (std::size_t a = 0; a < ways.size(); ++a)
        for (std::size_t b = a + 1; b < ways.size(); ++b) {
            SCOPED_TRACE(ways[a]->Name() + " / " + ways[b]->Name());
            EXPECT_GT(std::fabs(Pitch(*ways[a]) - Pitch(*ways[b])), 20.0);
        }
    // A good loaded rises; one handed over or given away falls.
    auto rises = [](const engine::AudioClip& clip) {
        const auto& s = clip.Samples();
        std::vector<float> head(s.begin(), s.begin() + static_cast<long>(s.size() / 3));
        std::vector<float> tail(s.end() - static_cast<long>(s.size() / 3), s.end());
        engine::AudioClip a("head", head, clip.SampleRate()), b("tail", tail, clip.SampleRate());
        return Pitch(b) > Pitch(a);
    };
    EXPECT_TRUE(rises(*sounds.collect));
    EXPECT_FALSE(rises(*sounds.handed));
    EXPECT_FALSE(rises(*sounds.givenAway));
}
