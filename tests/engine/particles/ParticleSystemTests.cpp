/*
 * Runs a particle effect on one object in a headless scene and checks emission, motion, fading,
 * buffer limits and registration with the scene. Most tests advance the effect by hand with
 * Simulate, so elapsed time is exact; the others step the platform, which drives it through real
 * frames. The global allocation operators are replaced for the whole program, and the allocation
 * test compares two readings of their shared counter. The time scale is global too, so the fixture
 * restores it after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/ParticleSystem.h"

// Counts heap allocations of this test program, so the tests can show that a running effect
// allocates nothing.
namespace {
// Goes up on each allocation and is not lowered by a delete, so the difference between two
// readings counts allocations even if the memory has been freed. It is atomic because any thread
// of the program may allocate.
std::atomic<long> g_allocations{0};
}

// The replacements pair malloc with free; GCC cannot see that and warns at -O2.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// malloc(0) may return null, which would look like exhausted memory here, so a request for zero
// bytes asks for one instead.
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace engine;

namespace {

// The platform is built from the scene, so the scene must be declared first; it is then also
// destroyed last.
struct Particles : ::testing::Test {
    Scene scene{7};
    HeadlessPlatform platform{scene};
    GameObject& object = scene.CreateObject("confetti");

    ParticleSystem& Make(ParticleSystem::Settings s) {
        return object.AddComponent<ParticleSystem>(s);
    }

    static ParticleSystem::Settings Still() {
        // Pieces that start at rest, with no drag and no spread: their motion is plain gravity.
        ParticleSystem::Settings s;
        s.capacity = 16;
        s.burstCount = 4;
        s.speedMin = s.speedMax = 0;
        s.radius = 0;
        s.drag = 0;
        s.gravity = vec3(0, -10, 0);
        // Long enough that no piece expires in the tests that keep this value; the stream test,
        // for instance, simulates 1.75 s.
        s.lifetimeMin = s.lifetimeMax = 5;
        return s;
    }
    // The scale is static and would otherwise carry over into the next test, even when this one
    // fails halfway.
    void TearDown() override { Time::SetTimeScale(1); }
};

}  // namespace

TEST_F(Particles, NothingPlaysBeforePlay) {
    auto& ps = Make(ParticleSystem::Confetti());
    platform.Step(10);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_EQ(ps.LiveCount(), 0u);
}

TEST_F(Particles, PlayBurstsColouredPiecesFromTheObject) {
    object.GetTransform().SetPosition(vec3(3, 1, 40));
    auto s = ParticleSystem::Confetti();
    s.radius = 0.5f;
    auto& ps = Make(s);
    ps.Play();
    ASSERT_EQ(ps.LiveCount(), static_cast<std::size_t>(s.burstCount));
    int colours[6] = {};
    for (const Particle& p : ps.LiveParticles()) {
        const vec3 d = p.position - vec3(3, 1, 40);
        EXPECT_NEAR(d.y, 0, 1e-4f);
        // The start offset is measured in the horizontal plane, since the check above pins y to
        // the object's height.
        EXPECT_LE(std::sqrt(d.x * d.x + d.z * d.z), 0.5f + 1e-4f);
        EXPECT_GT(p.velocity.y, 0);  // the cone opens upward
        EXPECT_GE(p.size, s.sizeMin);
        EXPECT_LE(p.size, s.sizeMax);
        // Colours are matched exactly, which works because no Simulate has run since Play and so
        // no fade has touched the alpha.
        int found = -1;
        for (int i = 0; i < 6; ++i)
            if (p.color == s.colors[static_cast<std::size_t>(i)]) found = i;
        ASSERT_GE(found, 0) << "colour outside the palette";
        ++colours[found];
    }
    for (int c : colours) EXPECT_GT(c, 0) << "a palette colour never drawn in 90 pieces";
}

TEST_F(Particles, PiecesFallUnderGravityAndSpin) {
    auto& ps = Make(Still());
    ps.Play();
    const quat before = ps.LiveParticles()[0].rotation;
    // The step count matters: with this integration a single step of 1 s would end at y = -10, not
    // -5.1.
    for (int i = 0; i < 50; ++i) ps.Simulate(0.02f);  // one second
    for (const Particle& p : ps.LiveParticles()) {
        EXPECT_NEAR(p.velocity.y, -10.0f, 1e-3f);
        // Semi-implicit Euler: y = -g dt^2 (1 + 2 + ... + 50) = -5.1
        EXPECT_NEAR(p.position.y, -5.1f, 1e-3f);
        EXPECT_NEAR(p.position.x, 0, 1e-5f);
    }
    // The dot product of two equal unit quaternions is 1, so a distance from 1 shows that the
    // piece has turned.
    EXPECT_GT(std::abs(glm::dot(before, ps.LiveParticles()[0].rotation) - 1.0f), 1e-4f);
}

TEST_F(Particles, DragSlowsThePieces) {
    auto s = Still();
    s.gravity = vec3(0);
    s.speedMin = s.speedMax = 10;
    s.coneAngle = 0;
    s.drag = 1;
    auto& ps = Make(s);
    ps.Play();
    ps.Simulate(0.1f);
    // Drag takes off speed * drag * dt in one linear step: 10 * (1 - 1 * 0.1) = 9.0. Exponential
    // decay would give 9.05 and fail. The zero cone angle puts all the speed into y.
    EXPECT_NEAR(ps.LiveParticles()[0].velocity.y, 9.0f, 1e-4f);
}

TEST_F(Particles, EmissionFollowsTheObjectsRotation) {
    object.GetTransform().SetEulerAngles(vec3(180, 0, 0));
    auto s = Still();
    s.speedMin = s.speedMax = 5;
    s.coneAngle = 10;
    auto& ps = Make(s);
    ps.Play();
    // The half turn about x points the cone down. A piece 10 degrees off the axis still has 5 *
    // cos(10) = 4.92 of downward speed, and gravity adds nothing because no time has been
    // simulated.
    for (const Particle& p : ps.LiveParticles()) EXPECT_LT(p.velocity.y, -4.5f);
}

TEST_F(Particles, PiecesDieAfterTheirLifetimeAndFadeBefore) {
    auto s = Still();
    s.lifetimeMin = 1.0f;
    s.lifetimeMax = 2.0f;
    s.fadeOutFraction = 0.5f;
    auto& ps = Make(s);
    ps.Play();
    // The shortest life is 1 s and fades over its last half, so no fade can begin before 0.5 s.
    ps.Simulate(0.4f);
    for (const Particle& p : ps.LiveParticles()) EXPECT_FLOAT_EQ(p.color.a, 1.0f);
    ps.Simulate(0.55f);  // 0.95 s: past half of every life
    for (const Particle& p : ps.LiveParticles()) EXPECT_LT(p.color.a, 1.0f);
    // The total is now 2.05 s, beyond the longest life of 2 s.
    ps.Simulate(1.1f);
    EXPECT_EQ(ps.LiveCount(), 0u);
    EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(Particles, TheBufferCapsTheLivePieces) {
    auto s = Still();
    s.capacity = 10;
    s.burstCount = 25;
    auto& ps = Make(s);
    ps.Play();
    // The burst asks for 25 pieces with room for 10; the surplus is dropped and the buffer does
    // not grow, on a second Play either.
    EXPECT_EQ(ps.LiveCount(), 10u);
    ps.Play();
    EXPECT_EQ(ps.LiveCount(), 10u);
    EXPECT_EQ(ps.Capacity(), 10u);
}

TEST_F(Particles, StreamEmitsAtItsRateForItsDuration) {
    auto s = Still();
    s.capacity = 64;
    s.burstCount = 3;
    s.rateOverTime = 20;
    s.duration = 1;
    auto& ps = Make(s);
    ps.Play();
    // 16 steps make 0.5 s, so 20 * 0.5 = 10 streamed pieces join the burst of 3. A step of 1/32 is
    // exact in binary, so rounding cannot shift a piece across the boundary.
    for (int i = 0; i < 16; ++i) ps.Simulate(1.0f / 32);  // half the stream
    EXPECT_EQ(ps.LiveCount(), 13u);
    EXPECT_TRUE(ps.IsEmitting());
    // This runs to 1.75 s, but the stream ends at 1 s: 3 + 20 = 23.
    for (int i = 0; i < 40; ++i) ps.Simulate(1.0f / 32);
    EXPECT_EQ(ps.LiveCount(), 23u);
    EXPECT_FALSE(ps.IsEmitting());
}

TEST_F(Particles, StopEndsTheStreamAndClearsOnlyWhenAsked) {
    auto s = Still();
    s.rateOverTime = 20;
    s.duration = 5;
    auto& ps = Make(s);
    ps.Play();
    ps.Stop();
    // A stream still running would add 10 pieces in this half second. The 4 burst pieces live on
    // and keep IsPlaying true.
    ps.Simulate(0.5f);
    EXPECT_EQ(ps.LiveCount(), 4u);
    EXPECT_TRUE(ps.IsPlaying());
    ps.Stop(true);
    EXPECT_EQ(ps.LiveCount(), 0u);
    EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(Particles, RunsOnScaledFrameTime) {
    auto& ps = Make(Still());
    ps.Play();
    Time::SetTimeScale(0);
    platform.Step(30);
    EXPECT_FLOAT_EQ(ps.LiveParticles()[0].position.y, 0);
    Time::SetTimeScale(1);
    platform.Step(30);
    EXPECT_LT(ps.LiveParticles()[0].position.y, -1.0f);
}

TEST_F(Particles, SimulationAndReplayAllocateNothing) {
    auto s = ParticleSystem::Confetti();
    s.rateOverTime = 50;
    s.duration = 2;
    auto& ps = Make(s);
    // Read after Make, because adding the component and sizing its buffer do allocate.
    const long before = g_allocations.load();
    for (int round = 0; round < 3; ++round) {
        ps.Play();
        // Each round lasts 5 s, past the 2 s stream and the last piece's life, so the next Play
        // restarts a finished effect.
        for (int i = 0; i < 300; ++i) ps.Simulate(1.0f / 60.0f);
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_FALSE(ps.IsPlaying());
    // The counter does see allocations: sizing the buffer again is one.
    s.capacity = 500;
    ps.Configure(s);
    EXPECT_GT(g_allocations.load() - before, 0);
}

TEST_F(Particles, TheSceneListsEnabledEffectsForDrawing) {
    auto& ps = Make(Still());
    auto* all = scene.GetSystem<ParticleSystems>();
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->All().size(), 1u);
    ps.Play();
    EXPECT_EQ(all->LiveCount(), 4u);
    object.SetActive(false);
    EXPECT_TRUE(all->All().empty());
    EXPECT_EQ(ps.LiveCount(), 0u);  // a hidden effect drops its pieces
    object.SetActive(true);
    EXPECT_EQ(all->All().size(), 1u);
    // The list is checked after a further Step, and neither the object nor ps is used from here
    // on.
    scene.Destroy(object);
    platform.Step();
    EXPECT_TRUE(all->All().empty());
}

TEST_F(Particles, PlayOnAwakeStartsByItself) {
    auto s = Still();
    s.playOnAwake = true;
    auto& ps = Make(s);
    // No frame has run yet, so the burst must come from adding the component itself.
    EXPECT_EQ(ps.LiveCount(), 4u);
}

TEST_F(Particles, BadSettingsAreRejected) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. Each one spoils
        // a single field of otherwise valid settings.
        void (*change)(ParticleSystem::Settings&);
    };
    const Case cases[] = {
        {"zero capacity", [](ParticleSystem::Settings& s) { s.capacity = 0; }},
        {"negative burst", [](ParticleSystem::Settings& s) { s.burstCount = -1; }},
        {"negative rate", [](ParticleSystem::Settings& s) { s.rateOverTime = -1; }},
        {"zero lifetime", [](ParticleSystem::Settings& s) { s.lifetimeMin = 0; }},
        {"inverted lifetime", [](ParticleSystem::Settings& s) { s.lifetimeMax = 0.5f; }},
        {"inverted speed", [](ParticleSystem::Settings& s) { s.speedMin = 20; }},
        {"inverted size", [](ParticleSystem::Settings& s) { s.sizeMax = 0.01f; }},
        {"negative drag", [](ParticleSystem::Settings& s) { s.drag = -1; }},
    };
    for (const Case& c : cases) {
        auto s = ParticleSystem::Confetti();
        c.change(s);
        ParticleSystem ps;
        EXPECT_THROW(ps.Configure(s), std::out_of_range) << c.what;
        // A default-built system starts with Confetti's capacity, so finding it unchanged shows
        // that the rejected settings did not replace the old ones.
        EXPECT_EQ(ps.Capacity(), ParticleSystem::Confetti().capacity) << c.what << ": kept";
    }
}
