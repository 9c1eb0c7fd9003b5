#include "content/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "player/PlayerMovement.h"

namespace content {

namespace {

constexpr float CartHalfWidth = 0.6f;
constexpr float ObstacleMargin = 0.45f;
constexpr float SteerLimit = 3.4f;  // keep the cart on the road
// A drag is at most this many pixels per frame on the reference screen, a width's worth of
// them on any other: quick, but a finger's speed.
constexpr float MaxDragPixels = 28.0f;
// The finger is put down again in the middle when a drag would come this close to an edge
// (reference-screen pixels).
constexpr float EdgeMargin = 20.0f;
constexpr float FirstTapDelay = 3.0f;  // let the fade finish and the stands fill
constexpr float ButtonDelay = 0.6f;

bool InSideZone(const LevelObject& o, float x, float inset) {
    float inner =
        o.side == Side::Left ? RoadLeftEdge + SideZoneWidth : RoadRightEdge - SideZoneWidth;
    float outer = o.side == Side::Left ? RoadLeftEdge : RoadRightEdge;
    float lo = std::min(inner, outer), hi = std::max(inner, outer);
    // The cart overlaps the zone when its near side does; `inset` asks for more than a touch.
    return x + CartHalfWidth - inset > lo && x - CartHalfWidth + inset < hi;
}

/// 1 at the middle of a side zone, falling to 0 where the cart would only touch it.
float ZoneDepth(const LevelObject& o, float x) {
    float half = SideZoneWidth * 0.5f + CartHalfWidth;
    return std::max(0.0f, 1.0f - std::fabs(x - o.x) / half);
}

}  // namespace

float AutopilotSkill::ReactionDelay() const {
    return 0.6f * (1 - std::clamp(skill, 0.0f, 1.0f));
}
float AutopilotSkill::SteeringNoise() const {
    return 1.5f * (1 - std::clamp(skill, 0.0f, 1.0f));
}
float AutopilotSkill::LookAhead() const {
    return PerfectLookAhead * (0.4f + 0.6f * std::clamp(skill, 0.0f, 1.0f));
}
float AutopilotSkill::RampMisjudgement() const {
    return 0.25f * (1 - std::clamp(skill, 0.0f, 1.0f));
}

float ChooseTargetX(const LevelDef& level, float playerX, float cartZ,
                    const std::map<std::string, int>& cargo) {
    return ChooseSteer(level, playerX, cartZ, cargo).x;
}

namespace {

/// A hole ahead: the ramp in front of it is the one place to be.
std::optional<SteerChoice> RampBeforeHole(const LevelDef& level, float cartZ, float lookAhead) {
    for (std::size_t hi = 0; hi < level.holes.size(); ++hi) {
        const Hole& h = level.holes[hi];
        if (h.z + h.length < cartZ - 2 || h.z > cartZ + lookAhead) continue;
        const LevelObject* best = nullptr;
        for (auto& o : level.objects)
            if (o.type == ObjectType::Ramp && o.z < h.z && o.z > cartZ - 3 &&
                (!best || o.z > best->z))
                best = &o;
        if (best)
            return SteerChoice{std::clamp(best->x, -SteerLimit, SteerLimit), static_cast<int>(hi),
                               best->width};
    }
    return std::nullopt;
}

/// What the path choice weighs: the road ahead of the cart and the goods in it.
struct SteerContext {
    const LevelDef& level;
    float playerX;
    float cartZ;
    const std::map<std::string, int>& cargo;
    float lookAhead;
    // Hazards count only when close enough that the path must already avoid them.
    float hazardReach;
    int total;

    int Carried(const std::string& name) const {
        auto it = cargo.find(name);
        return it == cargo.end() ? 0 : it->second;
    }
};

/// What one object ahead adds to the cost of the path at `x`; `near` weighs it by distance.
void AddObjectCost(const SteerContext& c, const LevelObject& o, float x, float dz, float near,
                   float& cost) {
    switch (o.type) {
        case ObjectType::Obstacle:
            if (dz < c.hazardReach &&
                std::fabs(x - o.x) < o.width * 0.5f + CartHalfWidth + ObstacleMargin)
                cost += 2000 * near;
            break;
        case ObjectType::Buyer:
            if (o.price == 0) {
                if (c.Carried(o.item) > 0 && dz < c.hazardReach && InSideZone(o, x, -0.3f))
                    cost += 600 * near;
            } else if (c.Carried(o.item) >= std::max(1, o.amount)) {
                cost -= 150 * near * ZoneDepth(o, x);
            }
            break;
        case ObjectType::Shop:
            cost -= (c.total < 40 ? 120 : 20) * near * ZoneDepth(o, x);
            break;
        case ObjectType::Cash:
            cost -= 25 * near * std::max(0.0f, 1.0f - std::fabs(x - o.x) / 0.8f);
            break;
        default:
            break;
    }
}

/// The cost of steering to `x`: the way there, the hazards hit, the sales and pickups missed.
float PathCost(const SteerContext& c, float x) {
    float cost = 0.4f * std::fabs(x - c.playerX);
    for (auto& o : c.level.objects) {
        float dz = o.z - c.cartZ;
        float reach =
            o.type == ObjectType::Shop || o.type == ObjectType::Buyer ? o.length * 0.5f : 1.0f;
        if (dz < -reach - 1.5f || dz > c.lookAhead) continue;
        float near = 1.0f / (1.0f + std::max(0.0f, dz) / 6.0f);
        AddObjectCost(c, o, x, dz, near, cost);
    }
    return cost;
}

}  // namespace

SteerChoice ChooseSteer(const LevelDef& level, float playerX, float cartZ,
                        const std::map<std::string, int>& cargo, float lookAhead) {
    int total = 0;
    for (auto& [name, n] : cargo) total += n;
    if (auto ramp = RampBeforeHole(level, cartZ, lookAhead)) return *ramp;

    const SteerContext context{level, playerX, cartZ, cargo, lookAhead, lookAhead / 3, total};
    float bestX = playerX;
    float bestCost = 1e30f;
    for (int i = -34; i <= 34; ++i) {
        float x = static_cast<float>(i) * 0.1f;
        float cost = PathCost(context, x);
        if (cost < bestCost - 1e-3f) {
            bestCost = cost;
            bestX = x;
        }
    }
    return {bestX, -1};
}

Autopilot::Autopilot(float horizontalSpeed, float frameTime, AutopilotSkill skill)
    : _horizontalSpeed(horizontalSpeed),
      _frameTime(frameTime),
      _skill(skill),
      _random(skill.seed ^ 0x5ca1ab1e0ddba11ull) {}

float Autopilot::HumanTarget(const AutopilotView& view) {
    const LevelDef& level = *view.level;
    if (_judgedLevel != &level) {
        // Which ramps this run will get wrong, and by how much, is settled per level run.
        _judgedLevel = &level;
        _rampError.assign(level.holes.size(), 0.0f);
        for (float& error : _rampError)
            if (_random.Range(0.0f, 1.0f) < _skill.RampMisjudgement())
                error = _random.Range(1.0f, 1.4f);
        _lateTargets.clear();
        _wander = 0;
    }
    SteerChoice choice =
        ChooseSteer(level, view.playerX, view.cartZ, view.cargo, _skill.LookAhead());
    float x = choice.x;
    if (choice.hole >= 0) {
        // Beside the ramp, on the side with more road: the edge of the cart past its edge.
        const float off = _rampError[static_cast<std::size_t>(choice.hole)] *
                          (choice.rampWidth * 0.5f + CartHalfWidth + 0.4f);
        x += x > 0 ? -off : off;
    }
    // An unsteady hand: the aim drifts and comes back.
    _wander = _wander * 0.97f + _random.Range(-1.0f, 1.0f) * _skill.SteeringNoise() * 0.3f;
    x = std::clamp(x + _wander, -SteerLimit, SteerLimit);
    // What the finger does now is what the eye saw a moment ago.
    _lateTargets.push_back(x);
    const auto delayFrames =
        static_cast<std::size_t>(std::lround(_skill.ReactionDelay() / _frameTime));
    while (_lateTargets.size() > delayFrames + 1) _lateTargets.pop_front();
    return _lateTargets.front();
}

PointerAction Autopilot::Frame(const AutopilotView& view) {
    glm::vec2 centre{view.screenSize.x * 0.5f, view.screenSize.y * 0.62f};
    if (view.endButton) return PressEndButton(*view.endButton);
    _waitButton = 0;
    if (view.waitingForFirstTap) return FirstTap(centre);
    _waitTapping = 0;
    if (!view.running || !view.level) return Lift();
    return Steer(view, centre);
}

PointerAction Autopilot::Lift() {
    PointerAction action;
    if (_pointerDown) {
        _pointerDown = false;
        action.kind = PointerAction::Kind::Up;
    }
    return action;
}

PointerAction Autopilot::PutDown(glm::vec2 at) {
    PointerAction action;
    _pointerDown = true;
    _pointer = at;
    action.kind = PointerAction::Kind::Down;
    action.position = at;
    return action;
}

PointerAction Autopilot::PressEndButton(glm::vec2 button) {
    _waitTapping = 0;
    if (_pointerDown) return Lift();
    PointerAction action;
    _waitButton += _frameTime;
    if (_waitButton >= ButtonDelay) {
        _waitButton = 0;
        action.kind = PointerAction::Kind::Tap;
        action.position = button;
    }
    return action;
}

PointerAction Autopilot::FirstTap(glm::vec2 centre) {
    _judgedLevel = nullptr;  // a new run: its mistakes are its own
    if (_pointerDown) return Lift();
    _waitTapping += _frameTime;
    if (_waitTapping < FirstTapDelay) return {};
    _waitTapping = 0;
    return PutDown(centre);
}

PointerAction Autopilot::Steer(const AutopilotView& view, glm::vec2 centre) {
    // The perfect player takes the first choice as it is.
    _targetX = _skill.skill >= 1.0f
                   ? ChooseTargetX(*view.level, view.playerX, view.cartZ, view.cargo)
                   : HumanTarget(view);
    float delta = _targetX - view.playerX;
    if (std::fabs(delta) < 0.05f) return {};
    // The drag that moves the cart there, through the movement's own conversion.
    const float width = view.screenSize.x;
    const float perReference = width / PlayerMovement::ReferenceScreenWidth;
    const float maxDrag = MaxDragPixels * perReference;
    float pixels =
        std::clamp(PlayerMovement::MoveToDrag(_horizontalSpeed, delta, width), -maxDrag, maxDrag);
    pixels = std::round(pixels);
    if (pixels == 0) return {};
    const float margin = EdgeMargin * perReference;
    if (!_pointerDown || _pointer.x + pixels < margin || _pointer.x + pixels > width - margin) {
        // Lift the finger and put it down again in the middle, as a player does at the edge.
        if (_pointerDown) return Lift();
        return PutDown(centre);
    }
    _pointer.x += pixels;
    PointerAction action;
    action.kind = PointerAction::Kind::Drag;
    action.delta = {pixels, 0};
    return action;
}

}  // namespace content
