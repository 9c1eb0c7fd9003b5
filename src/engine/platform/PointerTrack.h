#pragma once
// Where a platform's pointer last was, so that each move it delivers carries its delta from there.

#include "engine/core/Pointer.h"

namespace engine {

class PointerTrack {
public:
    /// The event of `type` at `position`; a move's delta runs from the last place, and
    /// `position` becomes the last place.
    PointerEvent Next(PointerEvent::Type type, glm::vec2 position) {
        PointerEvent p;
        p.type = type;
        p.position = position;
        p.delta = type == PointerEvent::Type::Move ? position - _last : glm::vec2(0);
        _last = position;
        return p;
    }
    glm::vec2 Last() const { return _last; }

private:
    glm::vec2 _last{0, 0};
};

}  // namespace engine
