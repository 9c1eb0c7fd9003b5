/*
 * Ties a board's body renderer, label and confetti together: Awake looks the parts up, and the
 * other methods work on what it found, so it has to run first.
 */
#include "track/MultiplierBoard.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "track/MultiplierBoardDisplay.h"

void MultiplierBoard::Awake() {
    _meshRenderer = _body ? _body->GetGameObject().GetComponent<engine::MeshRenderer>() : nullptr;
    _display = GetGameObject().GetComponentInChildren<MultiplierBoardDisplay>();
    for (engine::ParticleSystem* effect : confrtti)
        if (effect) effect->Stop(true);
}

engine::MeshRenderer& MultiplierBoard::Renderer() const {
    // A missing body or renderer passes through Awake and is reported here, on the first use of
    // the colour.
    if (!_meshRenderer)
        throw std::invalid_argument("multiplier board '" + GetGameObject().Name() +
                                    "' needs a body with a mesh renderer");
    return *_meshRenderer;
}

void MultiplierBoard::SetDisplayMultiplier(float multiplierValue) {
    if (!_display)
        throw std::invalid_argument("multiplier board '" + GetGameObject().Name() +
                                    "' has no label");
    // The label comes first, so if it throws, the stored value stays as it was and never differs
    // from what is shown.
    _display->SetMultiplier(multiplierValue);
    _multiplierValue = multiplierValue;
}

engine::Color MultiplierBoard::GetColor() const {
    return Renderer().GetMaterial().GetColor();
}

void MultiplierBoard::SetColor(const engine::Color& color) {
    Renderer().GetMaterial().SetColor(color);
}

void MultiplierBoard::SetPosition(const engine::vec3& position) {
    GetTransform().SetLocalPosition(position);
}

void MultiplierBoard::ActivatePlace() {
    // The target is local z -3 itself, not an offset, so sliding a board that is already out
    // leaves it there.
    engine::tween::LocalMoveZ(GetTransform(), -3.0f, 0.2f);
    if (_display) _display->Flashing();
}

void MultiplierBoard::ActivateConfetti() {
    for (engine::ParticleSystem* effect : confrtti)
        if (effect) effect->Play();
}
