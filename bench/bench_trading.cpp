// Cost of one fixed step plus one frame of the trading scene: one cart driven along the road,
// four shops of 28 goods, four buyers (paid and free), goods in flight and loose in the cart.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "cargo/Buyer.h"
#include "cargo/BuyerDisplay.h"
#include "cargo/BuyerZone.h"
#include "cargo/Item.h"
#include "cargo/ItemData.h"
#include "cargo/ItemsStand.h"
#include "cargo/Shop.h"
#include "cargo/ShopDisplay.h"
#include "cargo/ShopSellZone.h"
#include "cargo/ShopingCart.h"
#include "cargo/ShoppingCartDisplay.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"

using namespace engine;

namespace {

constexpr float Step = Time::FixedStep;  // one frame of this length runs exactly one fixed step

// The builder captures the name by value because the template is stored in the returned ItemData
// and runs after this function has ended. The other builders here can capture by reference, since
// they are instantiated before their function returns.
std::shared_ptr<const ItemData> Goods(const std::string& name, int price) {
    Template tpl(name, [name](Scene& s, Transform* parent) -> GameObject& {
        GameObject& o = s.CreateObject(name, parent);
        // Item::Awake looks for a rigid body and a collider on its own object and throws when
        // either is missing, so a good needs both.
        o.AddComponent<Rigidbody>().SetMass(0.2f);
        o.AddComponent<BoxCollider>().SetSize(vec3(0.3f));
        o.AddComponent<Item>();
        return o;
    });
    return std::make_shared<ItemData>(name, price, name + "_icon", tpl);
}

// Moves its object along world z by speed times the frame time: at speed 10 and a 0.02 s frame
// that is 0.2 units. Speed 0 parks it.
struct Driver : Component {
    float speed = 10;
    void Update() override {
        GetTransform().Translate({0, 0, speed * GetScene().GetTime().DeltaTime()}, Space::World);
    }
};

// The builder passes the cart out through the captured `result`, which is set while Instantiate
// runs and must not be read before. The scene owns the cart, so the reference is good only as long
// as the scene.
ShopingCart& BuildCart(Scene& scene, float z) {
    ShopingCart* result = nullptr;
    Template tpl("cart", [&](Scene& s, Transform* parent) -> GameObject& {
        GameObject& cart = s.CreateObject("cart", parent);
        cart.GetTransform().SetPosition({0, 0.05f, z});
        cart.AddComponent<Rigidbody>().SetKinematic(true);
        BoxCollider& floor = cart.AddComponent<BoxCollider>();
        floor.SetSize({2.4f, 0.2f, 3.0f});
        floor.SetCenter({0, 0.1f, 0.2f});
        // Each row is a centre and a size. The inner faces meet the floor's edges: the floor
        // reaches x = 1.2, and a wall centred at 1.25 and 0.1 thick starts there. Along z the
        // floor spans -1.3 to 1.7, matching the walls at -1.35 and 1.75. Goods would fall out
        // through a gap.
        const vec3 walls[4][2] = {{{-1.25f, 0.6f, 0.2f}, {0.1f, 1, 3}},
                                  {{1.25f, 0.6f, 0.2f}, {0.1f, 1, 3}},
                                  {{0, 0.6f, -1.35f}, {2.4f, 1, 0.1f}},
                                  {{0, 0.6f, 1.75f}, {2.4f, 1, 0.1f}}};
        for (const auto& w : walls) {
            GameObject& wall = s.CreateObject("wall", &cart.GetTransform());
            wall.GetTransform().SetLocalPosition(w[0]);
            wall.AddComponent<BoxCollider>().SetSize(w[1]);
        }
        GameObject& body = s.CreateObject("body", &cart.GetTransform());
        GameObject& wreck = s.CreateObject("wreck", &cart.GetTransform());
        wreck.SetActive(false);
        GameObject& popup = s.CreateObject("popup", &cart.GetTransform());
        Text& label = ui::CreateWorldLabel(s, "cash", popup.GetTransform(), {0, 2.5f, 0});
        auto& display = popup.AddComponent<ShoppingCartDisplay>();
        display.SetCashHeader(&label);
        popup.SetActive(false);
        result = &cart.AddComponent<ShopingCart>();
        result->SetDisplay(&display);
        result->SetBodyCart(&body);
        result->SetCrashBodyCart(&wreck);
        cart.AddComponent<Driver>();
        return cart;
    });
    scene.Instantiate(tpl);
    return *result;
}

void BuildShop(Scene& scene, float z, std::shared_ptr<const ItemData> data) {
    Template tpl("shop", [&](Scene& s, Transform* parent) -> GameObject& {
        GameObject& shop = s.CreateObject("shop", parent);
        shop.GetTransform().SetPosition({6, 0, z});
        GameObject& zone = s.CreateObject("zone", &shop.GetTransform());
        // The shop stands at x = 6, so -6 puts the zone on the cart's line at x = 0. Half the
        // length of 15 as the z offset makes it start level with the shop: a shop at 20 covers 20
        // to 35.
        zone.GetTransform().SetLocalPosition({-6, 1.5f, 7.5f});
        BoxCollider& box = zone.AddComponent<BoxCollider>();
        box.SetTrigger(true);
        box.SetSize({8, 4, 15});
        auto& sellZone = zone.AddComponent<ShopSellZone>();
        auto& stand = s.CreateObject("stand", &shop.GetTransform()).AddComponent<ItemsStand>();
        GameObject& board = s.CreateObject("board", &shop.GetTransform());
        Text& price = ui::CreateWorldLabel(s, "price", board.GetTransform(), {0, 3, 0});
        auto& display = board.AddComponent<ShopDisplay>();
        display.SetItemPrice(&price);
        display.SetItemSprite(&board.AddComponent<Image>());
        auto& c = shop.AddComponent<Shop>();
        c.SetShopSellZone(&sellZone);
        c.SetItemData(data);
        c.SetItemsStand(&stand);
        c.SetShopDisplay(&display);
        return shop;
    });
    scene.Instantiate(tpl);
}

// A price of 0 makes the buyer free, and its board then shows "Free" instead of the amount.
void BuildBuyer(Scene& scene, float z, int price, int amount,
                std::shared_ptr<const ItemData> data) {
    Template tpl("buyer", [&](Scene& s, Transform* parent) -> GameObject& {
        GameObject& buyer = s.CreateObject("buyer", parent);
        buyer.GetTransform().SetPosition({-6, 0, z});
        buyer.AddComponent<Animator>().DefineBool(Buyer::Carrying);
        auto& body = buyer.AddComponent<MeshRenderer>(MeshShape::Capsule);
        GameObject& zone = s.CreateObject("zone", &buyer.GetTransform());
        // Shifts the zone back to x = 0, where the cart drives. It is centred on the buyer along
        // z, so a buyer at 45 covers 42 to 48.
        zone.GetTransform().SetLocalPosition({6, 1.5f, 0});
        BoxCollider& box = zone.AddComponent<BoxCollider>();
        box.SetTrigger(true);
        box.SetSize({8, 4, 6});
        auto& buyerZone = zone.AddComponent<BuyerZone>();
        GameObject& hands = s.CreateObject("hands", &buyer.GetTransform());
        // The hands must be a direct child of the buyer, because Buyer::GetPosition returns their
        // local position as the landing point.
        hands.GetTransform().SetLocalPosition({0, 1.2f, 0.4f});
        GameObject& board = s.CreateObject("board", &buyer.GetTransform());
        Text& count = ui::CreateWorldLabel(s, "count", board.GetTransform(), {0, 3, 0});
        auto& display = board.AddComponent<BuyerDisplay>();
        display.SetCountHeader(&count);
        display.SetItem(&s.CreateObject("picture", &board.GetTransform()).AddComponent<Image>());
        display.SetSmile(&s.CreateObject("smile", &board.GetTransform()).AddComponent<Image>());
        // ShowSmile throws when the list is empty, so a paid buyer needs at least one sprite.
        display.SetSpriteSmiles({"smile"});
        auto& b = buyer.AddComponent<Buyer>();
        b.SetOrderPrice(price);
        b.SetAmountItems(amount);
        b.SetItemData(data);
        b.SetBuyerZone(&buyerZone);
        b.SetBuyerDisplay(&display);
        b.SetReceptionPoint(&hands.GetTransform());
        b.SetMeshRenderer(&body);
        return buyer;
    });
    scene.Instantiate(tpl);
}

/// The road of the run: shops at z = 20, 60, 100, 140 (zones 15 long), buyers at 45, 85, 125,
/// 165 (two paid orders of 10, two free ones). The stands are full before the cart sets off.
struct TradingScene {
    std::unique_ptr<Scene> scene;
    // Points into `scene` and dies with it.
    ShopingCart* cart = nullptr;

    explicit TradingScene(float cartZ) {
        scene = std::make_unique<Scene>(7);
        auto apple = Goods("Apple", 10), pear = Goods("Pear", 15);
        auto melon = Goods("Melon", 5), plum = Goods("Plum", 20);
        BuildShop(*scene, 20, apple);
        BuildShop(*scene, 60, pear);
        BuildShop(*scene, 100, melon);
        BuildShop(*scene, 140, plum);
        // Paid orders are 10 apples and 10 melons. The last buyer takes apples again, for free,
        // and nobody wants the plums.
        BuildBuyer(*scene, 45, 50, 10, apple);
        BuildBuyer(*scene, 85, 0, 0, pear);
        BuildBuyer(*scene, 125, 80, 10, melon);
        BuildBuyer(*scene, 165, 0, 0, apple);
        cart = &BuildCart(*scene, cartZ);
        // The cart waits at its start while the stands fill, so runs begin from the same state.
        // With cartZ = 0 it is well short of the first zone at z = 20.
        cart->GetComponent<Driver>()->speed = 0;
        for (int i = 0; i < 150; ++i) scene->Frame(Step);  // 3 s: every stand is full
        cart->GetComponent<Driver>()->speed = 10;
    }
    // The last buyer's zone ends at z = 168, so at 175 the selling is over. From 0 that takes
    // about 875 frames of 0.2 units.
    bool Done() const { return cart->GetTransform().Position().z > 175; }
};

/// The whole run, frame by frame: cruising, loading in the shops, selling to the buyers.
void BM_TradingRun(benchmark::State& state) {
    auto run = std::make_unique<TradingScene>(0.0f);
    std::size_t maxGoods = 0;
    for (auto _ : state) {
        run->scene->Frame(Step);
        maxGoods = std::max(maxGoods, run->cart->Count());
        if (run->Done()) {
            // Rebuilding includes the 150 filling frames, which must stay out of the measured
            // time.
            state.PauseTiming();
            run = std::make_unique<TradingScene>(0.0f);
            state.ResumeTiming();
        }
    }
    state.counters["max_goods_in_cart"] = static_cast<double>(maxGoods);
}

/// The busiest stretch: the cart crossing the fourth shop's zone with the goods of three shops,
/// less those sold, loose in the bed
/// and the stand's goods in flight, one every 0.05 s.
void BM_TradingLoading(benchmark::State& state) {
    // Drives from z = 0 to 139 outside the timed loop, about 695 frames, so the goods in the cart
    // come from real loading and selling.
    auto make = [] {
        auto run = std::make_unique<TradingScene>(0.0f);
        while (run->cart->GetTransform().Position().z < 139) run->scene->Frame(Step);
        return run;
    };
    auto run = make();
    // Read once, from the first run; the rebuilt runs do not update it.
    const double atEntry = static_cast<double>(run->cart->Count());
    int frames = 0;
    for (auto _ : state) {
        run->scene->Frame(Step);
        // 70 frames move the cart 14 units, from 139 to 153, still inside the zone that ends at
        // 155.
        if (++frames == 70) {  // 1.4 s: the stand is empty
            state.PauseTiming();
            run = make();
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.counters["goods_at_entry"] = atEntry;
}

}  // namespace

BENCHMARK(BM_TradingRun)->Unit(benchmark::kMicrosecond);
// The library would choose the iteration count from timed work alone, while every 70 timed frames
// cost about 845 untimed ones in make(). Fixing it at 2000 limits that to 28 rebuilds.
BENCHMARK(BM_TradingLoading)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK_MAIN();
