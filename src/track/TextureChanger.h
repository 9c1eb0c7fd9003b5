#pragma once
// Animates a ramp's material by cycling through a list of textures, one every interval.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/core/Routine.h"

namespace engine {
class Material;
}

class TextureChanger : public engine::Component {
public:
    // Authored settings: the object whose renderer is animated, the frames in order, and the
    // seconds (scaled game time) each frame stays.
    void SetRamp(engine::GameObject* target) { ramp.Reset(target); }
    void SetTextures(std::vector<std::string> frames) { textures = std::move(frames); }
    void SetTimeBetweenChange(float seconds) { timeBetweenChange = seconds; }

    int TextureIndex() const { return textureIndex; }
    engine::Material* TextureMaterial() const { return textureMaterial; }

    /// Takes the ramp renderer's own material and starts cycling. Throws std::invalid_argument
    /// without frames or without a renderer on the ramp (faults of the level's content).
    void Start() override;

private:
    engine::Routine ChangeTexture();

    engine::ObjectRef<engine::GameObject> ramp;
    std::vector<std::string> textures;
    float timeBetweenChange = 0.1f;
    int textureIndex = 0;
    engine::Material* textureMaterial = nullptr;  // owned by the ramp's renderer
    engine::LifePtr _rampLife;
};
