/*
 * Checks the ramp and the texture list once in Start, then swaps the material's main texture from
 * a single endless routine.
 */
#include "track/TextureChanger.h"

#include <stdexcept>

#include "engine/render/MeshRenderer.h"

void TextureChanger::Start() {
    engine::GameObject* target = ramp.Get();
    engine::MeshRenderer* renderer =
        target ? target->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!renderer)
        throw std::invalid_argument("texture changer '" + GetGameObject().Name() +
                                    "' has no ramp renderer");
    if (textures.empty())
        throw std::invalid_argument("texture changer '" + GetGameObject().Name() +
                                    "' has no textures");
    textureMaterial = &renderer->GetMaterial();
    // The material pointer doesn't own its target, so the renderer's life is kept to be checked
    // after each wait, before the pointer is used.
    _rampLife = renderer->GetLife();
    StartRoutine(ChangeTexture());
}

engine::Routine TextureChanger::ChangeTexture() {
    // One routine loops where each step would start the next: the same cycle, without a chain.
    for (;;) {
        co_await engine::Wait(timeBetweenChange);
        if (!_rampLife || !_rampLife->alive) co_return;  // the ramp went first
        textureMaterial->SetMainTexture(textures[static_cast<std::size_t>(textureIndex)]);
        // Wraps after the last entry: three textures give 0, 1, 2, 0.
        textureIndex = textureIndex >= static_cast<int>(textures.size()) - 1 ? 0 : textureIndex + 1;
    }
}
