/*
 * Writes the multiplier into the label's text and pulses the label's scale with one endless tween.
 */
#include "track/MultiplierBoardDisplay.h"

#include <stdexcept>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

void MultiplierBoardDisplay::SetMultiplier(float multiplier) {
    engine::Text* header = _multiplierHeader.Get();
    if (!header)
        throw std::invalid_argument("multiplier board label '" + GetGameObject().Name() +
                                    "' has no text");
    header->SetText(engine::Format("{0}x", engine::RoundToOneDecimal(multiplier)));
}

void MultiplierBoardDisplay::Flashing() {
    engine::Text* header = _multiplierHeader.Get();
    // A second pulse would take the already enlarged scale as its base: 1 grows to 1.15, and from
    // there to 1.3.
    if (!header || _flashTween.IsActive()) return;
    engine::Transform& label = header->GetTransform();
    _flashTween = engine::tween::Scale(label, label.LocalScale().x + 0.15f, 0.5f)
                      .SetLoops(-1, engine::LoopType::Yoyo);
}
