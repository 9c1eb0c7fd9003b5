/*
 * Drives one cart through goods thrown in, goods taken out, damage and cash, and checks the events
 * it raises, where the goods end up and what the cash pop-up shows. Goods enter through the
 * transmitter or the Load helper, and time moves only when a test steps the platform. Tests that
 * care about later events clear the log after loading, so the entries start at index 0 with the
 * action under test.
 */
#include "CargoFixture.h"

using namespace cargotest;

namespace {
// The differing prices let a logged value tell which good an event was about. `c` is bound during
// member initialisation, which works because the base class, with its cart, is constructed first.
struct Cart : CargoScene {
    std::shared_ptr<const ItemData> apple = MakeData("Apple", 10);
    std::shared_ptr<const ItemData> pear = MakeData("Pear", 7);
    std::shared_ptr<const ItemData> free = MakeData("Melon", 0);
    ShopingCart& c = *cart.cart;

    std::string Label() const { return cart.label->GetText(); }
    Color LabelColor() const { return cart.label->GetColor(); }
};
const Color Green(0, 1, 0, 1);
const Color Red(1, 0, 0, 1);
}  // namespace

TEST_F(Cart, GoodIsListedFromTheStartOfItsJumpAndLandsLooseInTheBed) {
    Item& good = MakeGood(apple);
    transmitter.TransmittingItem(good, source, c);
    EXPECT_FALSE(c.IsEmpty());
    EXPECT_EQ(log.Names(), (std::vector<std::string>{"ItemAdded"}));
    EXPECT_EQ(log.entries[0].value, 10);
    // The good is already listed and its event logged, though it is still held for the jump:
    // listing doesn't wait for the landing.
    EXPECT_TRUE(good.IsHeld());
    platform.RunSeconds(0.3f);
    EXPECT_TRUE(good.IsHeld());
    // That makes 0.45 s in total, just past the end of the jump.
    platform.RunSeconds(0.15f);  // the cart's jump takes 0.4 s
    EXPECT_FALSE(good.IsHeld());
    platform.RunSeconds(1.5f);  // it falls onto the bed and stays in the cart
    const vec3 local = good.GetTransform().LocalPosition();
    EXPECT_GT(local.y, content::CartInsideMin.y);
    // The centre must be above the floor but less than one good's height over it, so the good has
    // neither sunk through nor hung in the air.
    EXPECT_LT(local.y, content::CartInsideMin.y + ShippedKind().look.size.y);
    EXPECT_LT(std::abs(local.x), content::CartInsideMax.x);
    EXPECT_EQ(good.GetTransform().Parent(), &c.GetTransform());
}

TEST_F(Cart, LandingPointsCoverTheBedAreaReachingFurtherForward) {
    // The starting values lie beyond any allowed point, so the first sample replaces all four.
    float minX = 9, maxX = -9, minZ = 9, maxZ = -9;
    for (int i = 0; i < 2000; ++i) {
        const vec3 p = c.GetPosition();
        EXPECT_EQ(p.y, 1.0f);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    EXPECT_GE(minX, -0.6f);
    EXPECT_LE(maxX, 0.6f);
    EXPECT_GE(minZ, -0.6f);
    EXPECT_LE(maxZ, 1.0f);
    // The checks above only bound the points, and a constant point would pass them. These ask for
    // samples within 0.05 of each edge, so the whole area has to be in use.
    EXPECT_LT(minX, -0.55f);
    EXPECT_GT(maxX, 0.55f);
    EXPECT_LT(minZ, -0.55f);
    EXPECT_GT(maxZ, 0.95f);
}

TEST_F(Cart, GetItemTakesTheEarliestOfTheExactName) {
    Load(apple, 1);
    Load(pear, 2);
    Load(apple, 1);
    // The order is apple, pear, pear, apple, at indices 0 to 3.
    std::vector<Item*> before = c.Items();
    log.entries.clear();
    EXPECT_EQ(c.GetItem(std::string("apple")), nullptr);  // letter case counts
    EXPECT_EQ(c.GetItem(std::string("Banana")), nullptr);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(c.Items(), before);

    // Each take removes the earliest match: index 1 for Pear, 0 for Apple, then index 2 as the
    // earliest good left when no name is given. Only index 3 remains.
    EXPECT_EQ(c.GetItem(std::string("Pear")), before[1]);
    EXPECT_EQ(c.GetItem(std::string("Apple")), before[0]);
    EXPECT_EQ(c.GetItem(std::nullopt), before[2]);
    ASSERT_EQ(log.Names(), (std::vector<std::string>{"ItemRemoved", "ItemRemoved", "ItemRemoved"}));
    EXPECT_EQ(log.entries[0].value, 7);
    EXPECT_EQ(log.entries[1].value, 10);
    EXPECT_EQ(c.Items(), (std::vector<Item*>{before[3]}));
}

TEST_F(Cart, NamelessTakeFromAnEmptyCartIsOutOfRange) {
    // Asking an empty cart without a name throws, while asking by name returns null, so a caller
    // has to check for emptiness before a nameless take.
    EXPECT_THROW(c.GetItem(std::nullopt), std::out_of_range);
    EXPECT_EQ(c.GetItem(std::string("Apple")), nullptr);
}

TEST_F(Cart, HitsKnockOutGoodsEarliestFirstThenTheEmptyCartWrecks) {
    Load(apple, 1);
    Load(pear, 1);
    std::vector<Item*> goods = c.Items();
    log.entries.clear();
    // Three points of damage meet two goods. Both are lost, and the point left over does not wreck
    // the cart; that takes a further hit.
    c.TakeDamage(3);
    EXPECT_TRUE(c.IsEmpty());
    ASSERT_EQ(log.Names(), (std::vector<std::string>{"ItemLost", "ItemLost"}));
    EXPECT_EQ(log.entries[0].value, 10);
    EXPECT_EQ(log.entries[1].value, 7);
    EXPECT_FALSE(c.IsCrashed());
    EXPECT_TRUE(cart.body->ActiveSelf());
    for (Item* g : goods) EXPECT_EQ(g->GetTransform().Parent(), nullptr);

    // Pushed up by the impulse, then destroyed 4 s later.
    const float y0 = goods[0]->GetTransform().Position().y;
    platform.RunSeconds(0.2f);
    EXPECT_GT(goods[0]->GetTransform().Position().y, y0 + 1.0f);
    // A raw pointer would dangle once the good is destroyed, whereas this reference turns false.
    // At 3.7 s it must still hold, at 4.2 s no longer.
    ObjectRef<GameObject> first(goods[0]->GetGameObject());
    platform.RunSeconds(3.5f);
    EXPECT_TRUE(first);
    platform.RunSeconds(0.5f);
    EXPECT_FALSE(first);

    c.TakeDamage(1);
    EXPECT_TRUE(c.IsCrashed());
    EXPECT_FALSE(cart.body->ActiveSelf());
    EXPECT_TRUE(cart.crashBody->ActiveSelf());
    c.TakeDamage(5);  // every hit on the empty cart wrecks it again
    EXPECT_EQ(log.Of("Crashed").size(), 2u);
}

TEST_F(Cart, DamageCountsAndZero) {
    Load(apple, 4);
    // Zero and negative damage leave a loaded cart as it was; then 3 of the 4 goods go and one
    // stays.
    c.TakeDamage(0);
    c.TakeDamage(-2);
    EXPECT_EQ(c.Count(), 4u);
    c.TakeDamage(3);
    EXPECT_EQ(c.Count(), 1u);
    EXPECT_TRUE(log.Of("Crashed").empty());

    // A second scene supplies a cart that never held goods, with its own counter because the log
    // follows the fixture's cart.
    testsupport::GameScene other;
    CartParts empty = BuildCart(other);
    int crashed = 0;
    empty.cart->Crashed.Add([&] { ++crashed; });
    empty.cart->TakeDamage(0);  // an empty cart wrecks whatever the damage
    EXPECT_EQ(crashed, 1);
    EXPECT_TRUE(empty.crashBody->ActiveSelf());
}

TEST_F(Cart, GoodKnockedOutInMidAirFallsOutLoose) {
    Item& good = MakeGood(apple);
    transmitter.TransmittingItem(good, source, c);
    // A quarter of the way through the 0.4 s jump.
    platform.RunSeconds(0.1f);
    c.TakeDamage(1);
    EXPECT_FALSE(good.IsHeld());
    EXPECT_FALSE(good.IsJumping());
    const vec3 p = good.GetTransform().Position();
    platform.RunSeconds(0.5f);  // the old jump no longer drags it towards the bed
    EXPECT_GT(good.GetTransform().Position().y, p.y);
    EXPECT_EQ(good.GetTransform().Parent(), nullptr);
    EXPECT_EQ(scene.Errors().Count(), 0u);
}

TEST_F(Cart, CashCollectedAndSpeedBoostedPassThrough) {
    c.CollectCash(1);
    c.CollectCash(25);
    c.SpeedBoost();
    ASSERT_EQ(log.Names(),
              (std::vector<std::string>{"CashCollected", "CashCollected", "SpeedBoosted"}));
    EXPECT_EQ(log.entries[1].value, 25);
    // The same call made through the interface has to reach the same event.
    ICashCollector& collector = c;
    collector.CollectCash(3);
    EXPECT_EQ(log.entries.back().value, 3);
}

TEST_F(Cart, HideDeactivatesTheCart) {
    c.Hide();
    EXPECT_FALSE(c.GetGameObject().ActiveInHierarchy());
}

TEST_F(Cart, PopUpRunsTheValueAndTurnsRedOnAChangeOfSign) {
    EXPECT_FALSE(cart.display->GetGameObject().ActiveSelf());
    struct Step {
        bool add;
        std::string text;
        Color color;
    };
    // Changes of one sign add up: 10, 20, 30. The loss starts again at -10 instead of showing 20,
    // and the next gain starts at 10 instead of 0. The two frames between steps keep the pop-up
    // within its one second on screen.
    for (Step s : {Step{true, "$10", Green}, Step{true, "$20", Green}, Step{true, "$30", Green},
                   Step{false, "$-10", Red}, Step{true, "$10", Green}}) {
        if (s.add)
            transmitter.TransmittingItem(MakeGood(apple), source, c);
        else
            c.TakeDamage(1);
        EXPECT_TRUE(cart.display->GetGameObject().ActiveSelf());
        EXPECT_EQ(Label(), s.text);
        EXPECT_EQ(LabelColor(), s.color);
        platform.Step(2);
    }
}

TEST_F(Cart, PopUpShowsZeroInRedAndShortScale) {
    transmitter.TransmittingItem(MakeGood(free), source, c);
    EXPECT_EQ(Label(), "$0");
    // Green is for values above zero only.
    EXPECT_EQ(LabelColor(), Red);
    platform.RunSeconds(1.1f);
    auto big = MakeData("Gold", 1999);
    transmitter.TransmittingItem(MakeGood(big), source, c);
    // Thousands are cut off, not rounded: 1999 gives 1K, not 2K.
    EXPECT_EQ(Label(), "$1K");
    EXPECT_EQ(LabelColor(), Green);
}

TEST_F(Cart, PopUpHidesOneRealSecondAfterTheLastChangeAlsoInSlowMotion) {
    // At this scale a second of game time lasts 2.5 real seconds, so a timer on scaled time would
    // still show the pop-up at the end.
    Time::SetTimeScale(0.4f);
    transmitter.TransmittingItem(MakeGood(apple), source, c);
    platform.RunSeconds(0.7f);
    transmitter.TransmittingItem(MakeGood(apple), source, c);  // holds it on screen
    EXPECT_EQ(Label(), "$20");
    // This is 1.6 s after the first change but 0.9 s after the second, so the pop-up is still up
    // only if the second one restarted the timer. The next 0.15 s brings it to 1.05 s.
    platform.RunSeconds(0.9f);
    EXPECT_TRUE(cart.display->GetGameObject().ActiveSelf());
    platform.RunSeconds(0.15f);
    EXPECT_FALSE(cart.display->GetGameObject().ActiveSelf());
    // Hiding also clears the sum, which is why the next apple shows $10 and not $30.
    EXPECT_EQ(cart.display->CurrentCash(), 0);
    Time::SetTimeScale(1);
    transmitter.TransmittingItem(MakeGood(apple), source, c);  // a new running value
    EXPECT_EQ(Label(), "$10");
}

TEST_F(Cart, PopUpPulsesOnceWhileChangesComeQuickly) {
    Transform& t = cart.display->GetTransform();
    transmitter.TransmittingItem(MakeGood(apple), source, c);
    platform.Step(3);
    EXPECT_GT(t.LocalScale().x, 1.1f);
    transmitter.TransmittingItem(MakeGood(apple), source, c);
    platform.Step(2);
    // The small margin covers float rounding only; a second pulse on top of the first would go
    // well past 1.25.
    EXPECT_LE(t.LocalScale().x, 1.25f + 1e-5f);  // no second pulse stacked on the first
    platform.RunSeconds(0.2f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1.0f);
}

TEST_F(Cart, KnockedOutGoodsArePushedAlongTheCartsUp) {
    Load(apple, 1);
    Item& good = *c.Items().front();
    c.GetTransform().SetEulerAngles({0, 0, -90});  // the cart on its side: its up is +x
    // Taking the difference from this velocity leaves out whatever motion the good already had. No
    // frame runs between the two readings, so gravity adds nothing either.
    const vec3 v0 = good.GetRigidbody()->Velocity();
    c.TakeDamage(1);
    // An impulse of 20 along the cart's up on a good of the game's mass, along +x at once.
    const vec3 v = good.GetRigidbody()->Velocity() - v0;
    // The change in velocity is impulse divided by mass.
    EXPECT_NEAR(v.x, 20.0f / good.GetRigidbody()->Mass(), 1.0f);
    EXPECT_NEAR(v.y, 0.0f, 1.0f);
    EXPECT_NEAR(v.z, 0.0f, 1.0f);
}
