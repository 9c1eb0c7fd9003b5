#pragma once
// One board of the multiplier tower: a coloured body, a label with its multiplier, and the
// confetti that plays when the character lands on it.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class MeshRenderer;
class ParticleSystem;
}  // namespace engine
class MultiplierBoardDisplay;

class MultiplierBoard : public engine::Component {
public:
    // Authored settings: the body (carries the mesh renderer) and the confetti effects.
    void SetBody(engine::Transform* body) { _body = body; }
    void SetConfetti(std::vector<engine::ParticleSystem*> confetti) {
        confrtti = std::move(confetti);
    }

    float MultiplierValue() const { return _multiplierValue; }
    /// Shows the value on the label, then keeps it.
    void SetDisplayMultiplier(float multiplierValue);
    /// The colour of the body's own material instance.
    engine::Color GetColor() const;
    void SetColor(const engine::Color& color);
    /// Sets the board's local position.
    void SetPosition(const engine::vec3& position);
    /// Slides the board out under the character and starts the label's pulse.
    void ActivatePlace();
    /// Plays every confetti effect, in order.
    void ActivateConfetti();

    MultiplierBoardDisplay* Display() const { return _display; }
    engine::Transform* Body() const { return _body; }
    const std::vector<engine::ParticleSystem*>& Confetti() const { return confrtti; }

    /// Looks up the body's renderer and the label, and stops the confetti.
    void Awake() override;

private:
    engine::MeshRenderer& Renderer() const;

    engine::Transform* _body = nullptr;
    std::vector<engine::ParticleSystem*> confrtti;
    engine::MeshRenderer* _meshRenderer = nullptr;
    MultiplierBoardDisplay* _display = nullptr;
    float _multiplierValue = 0;
};
