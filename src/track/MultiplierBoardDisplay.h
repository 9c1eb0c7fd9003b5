#pragma once
// The label of a multiplier board: shows "1.3x" and pulses once its board is chosen.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Life.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

class MultiplierBoardDisplay : public engine::Component {
public:
    // Authored setting: the text label.
    void SetMultiplierHeader(engine::Text* header) { _multiplierHeader.Reset(header); }
    engine::Text* MultiplierHeader() const { return _multiplierHeader.Get(); }

    /// Shows the multiplier rounded to one decimal (half to even) followed by "x": "0x", "1.3x".
    void SetMultiplier(float multiplier);
    /// Starts an endless pulse of the label's size (out and back, 0.5 s each way).
    void Flashing();
    bool IsFlashing() const { return _flashTween.IsActive(); }

private:
    engine::ObjectRef<engine::Text> _multiplierHeader;
    engine::TweenHandle _flashTween;
};
