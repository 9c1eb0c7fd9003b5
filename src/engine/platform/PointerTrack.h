#pragma once
// A platform's pointer on its way into the scene: window pixels become view pixels, a press
// outside the view (beside the portrait column) is not the game's, a held pointer that leaves
// the view stays at its edge, and each move carries its delta from the last place delivered.

#include <optional>

#include "engine/core/Pointer.h"
#include "engine/core/ScreenLayout.h"

namespace engine {

class PointerTrack {
public:
    /// The event of `type` at window position `window` as the view sees it, or nothing when
    /// the press it belongs to began outside the view. `window` becomes the last place.
    std::optional<PointerEvent> Next(PointerEvent::Type type, glm::vec2 window,
                                     const ScreenLayout& layout) {
        _last = window;
        if (type == PointerEvent::Type::Down) _outside = !layout.InView(window);
        if (_outside) return std::nullopt;
        PointerEvent p;
        p.type = type;
        p.position = layout.ToView(window);
        p.delta = type == PointerEvent::Type::Move ? p.position - _lastInView : glm::vec2(0);
        _lastInView = p.position;
        return p;
    }
    /// The last window position given, inside the view or not.
    glm::vec2 Last() const { return _last; }

private:
    glm::vec2 _last{0, 0};
    glm::vec2 _lastInView{0, 0};
    bool _outside = false;
};

}  // namespace engine
