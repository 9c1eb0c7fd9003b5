/*
 * Runs a shop built from level content against the player's cart on the headless platform and
 * checks the trade from both ends. Goods appear on the stand over time; a cart inside the sell
 * zone then draws them off one at a time until the stand is empty or the cart leaves. The tests
 * move the cart by setting its position, step the clock, and compare the stand's count, the cart's
 * count and the times logged by the base fixture. Most timings depend on two intervals: 0.1 s to
 * make a good and 0.05 s to hand one over.
 */
#include "CargoFixture.h"

using namespace cargotest;

namespace {
// Members initialise in declaration order: the goods data must exist before the shop that sells
// it, and the shop before the reference to its stand. The zone spans z = 20 to 40, so the cart
// starts outside it at the origin.
struct Shops : CargoScene {
    std::shared_ptr<const ItemData> apple = MakeData("Apple", 25);
    ShopParts shop = BuildShop(scene, {6, 0, 20}, apple, 20);
    ItemsStand& stand = *shop.stand;
    ShopingCart& c = *cart.cart;

    // 28 goods at 0.1 s each take 2.8 s; the extra 0.1 s is slack.
    void Fill() { platform.RunSeconds(2.9f); }
    // z = 30 is the middle of the zone.
    void Enter() { PlaceCart({0, 0.05f, 30}); }
    void Leave() { PlaceCart({0, 0.05f, 0}); }
};
}  // namespace

TEST_F(Shops, StandFillsOneGoodEveryTenthOfASecondInSevenSlopingRowsOfFour) {
    // The shop starts in the first frame, at 0 s; the first good comes with the frame at 0.1 s.
    platform.Step(6);
    EXPECT_EQ(stand.Count(), 0u);
    platform.Step(1);
    EXPECT_EQ(stand.Count(), 1u);
    platform.RunSeconds(2.7f);  // 2.8 s
    EXPECT_EQ(stand.Count(), 28u);
    platform.RunSeconds(1);
    ASSERT_EQ(stand.Count(), 28u);
    std::vector<Item*> goods = stand.Items();
    for (int i = 0; i < 28; ++i) {
        const int slot = i % 4, row = i / 4;
        const float s = static_cast<float>(slot), r = static_cast<float>(row);
        // Slots step sideways and down, rows step along z. Good 27 is slot 3 of row 6: x = 0.6 -
        // 1.2 = -0.6, y = 0.25 - 0.6 = -0.35, z = -2.7 + 3.0 = 0.3.
        const vec3 expected(0.6f - 0.4f * s, 0.25f - 0.2f * s, -2.7f + 0.5f * r);
        Transform& t = goods[i]->GetTransform();
        EXPECT_EQ(t.Parent(), &stand.GetTransform());
        EXPECT_NEAR(glm::length(t.LocalPosition() - expected), 0, 1e-5f) << i;
        EXPECT_FLOAT_EQ(t.LocalScale().x, 1.0f);  // grown into its slot
        EXPECT_TRUE(goods[i]->IsHeld());
        EXPECT_EQ(goods[i]->Name(), "Apple");
        EXPECT_EQ(goods[i]->Price(), 25);
    }
    EXPECT_NEAR(goods[27]->GetTransform().LocalPosition().z, 0.3f, 1e-5f);
}

TEST_F(Shops, GoodsGrowIntoTheirSlots) {
    platform.Step(7);
    ASSERT_EQ(stand.Count(), 1u);
    Transform& t = stand.Items()[0]->GetTransform();
    EXPECT_LT(t.LocalScale().x, 0.2f);
    platform.RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1.0f);
}

TEST_F(Shops, BoardReadsThePriceAndShowsThePicture) {
    platform.Step();
    EXPECT_EQ(shop.price->GetText(), "25$");
    EXPECT_EQ(shop.picture->Sprite(), "Apple_icon");
    transmitter.TransmittingItem(MakeGood(apple), source, c);
    // Read with no step in between, so the cart's label must change within the transmitting call
    // itself. It puts the sign before the number, the shop's board after it.
    EXPECT_EQ(cart.label->GetText(), "$25");
}

TEST_F(Shops, CartThatStaysInAFullShopGetsAllGoodsOneEveryTwentiethOfASecond) {
    Fill();
    Enter();
    // 28 goods at 0.05 s need about 1.4 s, so the transfer has ended well before the checks.
    platform.RunSeconds(2);
    EXPECT_TRUE(stand.IsEmpty());
    auto added = log.Of("ItemAdded");
    ASSERT_EQ(added.size(), 28u);
    for (std::size_t i = 1; i < added.size(); ++i)
        EXPECT_NEAR(added[i].time - added[i - 1].time, 0.05, 1e-6) << i;
    EXPECT_EQ(c.Count(), 28u);
    EXPECT_FALSE(shop.shop->IsTransmitting());
}

TEST_F(Shops, LeavingStopsTheTransferAndASecondVisitTakesTheRest) {
    Fill();
    Enter();
    platform.RunUntil([&] { return c.Count() == 10; }, 200);
    Leave();
    // Long enough for ten more goods at 0.05 s each, so a transfer that kept running would show in
    // both counts.
    platform.RunSeconds(0.5f);
    EXPECT_EQ(c.Count(), 10u);
    EXPECT_EQ(stand.Count(), 18u);
    Enter();
    platform.RunSeconds(1.5f);
    EXPECT_EQ(c.Count(), 28u);
    EXPECT_TRUE(stand.IsEmpty());
}

TEST_F(Shops, CartEnteringWhileTheStandFillsEmptiesItAndLaterGoodsStay) {
    Enter();
    platform.RunSeconds(2.9f);
    // The transfer outran the filling and ended; goods made after that stay on the stand.
    EXPECT_FALSE(shop.shop->IsTransmitting());
    EXPECT_GT(stand.Count(), 20u);
    // Goods taken away are not replaced: the stand makes 28 in total, wherever they end up.
    EXPECT_EQ(c.Count() + stand.Count(), 28u);
}

TEST_F(Shops, EmptyStandRefusesAnyTake) {
    EXPECT_TRUE(stand.IsEmpty());
    EXPECT_THROW(stand.GetItem(std::string("Apple")), std::out_of_range);
}

TEST_F(Shops, ZoneReportsOnlyRecipients) {
    int entered = 0, exited = 0;
    shop.zone->RecipientEntered.Add([&](IItemsRecipient& r) {
        EXPECT_EQ(&r, static_cast<IItemsRecipient*>(&c));
        ++entered;
    });
    shop.zone->RecipientExited.Add([&](IItemsRecipient&) { ++exited; });
    GameObject& rock = scene.CreateObject("rock");
    rock.AddComponent<Rigidbody>().SetKinematic(true);
    rock.AddComponent<BoxCollider>();
    // Inside the zone, with a body and a collider but no recipient component, so it must raise no
    // event.
    rock.GetTransform().SetPosition({0, 1, 30});
    platform.Step(3);
    EXPECT_EQ(entered, 0);
    Enter();
    platform.Step(3);
    Leave();
    platform.Step(3);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(exited, 1);
}

TEST_F(Shops, CartDrivenThroughAFullShopAtSpeed) {
    Fill();
    auto& driver = cart.mover->GetGameObject().AddComponent<Driver>();
    driver.speed = 12;
    PlaceCart({0, 0.05f, 5});
    // At 12 units/s the cart covers 48 units, from z = 5 to about 53.
    platform.RunSeconds(4);  // through the zone from z = 20 to 40, and out
    auto added = log.Of("ItemAdded");
    // 20 units at 12 units/s is 1.67 s in the zone: every good of the stand.
    ASSERT_EQ(added.size(), 28u);
    for (std::size_t i = 1; i < added.size(); ++i)
        EXPECT_NEAR(added[i].time - added[i - 1].time, 0.05, 1e-6);
    // Gives the last goods time to land before their positions are read.
    platform.RunSeconds(1);
    int inBed = 0;
    for (Item* g : c.Items()) {
        const vec3 p = g->GetTransform().LocalPosition();
        // Inside the cart, between its walls and below their top: goods may lie on one another.
        if (!g->IsHeld() && std::abs(p.x) < content::CartInsideMax.x &&
            p.y > content::CartInsideMin.y && p.y < content::CartInsideMax.y)
            ++inBed;
    }
    EXPECT_EQ(inBed, 28);
}

TEST_F(Shops, DestroyedShopNoLongerHearsAZoneThatOutlivesIt) {
    // A zone authored outside the shop's own hierarchy.
    GameObject& zoneObject = scene.CreateObject("far zone");
    // The box is 10 long in z, so this zone covers 55 to 65, clear of the fixture's shop and of
    // the other shop near z = 100.
    zoneObject.GetTransform().SetPosition({0, 1.5f, 60});
    BoxCollider& box = zoneObject.AddComponent<BoxCollider>();
    box.SetTrigger(true);
    box.SetSize({8, 4, 10});
    ShopSellZone& zone = zoneObject.AddComponent<ShopSellZone>();
    ShopParts other = BuildShop(scene, {6, 0, 100}, apple, 5);
    other.shop->SetShopSellZone(&zone);
    // Time for the other stand to fill, so a shop still listening would have goods to hand over.
    platform.RunSeconds(3);
    scene.Destroy(other.shop->GetGameObject());
    platform.Step();
    PlaceCart({0, 0.05f, 60});
    platform.RunSeconds(0.5f);
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(scene.Errors().Count(), 0u);
}
