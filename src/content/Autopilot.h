#pragma once
// The autopilot: plays a level the way a player would, through pointer input only. Each frame it
// looks at the road ahead and decides where the cart should be (into shops, to buyers of goods it
// carries, onto ramps before holes, around obstacles and away from free buyers who would take
// goods for nothing), then drags the finger toward it. Its skill makes it play like a person:
// late to react, unsteady on the drag, short-sighted, now and then misjudging a ramp.

#include <cstdint>
#include <deque>
#include <glm/vec2.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/ContentData.h"
#include "engine/core/Random.h"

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

/// How far ahead a perfect player reads the road, in world units.
constexpr float PerfectLookAhead = 30.0f;

/// Where the cart should go, and the hole whose ramp it aims at (-1: none).
struct SteerChoice {
    float x = 0;
    int hole = -1;
    float rampWidth = 0;  // of the ramp aimed at
};

/// Where the cart should go: pure, so it can be checked on its own. `lookAhead` is how far
/// ahead of the cart things count.
SteerChoice ChooseSteer(const LevelDef& level, float playerX, float cartZ,
                        const std::map<std::string, int>& cargo,
                        float lookAhead = PerfectLookAhead);
float ChooseTargetX(const LevelDef& level, float playerX, float cartZ,
                    const std::map<std::string, int>& cargo);

/// How well the autopilot plays: 1 is a perfect player, 0 a careless one. The seed drives its
/// mistakes (its own random numbers, apart from the game's).
struct AutopilotSkill {
    float skill = 1.0f;
    std::uint64_t seed = 0;

    /// Seconds between seeing something and the finger answering.
    float ReactionDelay() const;
    /// Metres the aim wanders off the chosen line (typical size).
    float SteeringNoise() const;
    float LookAhead() const;
    /// Chance that a ramp before a hole is misjudged (aimed beside).
    float RampMisjudgement() const;
};

class Autopilot {
public:
    /// `horizontalSpeed` is the movement's steering gain, to turn world units into pixels.
    Autopilot(float horizontalSpeed, float frameTime, AutopilotSkill skill = {});

    /// The pointer input of this frame (at most one action).
    PointerAction Frame(const AutopilotView& view);

    float TargetX() const { return _targetX; }

private:
    /// The perfect player's aim made human: late, wandering, wrong about some ramps.
    float HumanTarget(const AutopilotView& view);
    /// An end button is shown: lift the finger, wait a moment, tap it.
    PointerAction PressEndButton(glm::vec2 button);
    /// The run waits for its first tap: lift the finger, wait for the fade, press the middle.
    PointerAction FirstTap(glm::vec2 centre);
    /// The run is on: drag toward the aim, lifting and pressing again at the screen's edges.
    PointerAction Steer(const AutopilotView& view, glm::vec2 centre);
    /// Up if the finger is down; else nothing.
    PointerAction Lift();
    PointerAction PutDown(glm::vec2 at);

    float _horizontalSpeed;
    float _frameTime;
    AutopilotSkill _skill;
    engine::Random _random;
    std::deque<float> _lateTargets;  // aims of the last frames, oldest first
    float _wander = 0;
    const LevelDef* _judgedLevel = nullptr;
    std::vector<float> _rampError;  // per hole of the level: how far beside the ramp it aims,
                                    // in ramp half-widths
    float _targetX = 0;
    float _waitTapping = 0;  // seconds the player has waited for the first tap
    float _waitButton = 0;   // seconds an end button has been shown
    bool _pointerDown = false;
    glm::vec2 _pointer{0, 0};
};

}  // namespace content
