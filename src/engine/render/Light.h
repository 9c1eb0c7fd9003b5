#pragma once
// The scene's sun: a directional light whose rays travel along its object's +z, and the look of
// the surroundings (soft two-tone ambient, sky gradient, distance fog). The renderer uses the
// first active light and the first active environment, or defaults without them.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/render/Registry.h"

namespace engine {

class DirectionalLight : public Component {
public:
    explicit DirectionalLight(Color color = Color(1, 0.97f, 0.92f, 1), float intensity = 0.6f)
        : _color(color), _intensity(intensity) {}

    const Color& GetColor() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float i) { _intensity = i; }
    /// The way the light's rays travel, in world space.
    vec3 Direction() const { return GetTransform().Forward(); }

    void Awake() override { GetScene().GetOrAddSystem<Registry<DirectionalLight>>().Add(*this); }
    void OnDestroy() override {
        if (auto* r = GetScene().GetSystem<Registry<DirectionalLight>>()) r->Remove(*this);
    }

private:
    Color _color;
    float _intensity;
};

class Environment : public Component {
public:
    /// Ambient light from above and from below; normals in between blend the two.
    Color ambientSky{0.55f, 0.58f, 0.66f, 1};
    Color ambientGround{0.36f, 0.34f, 0.34f, 1};
    /// Background: a vertical gradient from the horizon colour up to the zenith colour. With
    /// `skyGradient` off the camera's background colour fills the screen.
    bool skyGradient = true;
    Color skyZenith{0.33f, 0.62f, 0.95f, 1};
    Color skyHorizon{0.80f, 0.91f, 1.0f, 1};
    /// Distance fog towards `fogColor` between `fogStart` and `fogEnd` (fogEnd 0: none).
    Color fogColor{0.80f, 0.91f, 1.0f, 1};
    float fogStart = 60;
    float fogEnd = 0;

    void Awake() override { GetScene().GetOrAddSystem<Registry<Environment>>().Add(*this); }
    void OnDestroy() override {
        if (auto* r = GetScene().GetSystem<Registry<Environment>>()) r->Remove(*this);
    }
};

/// A soft dark disc on the ground under an object (characters, props): drawn at `groundHeight`
/// below the object's world position, fading as the object rises.
class BlobShadow : public Component {
public:
    explicit BlobShadow(float shadowRadius = 0.5f, float shadowOpacity = 0.35f, float ground = 0)
        : radius(shadowRadius), opacity(shadowOpacity), groundHeight(ground) {}
    float radius;
    float opacity;
    float groundHeight;
    /// Height above the ground at which the shadow has faded away.
    float fadeHeight = 6;

    void Awake() override { GetScene().GetOrAddSystem<Registry<BlobShadow>>().Add(*this); }
    void OnDestroy() override {
        if (auto* r = GetScene().GetSystem<Registry<BlobShadow>>()) r->Remove(*this);
    }
};

}  // namespace engine
