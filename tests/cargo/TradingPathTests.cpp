/*
 * Follows goods from shop to buyer by position alone: the test only moves the cart and reads the
 * state between stops, at z 70, 95 and 140.
 */
#include "CargoFixture.h"

using namespace cargotest;

// A cart driven down the road through two shops and two buyers, with the real physics layer
// detecting every zone.
TEST_F(CargoScene, CartDrivenThroughShopsAndBuyersTradesEndToEnd) {
    auto apple = MakeData("Apple", 10);
    auto pear = MakeData("Pear", 4);
    BuildShop(scene, {6, 0, 20}, apple, 20);
    BuildShop(scene, {-6, 0, 45}, pear, 20);
    BuyerParts paid = BuildBuyer(scene, {6, 0, 80}, 30, 5, apple);
    BuyerParts free = BuildBuyer(scene, {-6, 0, 110}, 0, 0, pear, 30);
    platform.RunSeconds(3);  // stands full
    ShopingCart& c = *cart.cart;
    PlaceCart({0, 0.05f, 5});
    auto& driver = cart.mover->GetGameObject().AddComponent<Driver>();
    driver.speed = 10;

    int apples = 0, pears = 0;
    // Counts afresh on each call; any name other than Apple goes to the pears.
    auto count = [&] {
        apples = pears = 0;
        for (Item* g : c.Items()) (g->Name() == "Apple" ? apples : pears)++;
    };
    // Past both shops, at z 20 and 45, and still short of the first buyer at 80.
    platform.RunUntil([&] { return c.GetTransform().Position().z > 70; });
    count();
    EXPECT_EQ(apples, 28);
    EXPECT_EQ(pears, 28);
    EXPECT_EQ(log.Of("ItemAdded").size(), 56u);

    platform.RunUntil([&] { return c.GetTransform().Position().z > 95; });
    count();
    // The paying buyer took its order of 5 from the 28 apples.
    EXPECT_EQ(apples, 23);
    EXPECT_EQ(paid.count->GetText(), "5/5");
    EXPECT_TRUE(paid.smile->GetGameObject().ActiveSelf());
    // The paid order raises a single event carrying the number of goods, while the free buyer
    // below raises one for each pear.
    ASSERT_EQ(log.Of("ItemSold").size(), 1u);
    EXPECT_EQ(log.Of("ItemSold")[0].value, 5);

    platform.RunUntil([&] { return c.GetTransform().Position().z > 140; });
    count();
    EXPECT_EQ(apples, 23);
    EXPECT_EQ(pears, 0);
    EXPECT_EQ(log.Of("ItemSoldFree").size(), 28u);
    EXPECT_EQ(free.count->GetText(), "Free");
    // 28 pears at 4 each, summed into one running loss.
    EXPECT_EQ(cart.label->GetText(), "$-112");

    // The 23 apples left rode the whole way inside the cart.
    platform.RunSeconds(1);
    for (Item* g : c.Items()) {
        const vec3 p = g->GetTransform().LocalPosition();
        EXPECT_FALSE(g->IsHeld());
        EXPECT_LT(std::abs(p.x), content::CartInsideMax.x);
        EXPECT_GT(p.y, content::CartInsideMin.y);
        EXPECT_LT(p.y, content::CartInsideMax.y);
    }
    EXPECT_EQ(scene.Errors().Count(), 0u);
}
