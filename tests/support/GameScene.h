#pragma once
// The game's own parts for scene tests: the shipped content, the player, level and finish zone
// templates the game clones, the game's layers and screens, on the headless virtual clock.

#include <cstdint>
#include <vector>

#include "content/ContentData.h"
#include "content/LevelTemplates.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "screens/BuildScreens.h"

class BoostSpeedEffect;
class FinishZone;
class Item;
class Player;
class PlayerWallet;
class TouchHandler;

namespace testsupport {

/// The content folder the game ships (game.json, items.json, the levels), loaded once.
const content::ContentSet& ShippedContent();

/// A level made in code against the shipped goods: `platforms` platforms of road from z = 0,
/// the given holes and objects.
content::LevelDef TestLevel(int platforms, std::vector<content::LevelObject> objects = {},
                            std::vector<content::Hole> holes = {});

/// A scene set up as the game sets its own: the layers that pass through each other, a
/// wallet, the built screens with the touch handler on their touch surface, and a speed
/// overlay; the player, levels and finish zones come from the game's templates.
class GameScene {
public:
    explicit GameScene(std::uint64_t seed = 1);
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    /// The tuning the templates read (speeds, mass, start), from the shipped game.json.
    const content::GameSettings& Game() const { return ShippedContent().game; }

    engine::Template PlayerTemplate() const;
    engine::Template LevelTemplate(const content::LevelDef& level) const;
    engine::Template FinishTemplate() const;

    /// A player from the game's template at `at`, initialised with the scene's parts as the
    /// game initialises it.
    Player& SpawnPlayer(engine::vec3 at);
    engine::GameObject& SpawnLevel(const content::LevelDef& level);
    /// A good of the first shipped kind, from its template, loose at `at` and priced `price`.
    Item& SpawnGood(engine::vec3 at, int price);
    /// A finish zone from the game's template, its root at `at` (the end of a road).
    FinishZone& SpawnFinish(engine::vec3 at);

    engine::Scene scene;
    engine::HeadlessPlatform platform{scene};
    PlayerWallet& wallet;
    Screens screens;
    TouchHandler& touch;
    BoostSpeedEffect& boost;

private:
    content::ItemCatalog _catalog;
};

}  // namespace testsupport
