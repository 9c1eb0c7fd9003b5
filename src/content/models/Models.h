#pragma once
// The game's look, built from the renderer's primitives: functions that add the visual object
// tree of each kind of thing under a parent and return its root. The templates call them; the
// objects carry only mesh renderers (and the character's pose), never colliders or game logic.
// Everything faces +z (the way the road runs) and stands on y = 0.

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class MeshRenderer;
class Scene;
class Transform;
}  // namespace engine

namespace content::models {

struct CharacterColors {
    engine::Color shirt{0.95f, 0.35f, 0.30f, 1};
    engine::Color trousers{0.20f, 0.25f, 0.45f, 1};
    engine::Color skin{0.96f, 0.80f, 0.66f, 1};
    engine::Color hair{0.30f, 0.18f, 0.10f, 1};
    engine::Color shoes{0.15f, 0.15f, 0.18f, 1};
};

struct CharacterModel {
    engine::GameObject* root = nullptr;    // "Body": carries the CharacterPose
    engine::MeshRenderer* body = nullptr;  // the shirt: the renderer to recolour
};

/// A person about 1.9 tall (legs, body, arms, head), posed from the animator above it.
CharacterModel Character(engine::Scene& scene, engine::Transform& parent,
                         const CharacterColors& colors = {});
/// A buyer: a character with a soft shadow; its body colour is set later through "_Color".
CharacterModel Buyer(engine::Scene& scene, engine::Transform& parent);

/// The cart's body, 1.6 wide, about 1.4 high and 1.9 long, wheels on the ground, handle at -z.
engine::GameObject& Cart(engine::Scene& scene, engine::Transform& parent);
/// The same cart bent and broken, lying on the ground.
engine::GameObject& CartWreck(engine::Scene& scene, engine::Transform& parent);

/// One good built as the model of that name (one of ItemModels: "tomatoes", "milk", "bread",
/// "juice", "apples", "cheese", "box"), fitted into `size` and coloured with `color`, resting on
/// y = 0. Throws std::invalid_argument for another name.
engine::GameObject& Goods(engine::Scene& scene, engine::Transform& parent, const std::string& model,
                          engine::vec3 size, engine::Color color);

/// A market stall beside the road: counter, posts and a striped awning, `width` long along the
/// road; its open side faces +x when `facing` is 1, -x when it is -1.
engine::GameObject& ShopStand(engine::Scene& scene, engine::Transform& parent, float width,
                              engine::Color awning, float facing = 1);
/// A board on a post, `height` above the ground; labels go on its front (-z side faces the player).
engine::GameObject& Board(engine::Scene& scene, engine::Transform& parent, engine::vec2 size,
                          float height, engine::Color color);
/// A translucent marking on the ground for a trade zone.
engine::GameObject& Zone(engine::Scene& scene, engine::Transform& parent, engine::vec2 size,
                         engine::Color color);

/// A striped road barrier `width` wide.
engine::GameObject& Barrier(engine::Scene& scene, engine::Transform& parent, float width);
/// A traffic cone.
engine::GameObject& TrafficCone(engine::Scene& scene, engine::Transform& parent);
/// A bundle of bank notes with a coin on top, floating a little and turning is up to the caller.
engine::GameObject& Cash(engine::Scene& scene, engine::Transform& parent);
/// A glowing speed pad with arrows, `size` (x, z).
engine::GameObject& Booster(engine::Scene& scene, engine::Transform& parent, engine::vec2 size);
/// A ramp rising towards +z: `width` wide, `length` long, `height` high at its end; its top
/// carries the "ramp_0" texture (cycled by the texture changer). Returns the top's object.
engine::GameObject& Ramp(engine::Scene& scene, engine::Transform& parent, float width, float length,
                         float height);
/// A road platform: top at y = 0, `length` along z from its centre, `width` across, raised
/// edges along both sides.
engine::GameObject& RoadPlatform(engine::Scene& scene, engine::Transform& parent, float width,
                                 float length);
/// A chequered finish strip across the road.
engine::GameObject& FinishLine(engine::Scene& scene, engine::Transform& parent, float width);
/// The arch over the finish line: two pillars and a checkered banner across the road.
engine::GameObject& FinishArch(engine::Scene& scene, engine::Transform& parent, float width);

struct GiftBoxModel {
    engine::GameObject* root = nullptr;
    /// Hinged flaps, each a pivot on a top edge: open at local rotation zero, shut at the
    /// rotation given to GiftBox.
    engine::Transform* left = nullptr;
    engine::Transform* right = nullptr;
    engine::Transform* forward = nullptr;
    engine::Transform* back = nullptr;
};
/// A wrapped box `size` across with a ribbon and four flaps on top. The close rotations are
/// the local Euler angles that shut each flap (the gift box component's).
GiftBoxModel GiftBox(engine::Scene& scene, engine::Transform& parent, float size,
                     engine::Color paper, engine::Color ribbon,
                     engine::vec3 leftClose = {0, 0, -125}, engine::vec3 rightClose = {0, 0, 125},
                     engine::vec3 forwardClose = {125, 0, 0},
                     engine::vec3 backClose = {-125, 0, 0});

/// One board of the multiplier tower: a slab `width` wide; returns the body whose renderer
/// takes the board's colour.
engine::GameObject& MultiplierBoard(engine::Scene& scene, engine::Transform& parent, float width);

/// The surroundings: sky gradient, fog, ambient light and the sun.
engine::GameObject& Sky(engine::Scene& scene);

}  // namespace content::models
