#pragma once
// The game's authored content as plain data: tuning (game.json), goods (items.json) and levels
// (levels/*.json), already checked by the loader.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace content {

/// Road geometry the levels are authored against: platforms of 20 units along +z from z = 0,
/// edges at x = -4 and x = 4.
constexpr float PlatformLength = 20.0f;
constexpr float RoadLeftEdge = -4.0f;
constexpr float RoadRightEdge = 4.0f;
/// A jump ramp carries the character this far forward.
constexpr float JumpLength = 22.0f;
/// Shop and buyer zones reach this far in from the road edge of their side.
constexpr float SideZoneWidth = 2.5f;

/// How one kind of goods looks: a primitive shape, its colour and its size in world units.
struct ItemLook {
    std::string shape;  // "sphere", "box", "cylinder" or "cone"
    glm::vec4 color{1, 1, 1, 1};
    glm::vec3 size{0.3f, 0.3f, 0.3f};
};

struct ItemDef {
    std::string name;
    int price = 0;
    std::string icon;                // a sprite of ItemIcons, shown on shop and buyer boards
    std::string model;               // a model of ItemModels, the good's detailed look
    std::string component = "Item";  // one of ItemComponents
    ItemLook look;
};

enum class ObjectType { Shop, Buyer, Obstacle, Cash, Booster, Ramp };
enum class Side { None, Left, Right };

const char* ObjectTypeName(ObjectType type);

/// One thing on the road. Which fields matter depends on `type`.
struct LevelObject {
    ObjectType type = ObjectType::Cash;
    float z = 0;             // road position of the object's centre
    float x = 0;             // sideways centre; for shops and buyers the centre of their zone
    Side side = Side::None;  // shops and buyers only
    std::string item;        // shop, buyer
    int price = 0;           // buyer: 0 makes a free buyer
    int amount = 0;          // buyer: goods in the order
    int damage = 0;          // obstacle
    float width = 0;         // obstacle, booster, ramp: extent across the road
    float length = 0;        // shop, buyer: zone extent along the road
};

/// A stretch of road with no ground across its whole width.
struct Hole {
    float z = 0;
    float length = 0;
};

struct LevelDef {
    std::string file;  // where it came from, for messages
    std::string name;
    int platforms = 0;
    std::vector<Hole> holes;
    std::vector<LevelObject> objects;

    float RoadLength() const { return PlatformLength * static_cast<float>(platforms); }
};

/// A virtual camera's placement relative to the player, and its lens.
struct CameraView {
    glm::vec3 offset{0, 0, 0};  // camera position relative to the player
    glm::vec3 lookAt{0, 0, 0};  // aim point relative to the player
    float fieldOfView = 60;     // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 10;
    float nearClip = 0.3f;
    float farClip = 1000;
};

struct GameSettings {
    // PlayerMovement
    float forwardSpeed = 0;
    float forwardSpeedBoost = 0;
    float horizontalSpeed = 0;
    // the player's rigid body and where the player template stands
    float playerMass = 1;
    glm::vec3 playerStart{0, 0, 0};
    // CameraHendler
    glm::vec2 defaultResolution{720, 1280};
    float widthOrHeight = 0;
    CameraView runningCamera;
    CameraView awardCamera;
};

struct ContentSet {
    GameSettings game;
    std::vector<ItemDef> items;
    std::vector<LevelDef> levels;  // in play order (file-name order)

    const ItemDef* FindItem(const std::string& name) const;
};

}  // namespace content
