#pragma once
// Small scenes for the trading tests: the game's goods, cart, shops and buyers (from the shipped
// content, the player template and a test level's template), on the headless backend.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cargo/Buyer.h"
#include "cargo/BuyerDisplay.h"
#include "cargo/BuyerZone.h"
#include "cargo/IItemsSender.h"
#include "cargo/Item.h"
#include "cargo/ItemData.h"
#include "cargo/ItemTransmitter.h"
#include "cargo/ItemsStand.h"
#include "cargo/Shop.h"
#include "cargo/ShopDisplay.h"
#include "cargo/ShopSellZone.h"
#include "cargo/ShopingCart.h"
#include "cargo/ShoppingCartDisplay.h"
#include "cargo/Tomatoes.h"
#include "content/LevelTemplates.h"
#include "content/PlayerTemplate.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "player/Player.h"
#include "support/GameScene.h"

namespace cargotest {

using namespace engine;

/// The first kind of goods in items.json that is (or is not) tomatoes.
inline const content::ItemDef& ShippedKind(bool tomatoes = false) {
    for (const content::ItemDef& def : testsupport::ShippedContent().items)
        if ((def.component == "Tomatoes") == tomatoes) return def;
    throw std::logic_error("no shipped goods of that component");
}

/// Goods data with a test's name and price, its goods built by the template of a shipped kind
/// (the tomatoes' for `tomatoes`, else another's): the game's body, collider, layer and look.
inline std::shared_ptr<const ItemData> MakeData(std::string name, int price,
                                                bool tomatoes = false) {
    static const content::ItemCatalog catalog =
        content::MakeItemCatalog(testsupport::ShippedContent().items);
    return std::make_shared<ItemData>(name, price, name + "_icon",
                                      catalog.at(ShippedKind(tomatoes).name)->Item());
}

/// A sender that hands out goods made on the spot (or none), for feeding a recipient.
class Source : public IItemsSender {
public:
    // Yields no good and reports itself empty. It merely fills the sender argument of
    // TransmittingItem, which gets the good separately.
    Item* GetItem(const std::optional<std::string>&) override { return nullptr; }
    bool IsEmpty() const override { return true; }
};

struct CartParts {
    ShopingCart* cart = nullptr;
    ShoppingCartDisplay* display = nullptr;
    Text* label = nullptr;
    GameObject* body = nullptr;
    GameObject* crashBody = nullptr;
    Transform* mover = nullptr;
};

/// The cart of a player cloned from the game's template, with its pop-up and models; `mover` is
/// the player's root, which carries the cart.
inline CartParts BuildCart(testsupport::GameScene& game) {
    Player& player = *game.scene.Instantiate(game.PlayerTemplate()).GetComponent<Player>();
    CartParts parts;
    parts.cart = player.ShopingCart();
    parts.mover = &player.GetTransform();
    GameObject& cart = parts.cart->GetGameObject();
    parts.display = cart.FindChild("Cash pop-up")->GetComponent<ShoppingCartDisplay>();
    parts.label = cart.FindChild("Cash")->GetComponent<Text>();
    parts.body = parts.cart->BodyCart();
    parts.crashBody = cart.FindChild("Wreck look");
    return parts;
}

struct ShopParts {
    Shop* shop = nullptr;
    ItemsStand* stand = nullptr;
    ShopSellZone* zone = nullptr;
    Text* price = nullptr;
    Image* picture = nullptr;
};

/// The level template of a test level with this one object, its goods `data`: the game's shop or
/// buyer with its zone, stall or character and boards.
inline GameObject& BuildLevelObject(Scene& scene, const content::LevelObject& object,
                                    const std::shared_ptr<const ItemData>& data) {
    content::ItemCatalog catalog{{data->ItemName(), data}};
    GameObject& level =
        scene.Instantiate(content::MakeLevelTemplate(testsupport::TestLevel(0, {object}), catalog));
    return level.FindChild("Objects")->GetTransform().Children().front()->GetGameObject();
}

/// A shop on the side of the road that `at.x` is on, its zone from `at.z` over `zoneLength`
/// units of z. The zone lies across the middle of the road, where the tests' cart runs.
inline ShopParts BuildShop(Scene& scene, const vec3& at, std::shared_ptr<const ItemData> data,
                           float zoneLength = 20) {
    content::LevelObject o;
    o.type = content::ObjectType::Shop;
    o.side = at.x < 0 ? content::Side::Left : content::Side::Right;
    o.z = at.z + zoneLength / 2;
    o.item = data->ItemName();
    o.length = zoneLength;
    GameObject& root = BuildLevelObject(scene, o, data);
    ShopParts parts;
    parts.shop = root.GetComponent<Shop>();
    parts.stand = root.FindChild("Stand")->GetComponent<ItemsStand>();
    parts.zone = root.FindChild("Sell zone")->GetComponent<ShopSellZone>();
    parts.price = root.FindChild("Price board")->GetComponent<Text>();
    parts.picture = root.FindChild("Icon")->GetComponent<Image>();
    return parts;
}

struct BuyerParts {
    Buyer* buyer = nullptr;
    BuyerDisplay* display = nullptr;
    Text* count = nullptr;
    Image* picture = nullptr;
    Image* smile = nullptr;
    Animator* animator = nullptr;
    MeshRenderer* body = nullptr;
    Transform* reception = nullptr;
};

/// A buyer on the side of the road that `at.x` is on, at `at.z`, its zone `zoneLength` units of
/// z long across the middle of the road, where the tests' cart runs.
inline BuyerParts BuildBuyer(Scene& scene, const vec3& at, int orderPrice, int amount,
                             std::shared_ptr<const ItemData> data, float zoneLength = 6) {
    content::LevelObject o;
    o.type = content::ObjectType::Buyer;
    o.side = at.x < 0 ? content::Side::Left : content::Side::Right;
    o.z = at.z;
    o.item = data->ItemName();
    o.price = orderPrice;
    o.amount = amount;
    o.length = zoneLength;
    GameObject& root = BuildLevelObject(scene, o, data);
    BuyerParts parts;
    parts.buyer = root.GetComponent<Buyer>();
    parts.display = root.FindChild("Board")->GetComponent<BuyerDisplay>();
    parts.count = root.FindChild("Count")->GetComponent<Text>();
    parts.picture = root.FindChild("Picture")->GetComponent<Image>();
    parts.smile = root.FindChild("Smile")->GetComponent<Image>();
    parts.animator = root.GetComponent<Animator>();
    parts.body = root.FindChild("Torso")->GetComponent<MeshRenderer>();
    parts.reception = &root.FindChild("Reception point")->GetTransform();
    return parts;
}

/// Moves its object along +z at a set speed every frame, like the player's movement.
struct Driver : Component {
    float speed = 0;
    void Update() override {
        // Scaling by the frame time ties the distance to elapsed time: at speed 10, a frame of
        // 0.02 s moves the object 0.2 units. World space keeps the direction at +z even if the
        // object is turned.
        GetTransform().Translate({0, 0, speed * GetScene().GetTime().DeltaTime()}, Space::World);
    }
};

/// Records the cart's events with the frame and the value they came with.
struct CartLog {
    // What the value means depends on the event: ItemSold brings the number of goods, ItemSoldFree
    // the price of one good. The time is scene time in seconds.
    struct Entry {
        std::string event;
        int value;
        double time;
    };
    std::vector<Entry> entries;
    Subscriptions subs;

    // The handlers keep the addresses of this log and of the scene, so the log must stay where it
    // is once attached.
    void Attach(Scene& scene, ShopingCart& cart) {
        // Makes a handler that stamps its event's name on the entry. The name is kept as a bare
        // pointer, so pass string literals, which outlive the handler.
        auto log = [this, &scene](const char* name) {
            return [this, &scene, name](int v) {
                entries.push_back({name, v, scene.GetTime().TimeSinceStart()});
            };
        };
        subs += cart.ItemAdded.Add(log("ItemAdded"));
        subs += cart.ItemRemoved.Add(log("ItemRemoved"));
        subs += cart.ItemLost.Add(log("ItemLost"));
        subs += cart.ItemSold.Add(log("ItemSold"));
        subs += cart.ItemSoldFree.Add(log("ItemSoldFree"));
        subs += cart.CashCollected.Add(log("CashCollected"));
        // Crashed and SpeedBoosted carry no value, so they need handlers of their own, which
        // record 0.
        subs += cart.Crashed.Add([this, &scene] {
            entries.push_back({"Crashed", 0, scene.GetTime().TimeSinceStart()});
        });
        subs += cart.SpeedBoosted.Add([this, &scene] {
            entries.push_back({"SpeedBoosted", 0, scene.GetTime().TimeSinceStart()});
        });
    }
    // Returns copies in the order of arrival, so the result stays valid when the log is cleared or
    // grows.
    std::vector<Entry> Of(const std::string& event) const {
        std::vector<Entry> out;
        for (const auto& e : entries)
            if (e.event == event) out.push_back(e);
        return out;
    }
    // Keeps the order across different events, for checking how they interleave.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : entries) out.push_back(e.event);
        return out;
    }
};

/// A scene with a cart standing at the origin (outside every zone unless a test puts one there),
/// a little above y = 0 so that its player, with no road below, does not fall.
struct CargoScene : ::testing::Test, testsupport::GameScene {
    CartParts cart = BuildCart(*this);
    CartLog log;
    ItemTransmitter transmitter;
    Source source;

    CargoScene() {
        scene.Errors().SetPrint(false);
        PlaceCart({0, 0.05f, 0});
        log.Attach(scene, *cart.cart);
    }

    /// Moves the player so that its cart stands at `at`.
    void PlaceCart(const vec3& at) {
        cart.mover->SetPosition(at - cart.cart->GetTransform().LocalPosition());
    }

    /// A fresh good of `data`, held, at the world position `at`.
    Item& MakeGood(const std::shared_ptr<const ItemData>& data, const vec3& at = {0, 2, 5}) {
        GameObject& o = scene.Instantiate(data->Item());
        o.GetTransform().SetPosition(at);
        Item& item = *o.GetComponent<Item>();
        // Also puts the good into its held state, so it waits where it was placed and does not
        // fall.
        item.Initialize(data->ItemName(), data->Price());
        return item;
    }
    /// Sends `n` goods of `data` into the cart and lets them land.
    void Load(const std::shared_ptr<const ItemData>& data, int n) {
        // No time passes between these calls, so the goods set off together.
        for (int i = 0; i < n; ++i)
            transmitter.TransmittingItem(MakeGood(data), source, *cart.cart);
        // Moves the scene clock on by 0.6 s. A test that needs goods still in the air has to call
        // the transmitter itself.
        platform.RunSeconds(0.6f);
    }
    double Now() const { return scene.GetTime().TimeSinceStart(); }
};

}  // namespace cargotest
