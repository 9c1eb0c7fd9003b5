#pragma once
// The autopilot: plays a level the way a player would, through pointer input only. Each frame it
// looks at the road ahead and decides where the cart should be (into shops, to buyers of goods it
// carries, onto ramps before holes, around obstacles and away from free buyers who would take
// goods for nothing), then drags the finger toward it.

#include <glm/vec2.hpp>
#include <map>
#include <optional>
#include <string>

#include "content/ContentData.h"

namespace content {

/// What the autopilot sees of the game in one frame.
struct AutopilotView {
    const LevelDef* level = nullptr;
    /// A run is on: the player can be steered (after the first tap, before the end).
    bool running = false;
    /// The player waits for the first tap of the run.
    bool waitingForFirstTap = false;
    float playerX = 0;
    float cartZ = 0;                   // front of the cart's collider
    std::map<std::string, int> cargo;  // goods in the cart by name
    /// Centre of a shown end-screen button (next or restart), in screen pixels.
    std::optional<glm::vec2> endButton;
    glm::vec2 screenSize{720, 1280};
};

/// One frame's pointer input, in screen pixels (y down).
struct PointerAction {
    enum class Kind { None, Down, Drag, Up, Tap };
    Kind kind = Kind::None;
    glm::vec2 position{0, 0};  // Down, Tap
    glm::vec2 delta{0, 0};     // Drag
};

/// Where the cart should go: pure, so it can be checked on its own.
float ChooseTargetX(const LevelDef& level, float playerX, float cartZ,
                    const std::map<std::string, int>& cargo);

class Autopilot {
public:
    /// `horizontalSpeed` is the movement's steering gain, to turn world units into pixels.
    explicit Autopilot(float horizontalSpeed, float frameTime);

    /// The pointer input of this frame (at most one action).
    PointerAction Frame(const AutopilotView& view);

    float TargetX() const { return _targetX; }

private:
    float _horizontalSpeed;
    float _frameTime;
    float _targetX = 0;
    float _waitTapping = 0;  // seconds the player has waited for the first tap
    float _waitButton = 0;   // seconds an end button has been shown
    bool _pointerDown = false;
    glm::vec2 _pointer{0, 0};
};

}  // namespace content
