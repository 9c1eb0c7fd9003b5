/*
 * Sets up a scene from the shipped content and the templates made from it, for tests that need the
 * game's real parts. The constructor builds the fixed parts (wallet, screens, touch handler, speed
 * overlay), and the Spawn methods then instantiate templates into the same scene and place their
 * roots. Content and sounds are shared by the whole process, while each GameScene builds its own
 * item catalog.
 */
#include "support/GameScene.h"

#include <utility>

#include "cargo/Item.h"
#include "content/ContentLoader.h"
#include "content/FinishTemplate.h"
#include "content/GameSounds.h"
#include "content/Layers.h"
#include "content/PlayerTemplate.h"
#include "flow/PlayerWallet.h"
#include "player/BoostSpeedEffect.h"
#include "player/Player.h"
#include "player/TouchHandler.h"
#include "track/FinishZone.h"

namespace testsupport {

namespace {

/// One set of sounds for every template of the test executable, as the game shares one.
const content::GameSoundsPtr& Sounds() {
    static const content::GameSoundsPtr sounds = std::make_shared<const content::GameSounds>();
    return sounds;
}

}  // namespace

const content::ContentSet& ShippedContent() {
    // Loaded on the first call; later calls return the same object, so references into it, such as
    // the one Game() hands out, stay valid between tests.
    static const content::ContentSet set = content::LoadContent(TD_CONTENT_DIR);
    return set;
}

content::LevelDef TestLevel(int platforms, std::vector<content::LevelObject> objects,
                            std::vector<content::Hole> holes) {
    content::LevelDef level;
    level.file = "test level";
    level.name = "Test level";
    level.platforms = platforms;
    level.objects = std::move(objects);
    level.holes = std::move(holes);
    return level;
}

// Members initialise in the order the header declares them, and that order matters: BuildScreens
// needs the wallet's address, and the touch handler is added to a surface that the screens own.
GameScene::GameScene(std::uint64_t seed)
    : scene(seed),
      wallet(scene.CreateObject("Wallet").AddComponent<PlayerWallet>()),
      screens(BuildScreens(scene, {&wallet})),
      touch(screens.touchSurface->GetGameObject().AddComponent<TouchHandler>()),
      // The overlay's component without its bands: the session paints those, no test looks.
      boost(scene.CreateObject("Boost speed effect").AddComponent<BoostSpeedEffect>()),
      _catalog(content::MakeItemCatalog(ShippedContent().items)) {
    content::SetLayerCollisions(scene);
    boost.GetGameObject().SetActive(false);
}

engine::Template GameScene::PlayerTemplate() const {
    return content::MakePlayerTemplate(Game(), Sounds());
}

engine::Template GameScene::LevelTemplate(const content::LevelDef& level) const {
    return content::MakeLevelTemplate(level, _catalog);
}

engine::Template GameScene::FinishTemplate() const {
    return content::MakeFinishZoneTemplate(Sounds());
}

Player& GameScene::SpawnPlayer(engine::vec3 at) {
    // The template must carry its Player on the root object, because the result of GetComponent is
    // dereferenced unchecked.
    Player& player = *scene.Instantiate(PlayerTemplate()).GetComponent<Player>();
    player.GetTransform().SetPosition(at);
    player.Initialize(touch, boost, *screens.moneyEffect, wallet);
    return player;
}

engine::GameObject& GameScene::SpawnLevel(const content::LevelDef& level) {
    return scene.Instantiate(LevelTemplate(level));
}

Item& GameScene::SpawnGood(engine::vec3 at, int price) {
    // front() needs at least one shipped item.
    const content::ItemDef& kind = ShippedContent().items.front();
    engine::GameObject& good = scene.Instantiate(_catalog.at(kind.name)->Item());
    good.GetTransform().SetPosition(at);
    Item& item = *good.GetComponent<Item>();
    item.Initialize(kind.name, price);
    return item;
}

FinishZone& GameScene::SpawnFinish(engine::vec3 at) {
    engine::GameObject& root = scene.Instantiate(FinishTemplate());
    root.GetTransform().SetPosition(at);
    return *root.GetComponent<FinishZone>();
}

}  // namespace testsupport
