/*
 * Emits, moves and fades particles in a fixed buffer whose first _count entries are the live ones.
 * Play launches the burst and opens the stream; Simulate feeds the stream through Emit, then ages
 * and moves the pieces. OnEnable enters the effect in the scene's ParticleSystems list, and
 * OnDisable takes it out and drops its pieces.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

void CheckRange(float min, float max, const char* what) {
    // Written as a negated <= so that a NaN bound throws as well.
    if (!(min <= max)) throw std::out_of_range(std::string("particle settings: inverted ") + what);
}

vec3 RandomUnitVector(Random& random) {
    // Uniform on the sphere: z uniform in [-1, 1], angle uniform.
    const float z = random.Range(-1.0f, 1.0f);
    const float a = random.Range(0.0f, 6.2831853f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return vec3(r * std::cos(a), r * std::sin(a), z);
}

}  // namespace

ParticleSystem::Settings ParticleSystem::Confetti() {
    Settings s;
    // With 90 pieces per burst, playing again while the first burst is still alive adds only 30
    // more.
    s.capacity = 120;
    s.burstCount = 90;
    s.colors = {Color(1.0f, 0.25f, 0.3f, 1), Color(1.0f, 0.8f, 0.1f, 1),
                Color(0.2f, 0.8f, 0.3f, 1),  Color(0.2f, 0.6f, 1.0f, 1),
                Color(0.8f, 0.3f, 1.0f, 1),  Color(1.0f, 0.55f, 0.1f, 1)};
    return s;
}

ParticleSystem::ParticleSystem() : ParticleSystem(Confetti()) {}

ParticleSystem::ParticleSystem(Settings settings) {
    Configure(std::move(settings));
}

ParticleSystem::~ParticleSystem() = default;

// The checks come before the first assignment, so settings that are refused leave the old ones and
// the live pieces untouched.
void ParticleSystem::Configure(Settings settings) {
    if (settings.capacity == 0) throw std::out_of_range("particle settings: zero capacity");
    if (settings.burstCount < 0 || settings.rateOverTime < 0 || settings.duration < 0)
        throw std::out_of_range("particle settings: negative emission");
    if (settings.lifetimeMin <= 0) throw std::out_of_range("particle settings: lifetime <= 0");
    CheckRange(settings.lifetimeMin, settings.lifetimeMax, "lifetime");
    CheckRange(settings.speedMin, settings.speedMax, "speed");
    CheckRange(settings.sizeMin, settings.sizeMax, "size");
    CheckRange(settings.spinMin, settings.spinMax, "spin");
    if (settings.drag < 0) throw std::out_of_range("particle settings: negative drag");
    _settings = std::move(settings);
    _particles.assign(_settings.capacity, Particle{});
    _count = 0;
    _emitting = false;
}

void ParticleSystem::Awake() {
    // Seeded once from the scene's generator; after that the effect draws from its own sequence.
    if (!_seeded) {
        _random.Seed(GetScene().GetRandom().NextU64());
        _seeded = true;
    }
}

void ParticleSystem::OnEnable() {
    GetScene().GetOrAddSystem<ParticleSystems>().Register(*this);
    if (_settings.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    if (auto* all = GetScene().GetSystem<ParticleSystems>()) all->Unregister(*this);
    Stop(true);
}

void ParticleSystem::Update() {
    Simulate(GetScene().GetTime().DeltaTime());
}

void ParticleSystem::Play() {
    // The stream needs both a rate and a duration; otherwise Play is the burst alone.
    _emitting = _settings.rateOverTime > 0 && _settings.duration > 0;
    _emitTime = 0;
    _emitDebt = 0;
    Emit(_settings.burstCount);
}

void ParticleSystem::Stop(bool clear) {
    _emitting = false;
    if (clear) Clear();
}

// Pieces beyond the free capacity are dropped, not queued. Position and rotation are read once, so
// one call launches its whole batch from the same pose.
void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    const Transform& t = GetTransform();
    const vec3 origin = t.Position();
    const quat frame = t.Rotation();
    const float cone = glm::radians(std::clamp(_settings.coneAngle, 0.0f, 180.0f));
    // A half angle of 30 degrees gives 0.866, so c below lies between 0.866 and 1; 180 degrees
    // gives -1 and covers the whole sphere.
    const float cosCone = std::cos(cone);
    for (int i = 0; i < count && _count < _particles.size(); ++i) {
        Particle& p = _particles[_count++];
        // Direction in the cone around local +y: cos of the angle uniform in [cos cone, 1].
        const float c = _random.Range(cosCone, 1.0f);
        const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
        const float a = _random.Range(0.0f, 6.2831853f);
        const vec3 dir(s * std::cos(a), c, s * std::sin(a));
        // The square root spreads the pieces evenly over the disc's area; a plain uniform radius
        // would crowd them at the centre.
        const float r = _settings.radius * std::sqrt(_random.Value());
        const float b = _random.Range(0.0f, 6.2831853f);
        const vec3 offset(r * std::cos(b), 0, r * std::sin(b));
        p.position = origin + frame * offset;
        p.velocity = frame * dir * _random.Range(_settings.speedMin, _settings.speedMax);
        p.spinAxis = RandomUnitVector(_random);
        p.spinSpeed = _random.Range(_settings.spinMin, _settings.spinMax);
        p.rotation = glm::angleAxis(_random.Range(0.0f, 6.2831853f), RandomUnitVector(_random));
        p.size = _random.Range(_settings.sizeMin, _settings.sizeMax);
        if (_settings.colors.empty()) {
            p.startColor = Color(1, 1, 1, 1);
        } else {
            const int n = static_cast<int>(_settings.colors.size());
            p.startColor = _settings.colors[static_cast<std::size_t>(_random.Range(0, n))];
        }
        p.color = p.startColor;
        p.age = 0;
        p.lifetime = _random.Range(_settings.lifetimeMin, _settings.lifetimeMax);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (_emitting) {
        const float before = _emitTime;
        _emitTime = std::min(_emitTime + dt, _settings.duration);
        // The fraction is carried over: at 50 pieces per second and dt 0.016 the debt is 0.8 and
        // nothing is due; the next step makes it 1.6, emits one and keeps 0.6.
        _emitDebt += (_emitTime - before) * _settings.rateOverTime;
        const int due = static_cast<int>(_emitDebt);
        _emitDebt -= static_cast<float>(due);
        // Pieces emitted here also take this step's full dt in the loop below.
        Emit(due);
        if (_emitTime >= _settings.duration) _emitting = false;
    }
    // Drag 1.2 at dt 0.016 gives about 0.98. Without the floor at 0, a step longer than 1 / drag
    // would reverse the velocity.
    const float dragFactor = std::max(0.0f, 1.0f - _settings.drag * dt);
    const float fade = _settings.fadeOutFraction;
    std::size_t i = 0;
    while (i < _count) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Swap-remove keeps the live pieces packed at the front.
            p = _particles[--_count];
            // i stays put, because the piece just moved into this slot has not had its step yet.
            continue;
        }
        p.velocity = (p.velocity + _settings.gravity * dt) * dragFactor;
        p.position += p.velocity * dt;
        // Normalising each step keeps rounding errors from building up in the quaternion.
        p.rotation =
            glm::normalize(glm::angleAxis(glm::radians(p.spinSpeed * dt), p.spinAxis) * p.rotation);
        p.color = p.startColor;
        if (fade > 0) {
            // With lifetime 2 and fade 0.25 the last 0.5 s fade: at age 1.75, left is 0.25 / 0.5 =
            // 0.5 and alpha is half of the start colour's.
            const float left = (p.lifetime - p.age) / (p.lifetime * fade);
            if (left < 1) p.color.a = p.startColor.a * std::max(0.0f, left);
        }
        ++i;
    }
}

std::size_t ParticleSystems::LiveCount() const {
    std::size_t n = 0;
    for (auto* s : _systems) n += s->LiveCount();
    return n;
}

void ParticleSystems::Register(ParticleSystem& system) {
    if (std::find(_systems.begin(), _systems.end(), &system) == _systems.end())
        _systems.push_back(&system);
}

void ParticleSystems::Unregister(ParticleSystem& system) {
    _systems.erase(std::remove(_systems.begin(), _systems.end(), &system), _systems.end());
}

}  // namespace engine
