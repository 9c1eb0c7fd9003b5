/*
 * Builds the goods and the levels as engine templates: each holds a function that creates its
 * objects in a scene when the template is cloned. MakeItemCatalog comes first, because shops and
 * buyers take their ItemData from the catalog by name. MakeLevelTemplate then lays the road
 * platform by platform with the holes cut out, sets up the objects and the town, and adds the
 * Level component at the root. The helpers put components on objects and hand them pointers to one
 * another, so that shops, buyers and their displays need not search the scene. All of it relies on
 * a LevelDef that has passed ParseLevel's checks.
 */
#include "content/LevelTemplates.h"

#include <algorithm>

#include "cargo/Buyer.h"
#include "cargo/BuyerDisplay.h"
#include "cargo/BuyerZone.h"
#include "cargo/Item.h"
#include "cargo/ItemsStand.h"
#include "cargo/Shop.h"
#include "cargo/ShopDisplay.h"
#include "cargo/ShopSellZone.h"
#include "cargo/Tomatoes.h"
#include "content/Layers.h"
#include "content/models/Models.h"
#include "content/models/Scenery.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "flow/Level.h"
#include "flow/Platform.h"
#include "flow/Road.h"
#include "track/Cash.h"
#include "track/Jumper.h"
#include "track/Obstacle.h"
#include "track/SpeedBooster.h"
#include "track/TextureChanger.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::vec3;

// The components and the content data each have their own constants for the road. If one side
// changes alone, the build stops here instead of placing objects off the ground.
static_assert(Platform::Length == static_cast<int>(PlatformLength));
static_assert(Road::LeftExtremePoint == RoadLeftEdge && Road::RightExtremePoint == RoadRightEdge);

// Every kind of goods weighs the same and meets the same air: a good knocked out of the cart
// (an impulse of 20 up) leaves at 8 units/s, rises about 3 units and lands about 3 units behind
// a cart at full speed, in the camera's view.
constexpr float GoodsMass = 2.5f;
constexpr float GoodsDrag = 0.3f;
// Zones are placed at half this height, so they reach from the road's surface up to 3.
constexpr float ZoneHeight = 3.0f;
// Where the stall and the buyers stand, off the road on their side.
constexpr float StallOffset = 5.2f;
constexpr float BuyerOffset = 5.0f;

const Color AwningColor{0.90f, 0.25f, 0.25f, 1};

// The position is relative to the parent. "Road" and "Objects" sit at the level's origin, so for
// their children it equals the coordinates of the level file.
GameObject& Child(Scene& scene, const std::string& name, Transform& parent, vec3 localPosition) {
    GameObject& o = scene.CreateObject(name, &parent);
    o.GetTransform().SetLocalPosition(localPosition);
    return o;
}

// Returns the collider so that a caller can still move its centre, as the track objects do.
engine::BoxCollider& TriggerBox(GameObject& o, vec3 size) {
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(true);
    return box;
}

/// Ground segments of one platform: its stretch of road minus the holes.
void BuildPlatform(Scene& scene, Transform& road, int index, const std::vector<Hole>& holes) {
    float start = PlatformLength * static_cast<float>(index);
    float end = start + PlatformLength;
    GameObject& platform = Child(scene, "Platform " + std::to_string(index + 1), road,
                                 vec3(0, 0, start + PlatformLength * 0.5f));
    platform.AddComponent<Platform>();
    // Starts as the whole stretch and is cut by one hole after another. On the platform from 0 to
    // 20 a hole from 5 to 8 leaves {0, 5} and {8, 20}. A hole from 18 to 24 crosses a border: this
    // platform keeps {0, 18} and the next one, cutting the same hole, keeps {24, 40}.
    std::vector<std::pair<float, float>> pieces{{start, end}};
    for (auto& h : holes) {
        std::vector<std::pair<float, float>> next;
        for (auto [a, b] : pieces) {
            float ha = h.z, hb = h.z + h.length;
            // A hole that only touches the piece leaves it whole.
            if (hb <= a || ha >= b) {
                next.push_back({a, b});
                continue;
            }
            // The strict comparisons drop empty pieces, so no ground collider of zero length is
            // made when a hole starts or ends exactly at a piece's edge.
            if (ha > a) next.push_back({a, ha});
            if (hb < b) next.push_back({hb, b});
        }
        pieces = std::move(next);
    }
    const float width = RoadRightEdge - RoadLeftEdge;
    int n = 0;
    for (auto [a, b] : pieces) {
        // The pieces are in road coordinates but the ground is a child of the platform, whose
        // origin is its middle: {8, 20} on the first platform has its centre at 14 and so lies at
        // 14 - 10 = 4.
        float mid = (a + b) * 0.5f - (start + PlatformLength * 0.5f);
        // The collider is 1 high, so at -0.5 its top is at y = 0, where everything else stands.
        // The model is raised by the same 0.5.
        GameObject& ground = Child(scene, "Ground " + std::to_string(++n), platform.GetTransform(),
                                   vec3(0, -0.5f, mid));
        // The player's ground check looks for this layer; without it the piece would not count as
        // ground.
        ground.SetLayer(LayerGround);
        ground.AddComponent<engine::BoxCollider>().SetSize(vec3(width, 1, b - a));
        models::RoadPlatform(scene, ground.GetTransform(), width, b - a)
            .GetTransform()
            .SetLocalPosition(vec3(0, 0.5f, 0));
    }
}

void BuildShop(Scene& scene, Transform& parent, const LevelObject& o, int index,
               const ItemCatalog& catalog) {
    // Points from the middle of the road to the shop's side: -1 is left, 1 is right.
    const float sign = o.side == Side::Left ? -1.0f : 1.0f;
    // The root stays at x = 0 and only follows z, so the zone can use o.x as it is. BuildBuyer
    // places its root differently.
    GameObject& root =
        Child(scene, "Shop " + std::to_string(index) + " " + o.item, parent, vec3(0, 0, o.z));
    Shop& shop = root.AddComponent<Shop>();

    GameObject& zone =
        Child(scene, "Sell zone", root.GetTransform(), vec3(o.x, ZoneHeight * 0.5f, 0));
    TriggerBox(zone, vec3(SideZoneWidth, ZoneHeight, o.length));
    auto& sellZone = zone.AddComponent<ShopSellZone>();

    // The stall: a counter with the stand on top, an awning and the price board above.
    GameObject& stall = Child(scene, "Stall", root.GetTransform(), vec3(sign * StallOffset, 0, 0));
    // Its open side faces the road.
    models::ShopStand(scene, stall.GetTransform(), std::min(o.length, 5.0f), AwningColor, -sign);
    // The stand hangs under the stall, so its height and offset move with it.
    GameObject& standObject = Child(scene, "Stand", stall.GetTransform(), vec3(0, 1.1f, 0.9f));
    // Turned half round on the right, the stand's local x axis points to the road on both sides.
    if (o.side == Side::Right) standObject.GetTransform().SetLocalEulerAngles(vec3(0, 180, 0));
    auto& stand = standObject.AddComponent<ItemsStand>();

    engine::Text& price = engine::ui::CreateWorldLabel(scene, "Price board", stall.GetTransform(),
                                                       vec3(0, 4.1f, 0), {260, 110}, 0.01f);
    price.SetFontSize(64);
    auto& icon = engine::ui::CreateElement(scene, "Icon", price.GetTransform());
    // Anchored to the left edge of the price label, the icon sits beside the number rather than
    // over it.
    icon.SetAnchor({0, 0.5f}).SetSizeDelta({90, 90}).SetAnchoredPosition({-50, 0});
    auto& iconImage = icon.GetGameObject().AddComponent<engine::Image>();
    auto& display = price.GetGameObject().AddComponent<ShopDisplay>();
    display.SetItemPrice(&price);
    display.SetItemSprite(&iconImage);

    shop.SetShopSellZone(&sellZone);
    // The lookup expects the good to exist: ParseLevel has checked the name against the same items
    // the catalog must be made from.
    shop.SetItemData(catalog.at(o.item));
    shop.SetItemsStand(&stand);
    shop.SetShopDisplay(&display);
}

void BuildBuyer(Scene& scene, Transform& parent, const LevelObject& o, int index,
                const ItemCatalog& catalog) {
    const float sign = o.side == Side::Left ? -1.0f : 1.0f;
    // Unlike a shop's root, this one stands beside the road at x = -5 or 5, so positions below it
    // count from there.
    GameObject& root = Child(scene, "Buyer " + std::to_string(index) + " " + o.item, parent,
                             vec3(sign * BuyerOffset, 0, o.z));
    auto& animator = root.AddComponent<engine::Animator>();
    animator.DefineBool(Buyer::Carrying);
    models::CharacterModel body = models::Buyer(scene, root.GetTransform());
    // The yaw is 90 degrees on the left and -90 on the right. Only the model is turned, not the
    // root, so the sideways offsets of the zone and the reception point keep the level's axes.
    body.root->GetTransform().SetLocalEulerAngles(vec3(0, sign * -90, 0));  // facing the road
    // Lies 0.6 toward the road from the buyer: at x = -4.4 for one on the left at -5.
    GameObject& reception =
        Child(scene, "Reception point", root.GetTransform(), vec3(-sign * 0.6f, 1.2f, 0));

    // Takes the root's offset back out of o.x, which is a road coordinate. A zone centred at -3
    // with the buyer at -5 gets a local x of 2 and ends up at -3 again.
    GameObject& zone = Child(scene, "Zone", root.GetTransform(),
                             vec3(o.x - sign * BuyerOffset, ZoneHeight * 0.5f, 0));
    TriggerBox(zone, vec3(SideZoneWidth, ZoneHeight, o.length));
    auto& buyerZone = zone.AddComponent<BuyerZone>();

    // The board holds the goods picture and the count on one plate, the picture just left of
    // the count, and the smile: the smile shows when the other two hide, so it must not be a
    // child of either. A free buyer's board also carries a warning sign beside the plate.
    engine::Text& board = engine::ui::CreateWorldLabel(scene, "Board", root.GetTransform(),
                                                       vec3(0, 3.0f, 0), {260, 110}, 0.01f);
    auto& plate = engine::ui::CreateElement(scene, "Plate", board.GetTransform());
    plate.SetSizeDelta({250, 104});
    auto& plateImage = plate.GetGameObject().AddComponent<engine::Image>("rounded");
    auto& picture = engine::ui::CreateElement(scene, "Picture", board.GetTransform());
    picture.SetSizeDelta({84, 84}).SetAnchoredPosition({-72, 0});
    auto& pictureImage = picture.GetGameObject().AddComponent<engine::Image>();
    auto& countRect = engine::ui::CreateElement(scene, "Count", board.GetTransform());
    // With the pivot on its left edge the count starts at -24 however many digits it has. The
    // picture, 84 wide around -72, ends at -30, which leaves a gap of 6.
    countRect.SetPivot({0, 0.5f}).SetSizeDelta({150, 110}).SetAnchoredPosition({-24, 0});
    auto& count = countRect.GetGameObject().AddComponent<engine::Text>();
    count.SetFontSize(60);
    count.SetAlignment(engine::TextAlignment::MiddleLeft);
    count.SetOutline(engine::ui::WorldLabelOutline);
    auto& warning = engine::ui::CreateElement(scene, "Warning", board.GetTransform());
    // The sign is 90 wide around -175 and ends at -130, just clear of the plate, whose left edge
    // is at -125.
    warning.SetSizeDelta({90, 90}).SetAnchoredPosition({-175, 0});
    auto& warningImage = warning.GetGameObject().AddComponent<engine::Image>("warning");
    // Starts hidden; the display below holds its image and can bring it up.
    warning.GetGameObject().SetActive(false);
    auto& smile = engine::ui::CreateElement(scene, "Smile", board.GetTransform());
    smile.SetSizeDelta({110, 110});
    auto& smileImage = smile.GetGameObject().AddComponent<engine::Image>();
    auto& display = board.GetGameObject().AddComponent<BuyerDisplay>();
    display.SetCountHeader(&count);
    display.SetItem(&pictureImage);
    display.SetSmile(&smileImage);
    display.SetPlate(&plateImage);
    display.SetWarning(&warningImage);
    display.SetSpriteSmiles({"smile_happy", "smile_grin", "smile_wink"});

    auto& buyer = root.AddComponent<Buyer>();
    buyer.SetOrderPrice(o.price);
    buyer.SetAmountItems(o.amount);
    // The buyer shares the catalog's ItemData with the shops that sell the same good.
    buyer.SetItemData(catalog.at(o.item));
    buyer.SetBuyerZone(&buyerZone);
    buyer.SetBuyerDisplay(&display);
    buyer.SetReceptionPoint(&reception.GetTransform());
    buyer.SetMeshRenderer(body.body);
}

/// The ramp's stripes run toward the jump: its top cycles through the stripe textures.
void AnimateRampStripes(GameObject& ramp, GameObject& top) {
    // The changer sits on the ramp's root while the textures change on the separate model below
    // it.
    auto& changer = ramp.AddComponent<TextureChanger>();
    changer.SetRamp(&top);
    changer.SetTextures({"ramp_0", "ramp_1", "ramp_2"});
}

void BuildTrackObject(Scene& scene, Transform& parent, const LevelObject& o, int index) {
    std::string name = std::string(ObjectTypeName(o.type)) + " " + std::to_string(index);
    // The trigger and the component go on this root, the look on a child, so the model can be
    // moved without shifting the trigger.
    GameObject& root = Child(scene, name, parent, vec3(o.x, 0, o.z));
    switch (o.type) {
        case ObjectType::Obstacle: {
            GameObject& look = models::Barrier(scene, root.GetTransform(), o.width);
            // The box is 2 high with its centre at 1, so it stands on the road instead of sinking
            // halfway into it. The other track objects do the same.
            TriggerBox(root, vec3(o.width, 2.0f, 0.6f)).SetCenter(vec3(0, 1, 0));
            auto& obstacle = root.AddComponent<Obstacle>();
            obstacle.SetDamage(o.damage);
            obstacle.SetLook(&look.GetTransform());
            break;
        }
        case ObjectType::Cash:
            models::Cash(scene, root.GetTransform())
                .GetTransform()
                .SetLocalPosition(vec3(0, 0.6f, 0));
            TriggerBox(root, vec3(1.0f, 2.0f, 1.0f)).SetCenter(vec3(0, 1, 0));
            root.AddComponent<Cash>();
            break;
        case ObjectType::Booster:
            models::Booster(scene, root.GetTransform(), engine::vec2(o.width, 2.5f));
            TriggerBox(root, vec3(o.width, 2.0f, 2.5f)).SetCenter(vec3(0, 1, 0));
            root.AddComponent<SpeedBooster>();
            break;
        case ObjectType::Ramp: {
            GameObject& top = models::Ramp(scene, root.GetTransform(), o.width, 2.2f, 0.7f);
            // The shift is half of the 2.2 passed to the model above; the two numbers have to
            // change together.
            top.GetTransform().SetLocalPosition(vec3(0, 0, -1.1f));
            AnimateRampStripes(root, top);
            TriggerBox(root, vec3(o.width, 2.0f, 2.0f)).SetCenter(vec3(0, 1, 0));
            root.AddComponent<Jumper>();
            break;
        }
        // Shops and buyers never get here: MakeLevelTemplate sends them to builders of their own.
        default:
            break;
    }
}

/// The town around the level's road, reaching past the finish that follows it.
void BuildScenery(Scene& scene, Transform& parent, const LevelDef& level) {
    constexpr float FinishLength = 30;  // the finish zone's own stretch of road
    models::StreetPlan plan;
    plan.start = 0;
    // Ten platforms of 20 and the finish make a street that ends at 230.
    plan.end = PlatformLength * static_cast<float>(level.platforms) + FinishLength;
    plan.roadHalfWidth = (RoadRightEdge - RoadLeftEdge) * 0.5f;
    for (const LevelObject& o : level.objects) {
        if (o.type != ObjectType::Shop && o.type != ObjectType::Buyer) continue;
        // Even a short zone keeps at least 3 units of the street clear: a buyer of length 1 at z =
        // 30 takes 28.5 to 31.5. Index 0 is the left side and 1 the right.
        float half = std::max(o.length, 3.0f) * 0.5f;
        plan.busy[o.side == Side::Left ? 0 : 1].push_back({o.z - half, o.z + half});
    }
    for (const Hole& h : level.holes) plan.gaps.push_back({h.z, h.z + h.length});
    // Made from the level alone, so each build of the same level passes the same seed. Ten
    // platforms and 12 objects give 79190 + 372 + 1 = 79563. Moving an object keeps the seed,
    // while adding one changes it.
    plan.seed = static_cast<std::uint32_t>(level.platforms * 7919 + level.objects.size() * 31 + 1);
    models::Street(scene, parent, plan);
}

}  // namespace

// Gives each good one shared ItemData, found by name, with the template that clones the good. Of
// two definitions with the same name the later one replaces the earlier.
ItemCatalog MakeItemCatalog(const std::vector<ItemDef>& items) {
    ItemCatalog catalog;
    for (const ItemDef& def : items) {
        // The definition is captured by copy, because the template may be cloned long after the
        // items list is gone.
        engine::Template tpl(def.name, [def](Scene& scene, Transform* parent) -> GameObject& {
            GameObject& o = scene.CreateObject(def.name, parent);
            o.SetLayer(LayerGoods);
            // The model stands on y = 0; lowered by half its height it fills the collider's box.
            models::Goods(scene, o.GetTransform(), def.model, def.look.size, def.look.color)
                .GetTransform()
                .SetLocalPosition(vec3(0, -def.look.size.y * 0.5f, 0));
            auto& body = o.AddComponent<engine::Rigidbody>();
            body.SetMass(GoodsMass);
            body.SetDrag(GoodsDrag);
            // The sphere takes half the largest side, so it encloses the longest axis: a size of 1
            // by 0.8 by 1 gives a radius of 0.5. A shape other than "sphere" gets a box.
            if (def.look.shape == "sphere")
                o.AddComponent<engine::SphereCollider>().SetRadius(
                    std::max({def.look.size.x, def.look.size.y, def.look.size.z}) * 0.5f);
            else
                o.AddComponent<engine::BoxCollider>().SetSize(def.look.size);
            if (def.component == "Tomatoes")
                o.AddComponent<Tomatoes>();
            else
                o.AddComponent<Item>();
            return o;
        });
        catalog[def.name] = std::make_shared<const ItemData>(def.name, def.price, def.icon, tpl);
    }
    return catalog;
}

// The function holds its own copies of the level and the catalog, so the template does not depend
// on the caller's. The catalog's copy still points to the same ItemData objects.
engine::Template MakeLevelTemplate(const LevelDef& level, const ItemCatalog& catalog) {
    std::string name = level.name.empty() ? level.file : level.name;
    return engine::Template(
        name, [level, catalog, name](Scene& scene, Transform* parent) -> GameObject& {
            GameObject& root = scene.CreateObject("Level " + name, parent);
            GameObject& road = Child(scene, "Road", root.GetTransform(), vec3(0));
            road.AddComponent<Road>();
            // A quit asked meanwhile ends the build where it is: the game is going anyway.
            for (int i = 0; i < level.platforms && !scene.StopRequested(); ++i)
                BuildPlatform(scene, road.GetTransform(), i, level.holes);
            GameObject& things = Child(scene, "Objects", root.GetTransform(), vec3(0));
            // Counts all objects together, whatever their type, so the number in an object's name
            // is its place in the file plus one: objects[3] gets number 4.
            int index = 0;
            for (const LevelObject& o : level.objects) {
                if (scene.StopRequested()) break;
                ++index;
                if (o.type == ObjectType::Shop)
                    BuildShop(scene, things.GetTransform(), o, index, catalog);
                else if (o.type == ObjectType::Buyer)
                    BuildBuyer(scene, things.GetTransform(), o, index, catalog);
                else
                    BuildTrackObject(scene, things.GetTransform(), o, index);
            }
            // The town, the Level component and the return also happen after a stop, so the caller
            // gets a valid root even when the road or the objects are cut short.
            BuildScenery(scene, root.GetTransform(), level);
            // Added last, when the road, the objects and the town already hang under the root.
            root.AddComponent<Level>();
            return root;
        });
}

}  // namespace content
