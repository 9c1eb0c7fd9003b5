/*
 * Drives a cart past a buyer in a simulated scene and checks the goods moved, the buyer's label
 * and smile, and the logged events. A test builds a buyer, loads the cart, moves it in and out of
 * the buyer's zone with Enter and Leave, and advances the platform by steps, seconds or a
 * condition. A paid order counts up to its amount and logs a single ItemSold at the end, even if
 * the cart has left. A free buyer logs ItemSoldFree good by good and stops when the cart goes.
 */
#include "CargoFixture.h"

using namespace cargotest;

namespace {
struct Buyers : CargoScene {
    std::shared_ptr<const ItemData> apple = MakeData("Apple", 10);
    std::shared_ptr<const ItemData> pear = MakeData("Pear", 7, true);
    ShopingCart& c = *cart.cart;

    // The buyer stands at z 30, level with where Enter puts the cart. The nonzero 50 makes it a
    // paying one, whatever the amount.
    BuyerParts Paid(int amount, std::shared_ptr<const ItemData> data) {
        return BuildBuyer(scene, {6, 0, 30}, 50, amount, std::move(data));
    }
    // The 0 makes the buyer free. The amount of 3 is no limit: a test below has it take four
    // apples.
    BuyerParts Free(std::shared_ptr<const ItemData> data) {
        return BuildBuyer(scene, {6, 0, 30}, 0, 3, std::move(data));
    }
    // Enter and Leave only place the cart; the tests then run the platform before they check the
    // effect.
    void Enter() { PlaceCart({0, 0.05f, 30}); }
    void Leave() { PlaceCart({0, 0.05f, 0}); }
    int CountOf(const std::string& name) {
        int n = 0;
        for (Item* g : c.Items()) n += g->Name() == name;
        return n;
    }
};
}  // namespace

TEST_F(Buyers, PaidOrderOfFiveFromSevenCountsUpSmilesAndSells) {
    BuyerParts b = Paid(5, apple);
    Load(apple, 7);
    platform.Step();
    EXPECT_EQ(b.count->GetText(), "0/5");
    EXPECT_FALSE(b.smile->GetGameObject().ActiveSelf());
    EXPECT_EQ(b.picture->Sprite(), "Apple_icon");
    // Drops whatever loading logged, so the checks below see this visit alone.
    log.entries.clear();

    std::vector<std::string> counts;
    Enter();
    // Records the label only when its text changes, which turns many polls into the sequence of
    // distinct counts.
    platform.RunUntil([&] {
        if (counts.empty() || counts.back() != b.count->GetText())
            counts.push_back(b.count->GetText());
        return !log.Of("ItemSold").empty();
    });
    EXPECT_EQ(counts, (std::vector<std::string>{"0/5", "1/5", "2/5", "3/5", "4/5", "5/5"}));
    auto removed = log.Of("ItemRemoved");
    ASSERT_EQ(removed.size(), 5u);
    // Goods leave 0.05 s apart and the sale follows one interval after the last: with the first at
    // t, the fifth goes at t + 0.20 and the sale comes at t + 0.25.
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_NEAR(removed[i].time - removed[i - 1].time, 0.05, 1e-6);
    auto sold = log.Of("ItemSold");
    ASSERT_EQ(sold.size(), 1u);
    EXPECT_EQ(sold[0].value, 5);
    EXPECT_NEAR(sold[0].time - removed.back().time, 0.05, 1e-6);
    EXPECT_EQ(c.Count(), 2u);
    EXPECT_TRUE(b.animator->GetBool("IsCarrying"));

    EXPECT_TRUE(b.smile->GetGameObject().ActiveSelf());
    EXPECT_FALSE(b.count->GetGameObject().ActiveSelf());
    EXPECT_FALSE(b.picture->GetGameObject().ActiveSelf());
    // rfind from position 0 is a prefix test; which of the smiles was chosen is left open.
    EXPECT_EQ(b.smile->Sprite().rfind("smile_", 0), 0u);
    platform.RunSeconds(0.25f);
    EXPECT_GT(b.smile->GetTransform().LocalScale().x, 1.0f);  // out-back overshoot
    platform.RunSeconds(1);
    EXPECT_FLOAT_EQ(b.smile->GetTransform().LocalScale().x, 1.0f);
    // The goods stay held in the buyer's hands.
    int atBuyer = 0;
    // Goods taken become children of the buyer, placed at the reception point. Children without an
    // Item are passed over.
    for (Transform* child : b.buyer->GetTransform().Children())
        if (auto* g = child->GetGameObject().GetComponent<Item>()) {
            EXPECT_TRUE(g->IsHeld());
            EXPECT_NEAR(glm::length(child->LocalPosition() - b.reception->LocalPosition()), 0,
                        1e-4f);
            ++atBuyer;
        }
    EXPECT_EQ(atBuyer, 5);
    EXPECT_EQ(log.Of("ItemSold").size(), 1u);
}

// With three apples for an order of five the count stops at 3/5. The pears do not fill the gap,
// and 1.5 s is far longer than the 0.25 s a full order takes.
TEST_F(Buyers, PaidOrderTheCartCannotFillStopsWithoutASale) {
    BuyerParts b = Paid(5, apple);
    Load(apple, 3);
    Load(pear, 2);
    Enter();
    platform.RunSeconds(1.5f);
    EXPECT_EQ(b.count->GetText(), "3/5");
    EXPECT_FALSE(b.smile->GetGameObject().ActiveSelf());
    EXPECT_TRUE(log.Of("ItemSold").empty());
    EXPECT_EQ(log.Of("ItemRemoved").size(), 3u);
    EXPECT_EQ(CountOf("Pear"), 2);
}

TEST_F(Buyers, PaidOrderOfAKindNotCarriedMovesNothing) {
    BuyerParts b = Paid(5, pear);
    Load(apple, 4);
    Enter();
    platform.RunSeconds(1);
    EXPECT_EQ(b.count->GetText(), "0/5");
    EXPECT_EQ(c.Count(), 4u);
    EXPECT_FALSE(b.animator->GetBool("IsCarrying"));
}

// "apple" and "Apple" differ only in case, and that is enough for nothing to move.
TEST_F(Buyers, OrderNamesAreMatchedExactly) {
    BuyerParts b = Paid(2, MakeData("apple", 10));
    Load(apple, 3);
    Enter();
    platform.RunSeconds(1);
    EXPECT_EQ(c.Count(), 3u);
    EXPECT_EQ(b.count->GetText(), "0/2");
}

// Two steps start the sale, then the cart goes. The rest of the order is still taken, unlike with
// a free buyer.
TEST_F(Buyers, PaidSaleRunsOnAfterTheCartLeaves) {
    BuyerParts b = Paid(5, apple);
    Load(apple, 6);
    Enter();
    platform.Step(2);
    Leave();
    platform.RunSeconds(1);
    EXPECT_EQ(b.count->GetText(), "5/5");
    EXPECT_EQ(log.Of("ItemSold").size(), 1u);
}

// An amount of zero is complete from the start: a sale of value 0 is logged, no good moves and no
// smile appears.
TEST_F(Buyers, PaidOrderOfNothingSellsAtOnce) {
    BuyerParts b = Paid(0, apple);
    Load(apple, 2);
    Enter();
    platform.RunSeconds(0.5f);
    auto sold = log.Of("ItemSold");
    ASSERT_EQ(sold.size(), 1u);
    EXPECT_EQ(sold[0].value, 0);
    EXPECT_EQ(c.Count(), 2u);
    EXPECT_EQ(b.count->GetText(), "0/0");
    EXPECT_FALSE(b.smile->GetGameObject().ActiveSelf());
}

TEST_F(Buyers, FreeBuyerTakesEveryGoodOfItsKindWhileTheCartIsInItsZone) {
    BuyerParts b = Free(apple);
    // Apples lie on both sides of the pears, so the buyer has to pick by kind and not just take
    // from one end.
    Load(apple, 2);
    Load(pear, 2);
    Load(apple, 2);
    platform.Step();
    EXPECT_EQ(b.count->GetText(), "Free");
    EXPECT_EQ(b.count->GetColor(), Color(1, 0, 0, 1));
    log.entries.clear();
    platform.RunSeconds(1.1f);  // let the pop-up hide
    Enter();
    std::vector<std::string> popup;
    platform.RunUntil([&] {
        if (popup.empty() || popup.back() != cart.label->GetText())
            popup.push_back(cart.label->GetText());
        return CountOf("Apple") == 0;
    });
    // The extra second would let any further event show up in the exact list below.
    platform.RunSeconds(1);
    EXPECT_EQ(CountOf("Pear"), 2);
    EXPECT_EQ(log.Names(), (std::vector<std::string>{"ItemRemoved", "ItemSoldFree", "ItemRemoved",
                                                     "ItemSoldFree", "ItemRemoved", "ItemSoldFree",
                                                     "ItemRemoved", "ItemSoldFree"}));
    // Removals and sales alternate, so entry 1 is the first free sale, and its value is the price
    // of one apple.
    EXPECT_EQ(log.entries[1].value, 10);
    // The first text recorded is what the label held before any apple went, so it is skipped. The
    // pop-up then sums the losses: four apples at 10 end at $-40.
    EXPECT_EQ(std::vector<std::string>(popup.begin() + 1, popup.end()),
              (std::vector<std::string>{"$-10", "$-20", "$-30", "$-40"}));
    EXPECT_EQ(cart.label->GetColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(b.count->GetText(), "Free");
    EXPECT_FALSE(b.animator->GetBool("IsCarrying"));
    EXPECT_EQ(b.buyer->CurrentAmountItems(), 0);
    EXPECT_TRUE(log.Of("ItemSold").empty());
}

TEST_F(Buyers, FreeBuyerStopsWhenTheCartLeavesHalfway) {
    Free(apple);
    Load(apple, 8);
    Enter();
    platform.RunUntil([&] { return log.Of("ItemSoldFree").size() == 3; }, 100);
    Leave();  // before the next good is due
    platform.RunSeconds(1);
    // Three of the eight apples were given away, and the other five stay in the cart.
    EXPECT_EQ(CountOf("Apple"), 5);
    EXPECT_EQ(log.Of("ItemSoldFree").size(), 3u);
}

TEST_F(Buyers, BodyGetsItsOwnRandomSaturatedColour) {
    BuyerParts a = Paid(1, apple);
    BuyerParts b = BuildBuyer(scene, {-6, 0, 60}, 5, 1, apple);
    platform.Step();
    const Color ca = a.body->GetMaterial().GetColor("_Color");
    const Color cb = b.body->GetMaterial().GetColor("_Color");
    EXPECT_NE(ca, cb);
    // The largest channel is the brightness, at least one half here. A smallest channel of 0 is
    // what full saturation means.
    for (Color col : {ca, cb}) {
        const float maxC = std::max({col.r, col.g, col.b});
        const float minC = std::min({col.r, col.g, col.b});
        EXPECT_GE(maxC, 0.5f - 1e-5f);
        EXPECT_NEAR(minC, 0.0f, 1e-5f);  // full saturation
        EXPECT_EQ(col.a, 1.0f);
    }
}

// An empty list of smiles makes ShowSmile throw out_of_range.
TEST_F(Buyers, SmileNeedsSmilesToChooseFrom) {
    BuyerParts b = Paid(1, apple);
    b.display->SetSpriteSmiles({});
    platform.Step();
    EXPECT_THROW(b.display->ShowSmile(), std::out_of_range);
}

TEST_F(Buyers, GoodsTakenFromTheCartInMidAirGoOnlyToTheBuyer) {
    // Overlapping zones: the buyer takes goods whose jump into the cart has not ended yet.
    BuyerParts b = Paid(3, apple);
    std::vector<Item*> goods;
    for (int i = 0; i < 3; ++i) {
        goods.push_back(&MakeGood(apple));
        // Starts the jump into the cart. No step runs before Enter, so the goods are still in
        // flight when the cart arrives.
        transmitter.TransmittingItem(*goods.back(), source, c);
    }
    Enter();
    platform.RunSeconds(1.5f);
    EXPECT_EQ(b.count->GetText(), "3/3");
    for (Item* g : goods) {
        EXPECT_EQ(g->GetTransform().Parent(), &b.buyer->GetTransform());
        EXPECT_TRUE(g->IsHeld());  // the cart's landing never made it loose
        EXPECT_NEAR(glm::length(g->GetTransform().LocalPosition() - b.reception->LocalPosition()),
                    0, 1e-4f);
    }
}

// The count is kept between visits: two apples on the first and two on the second give 4/2. The
// second visit logs its own ItemSold.
TEST_F(Buyers, SecondVisitCountsPastTheOrderWithoutASecondSmile) {
    BuyerParts b = Paid(2, apple);
    Load(apple, 4);
    Enter();
    platform.RunSeconds(1.5f);
    ASSERT_EQ(b.count->GetText(), "2/2");
    ASSERT_TRUE(b.smile->GetGameObject().ActiveSelf());
    const std::string smile = b.smile->Sprite();
    Leave();
    // Lets the platform run with the cart outside, so that the next Enter counts as a new visit.
    platform.Step(3);
    Enter();
    platform.Step(1);
    // Each visit starts one more sale; the smile is not popped up again.
    EXPECT_FLOAT_EQ(b.smile->GetTransform().LocalScale().x, 1.0f);
    platform.RunSeconds(1);
    EXPECT_EQ(b.count->GetText(), "4/2");
    // The label stays hidden after the smile, though its text goes on counting.
    EXPECT_FALSE(b.count->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(b.smile->GetTransform().LocalScale().x, 1.0f);
    EXPECT_EQ(b.smile->Sprite(), smile);
    EXPECT_EQ(log.Of("ItemSold").size(), 2u);
    EXPECT_TRUE(c.IsEmpty());
}

TEST_F(Buyers, DisabledBuyerIgnoresTheCartUntilEnabledAgain) {
    BuyerParts b = Paid(2, apple);
    Load(apple, 2);
    b.buyer->SetEnabled(false);
    Enter();
    platform.RunSeconds(0.5f);
    EXPECT_EQ(c.Count(), 2u);
    EXPECT_EQ(b.buyer->CurrentAmountItems(), 0);
    // The cart is out of the zone when the buyer is enabled, so the sale below comes from a fresh
    // entry.
    Leave();
    platform.Step(3);
    b.buyer->SetEnabled(true);
    Enter();
    platform.RunSeconds(1);
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(b.count->GetText(), "2/2");
    EXPECT_EQ(log.Of("ItemSold").size(), 1u);
}
