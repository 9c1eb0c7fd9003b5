#pragma once
// Particle effect on a game object: a burst (and optional stream) of pieces that fly out, fall
// under gravity, spin and fade; simulated in world space in a buffer sized once, drawn by the
// renderer from the live particles.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/SceneSystem.h"

namespace engine {

/// One live piece, in world space.
struct Particle {
    vec3 position{0, 0, 0};
    vec3 velocity{0, 0, 0};
    quat rotation{1, 0, 0, 0};
    vec3 spinAxis{0, 1, 0};
    float spinSpeed = 0;  // degrees per second about spinAxis
    Color color{1, 1, 1, 1};
    Color startColor{1, 1, 1, 1};
    float size = 0.1f;  // edge length of the piece, world units
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Component {
public:
    /// Authored settings of one effect.
    struct Settings {
        /// Pieces alive at once, at most; the buffer holds this many.
        std::size_t capacity = 128;
        /// Pieces emitted at once by Play.
        int burstCount = 60;
        /// Pieces per second after the burst, for `duration` seconds (0: burst only).
        float rateOverTime = 0;
        float duration = 0;
        /// Lifetime of a piece, seconds, drawn per piece.
        float lifetimeMin = 2.0f;
        float lifetimeMax = 3.0f;
        /// Launch speed, world units per second, drawn per piece.
        float speedMin = 6.0f;
        float speedMax = 11.0f;
        /// Pieces leave along the object's up axis, spread in a cone of this half angle (degrees).
        float coneAngle = 30.0f;
        /// Pieces start on a disc of this radius around the object (in the plane of its up axis).
        float radius = 0.2f;
        /// World acceleration; confetti falls slower than stones, hence the weak default.
        vec3 gravity{0, -6.0f, 0};
        /// Linear air drag per second: velocity shrinks by drag × velocity × dt.
        float drag = 1.2f;
        float sizeMin = 0.12f;
        float sizeMax = 0.25f;
        /// Spin, degrees per second, drawn per piece about a random axis.
        float spinMin = 180.0f;
        float spinMax = 720.0f;
        /// Each piece takes one of these colours (white when empty).
        std::vector<Color> colors;
        /// Pieces fade out over this last fraction of their life (0: no fade).
        float fadeOutFraction = 0.25f;
        /// Play on its own when enabled.
        bool playOnAwake = false;
    };

    /// A confetti burst of bright pieces.
    static Settings Confetti();

    ParticleSystem();
    explicit ParticleSystem(Settings settings);
    ~ParticleSystem() override;

    const Settings& GetSettings() const { return _settings; }
    /// Replaces the settings; clears the live pieces and sizes the buffer again. Throws
    /// std::out_of_range for a zero capacity, negative counts or inverted ranges.
    void Configure(Settings settings);

    /// Emits the burst and starts the stream, if any. Playing again adds a fresh burst.
    void Play();
    /// Stops emitting; pieces in the air finish their flight unless `clear`.
    void Stop(bool clear = false);
    /// Removes every live piece.
    void Clear() { _count = 0; }
    bool IsEmitting() const { return _emitting; }
    /// Emitting, or pieces still alive.
    bool IsPlaying() const { return _emitting || _count > 0; }

    /// The live pieces, for drawing.
    std::span<const Particle> LiveParticles() const { return {_particles.data(), _count}; }
    std::size_t LiveCount() const { return _count; }
    std::size_t Capacity() const { return _particles.size(); }

    /// Advances the pieces by `dt` seconds. Called every frame with the scaled frame time.
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Emit(int count);

    Settings _settings;
    std::vector<Particle> _particles;  // sized to capacity once; the first _count are live
    std::size_t _count = 0;
    Random _random;
    bool _seeded = false;
    bool _emitting = false;
    float _emitTime = 0;  // seconds since Play
    float _emitDebt = 0;  // fractional pieces owed to the stream
};

/// Every enabled particle effect of a scene, for the renderer.
class ParticleSystems : public SceneSystem {
public:
    explicit ParticleSystems(Scene&) {}
    const std::vector<ParticleSystem*>& All() const { return _systems; }
    /// Live pieces over all effects.
    std::size_t LiveCount() const;

    void Register(ParticleSystem& system);
    void Unregister(ParticleSystem& system);

private:
    std::vector<ParticleSystem*> _systems;
};

}  // namespace engine
