/*
 * Checks how goods move between two holders, using a test holder that can be sender, recipient or
 * owner of the routine. A routine takes a good from the sender, parents it to the recipient,
 * announces it there and waits the recipient's delay before the next one. Meanwhile the good hops
 * on by itself and is reported again when it lands. The tests read the order of steps from a
 * shared list of calls, and the timing from the scene times stored at set-off and landing.
 */
#include <algorithm>

#include "CargoFixture.h"

using namespace cargotest;

namespace {

/// A holder that logs every call a transfer makes on it.
struct Holder : Component, IItemsRecipient, IItemsSender {
    // Non-owning, and in the order in which GetItem searches.
    std::vector<Item*> goods;
    // Null turns logging off. Two holders may point at the same list, which shows how their calls
    // interleave.
    std::vector<std::string>* calls = nullptr;
    // Scene times, one entry per good announced and one per good landed, so equal indexes belong
    // to the same good as long as the goods land in the order they were sent.
    std::vector<double> setOff, landed;
    ::JumpData jump{1, 4, 0.5f};
    float delay = 0.05f;

    void Note(const std::string& c) {
        if (calls) calls->push_back(c);
    }
    Item* GetItem(const std::optional<std::string>& name) override {
        // The first match wins, and without a name the first good does. Null tells the caller that
        // nothing suitable is left.
        auto it = std::find_if(goods.begin(), goods.end(),
                               [&](Item* g) { return !name || g->Name() == *name; });
        if (it == goods.end()) return nullptr;
        // Copied before the erase, which invalidates the iterator. Taking the good off the list
        // keeps it from being handed out twice.
        Item* g = *it;
        goods.erase(it);
        Note("GetItem " + g->Name());
        return g;
    }
    bool IsEmpty() const override { return goods.empty(); }
    void OnItemReceiving(Item& item) override {
        // Puts the good's state at this moment into the text, so a plain string comparison proves
        // that it was held and parented before the announcement.
        Note("Receiving " + item.Name() + (item.IsHeld() ? " held" : " loose") +
             (item.GetTransform().Parent() == &GetTransform() ? " parented" : ""));
        setOff.push_back(GetScene().GetTime().TimeSinceStart());
    }
    void OnItemReceived(Item& item) override {
        Note("Received " + item.Name());
        landed.push_back(GetScene().GetTime().TimeSinceStart());
        // The landing spot is local to the recipient. Asking for it here adds another GetPosition
        // entry to the log, so the exact number of calls is best checked before a good lands.
        EXPECT_NEAR(glm::length(item.GetTransform().LocalPosition() - GetPosition()), 0, 1e-4f);
    }
    vec3 GetPosition() override {
        // Asked once the incoming good is parented here and held.
        std::string state;
        // Takes the last child to be the newest. Without children, or if the last one is not a
        // good, the entry is a plain "GetPosition".
        if (auto children = GetTransform().Children(); !children.empty())
            if (auto* g = children.back()->GetGameObject().GetComponent<Item>())
                state = std::string(" after ") + (g->IsHeld() ? "held" : "loose") + " parented";
        Note("GetPosition" + state);
        return {0, 1, 2};
    }
    Transform& ThisTransform() override { return GetTransform(); }
    const ::JumpData& JumpData() const override { return jump; }
    float ReceiveDelay() const override { return delay; }
};

struct Transfers : ::testing::Test {
    Scene scene;
    HeadlessPlatform platform{scene};
    Holder& from = scene.CreateObject("from").AddComponent<Holder>();
    Holder& to = scene.CreateObject("to").AddComponent<Holder>();
    // Owns the routines, so that they depend on neither sender nor recipient; one test destroys
    // the recipient while its transfer is running.
    Component& host = scene.CreateObject("host").AddComponent<Holder>();
    ItemTransmitter transmitter;
    std::vector<std::string> calls;
    std::shared_ptr<const ItemData> apple = MakeData("Apple", 10);
    std::shared_ptr<const ItemData> pear = MakeData("Pear", 7);

    Transfers() {
        // Away from the origin, so that local and world landing points differ and a mix-up would
        // show.
        to.GetTransform().SetPosition({3, 0, 8});
        to.calls = &calls;
    }
    void Give(const std::shared_ptr<const ItemData>& data, int n) {
        // Goods queue up in the order they are made, so successive calls build a mixed row such as
        // two apples, a pear and two apples.
        for (int i = 0; i < n; ++i) {
            GameObject& o = scene.Instantiate(data->Item());
            Item& item = *o.GetComponent<Item>();
            item.Initialize(data->ItemName(), data->Price());
            item.SetParent(&from.GetTransform());
            from.goods.push_back(&item);
        }
    }
    double Now() const { return scene.GetTime().TimeSinceStart(); }
};

}  // namespace

TEST_F(Transfers, NameTransferFromEmptyOrUnmatchedSenderEndsAtOnce) {
    int callbacks = 0;
    auto h = host.StartRoutine(transmitter.MultiTransmittingCoroutine(from, to, std::nullopt,
                                                                      [&](Item&) { ++callbacks; }));
    // StartRoutine runs the routine up to its first wait, so one with nothing to send has ended
    // before any step.
    EXPECT_FALSE(h.IsRunning());

    Give(pear, 2);
    h = host.StartRoutine(transmitter.MultiTransmittingCoroutine(from, to, std::string("Apple"),
                                                                 [&](Item&) { ++callbacks; }));
    EXPECT_FALSE(h.IsRunning());
    platform.RunSeconds(1);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(from.goods.size(), 2u);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Transfers, NameTransferMovesEveryGoodOfTheNameOneDelayApart) {
    Give(apple, 2);
    Give(pear, 1);
    Give(apple, 2);
    from.calls = &calls;
    for (Item* g : from.goods) {
        // Give leaves the goods held. They are made loose here so that the transfer has to hold
        // them again, and without gravity so that they do not start to fall.
        g->GetRigidbody()->SetUseGravity(false);
        g->EnablePhysics();
    }
    std::vector<std::string> order;
    auto h = host.StartRoutine(transmitter.MultiTransmittingCoroutine(
        from, to, std::string("Apple"), [&](Item& g) { order.push_back("action " + g.Name()); }));
    // The first good leaves at once, in this order of calls; goods lying loose in the sender
    // are held before the landing point is asked.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "GetItem Apple");
    EXPECT_EQ(calls[1], "GetPosition after held parented");
    EXPECT_EQ(calls[2], "Receiving Apple held parented");
    EXPECT_EQ(order.size(), 1u);
    // The fourth apple sets off at 0.15 s and lands near 0.65 s, so one second covers the whole
    // transfer.
    platform.RunSeconds(1.0f);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(order.size(), 4u);
    ASSERT_EQ(to.setOff.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_NEAR(to.setOff[i] - to.setOff[i - 1], 0.05, 1e-6);
    ASSERT_EQ(to.landed.size(), 4u);
    // A hop lasts 0.5 s; the tolerance leaves room for the landing to fall on a frame.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(to.landed[i] - to.setOff[i], 0.5, 0.02);
    ASSERT_EQ(from.goods.size(), 1u);
    EXPECT_EQ(from.goods[0]->Name(), "Pear");
}

TEST_F(Transfers, NamelessTransferEmptiesTheSender) {
    Give(apple, 2);
    Give(pear, 2);
    host.StartRoutine(transmitter.MultiTransmittingCoroutine(from, to, std::nullopt));
    platform.RunSeconds(1);
    EXPECT_TRUE(from.IsEmpty());
    EXPECT_EQ(to.landed.size(), 4u);
    EXPECT_EQ(to.GetTransform().ChildCount(), 4u);
}

TEST_F(Transfers, GoodKeepsItsWorldPlacementWhenParentedAndLandsWhereAsked) {
    Give(apple, 1);
    Item& good = *from.goods[0];
    good.GetTransform().SetPosition({-1, 2, 3});
    host.StartRoutine(transmitter.MultiTransmittingCoroutine(from, to, std::nullopt));
    // Parented with its world position kept; the jump has not moved it yet.
    EXPECT_EQ(good.GetTransform().Parent(), &to.GetTransform());
    EXPECT_NEAR(glm::length(good.GetTransform().Position() - vec3(-1, 2, 3)), 0, 1e-5f);
    platform.RunSeconds(0.25f);
    EXPECT_GT(good.GetTransform().Position().y, 2.5f);  // mid-hop, above both ends
    // Brings the total to 0.55 s, just past the end of the hop. The recipient at {3, 0, 8} plus
    // the local spot {0, 1, 2} gives {3, 1, 10}.
    platform.RunSeconds(0.3f);
    EXPECT_NEAR(glm::length(good.GetTransform().Position() - vec3(3, 1, 10)), 0, 1e-4f);
    EXPECT_TRUE(good.IsHeld());
}

TEST_F(Transfers, CountTransferCases) {
    struct Case {
        // The callback is due only once the full count has been sent. A count of 0 meets that at
        // once, 3 out of 2 runs short, and -1 is not reached by counting up, so all four goods go
        // without a callback.
        int count, have, moved;
        bool callback;
    };
    for (Case c :
         {Case{0, 3, 0, true}, Case{3, 2, 2, false}, Case{3, 5, 3, true}, Case{-1, 4, 4, false}}) {
        // Empties just the list; goods from the case before stay in the scene as children of their
        // holder.
        from.goods.clear();
        to.setOff.clear();
        Give(apple, c.have);
        int callbacks = 0;
        double calledAt = -1;
        const double start = Now();
        host.StartRoutine(transmitter.MultiCountTransmittingCoroutine(c.count, std::string("Apple"),
                                                                      from, to, [&] {
                                                                          ++callbacks;
                                                                          calledAt = Now();
                                                                      }));
        platform.RunSeconds(1);
        EXPECT_EQ(static_cast<int>(to.setOff.size()), c.moved) << c.count << "/" << c.have;
        EXPECT_EQ(callbacks, c.callback ? 1 : 0) << c.count << "/" << c.have;
        if (c.callback && c.moved > 0) {  // one delay after the last good set off
            EXPECT_NEAR(calledAt - to.setOff.back(), 0.05, 1e-6);
        }
        // With nothing to send there is no delay to wait for, so the callback comes at the very
        // time the routine started.
        if (c.callback && c.moved == 0) {
            EXPECT_NEAR(calledAt, start, 1e-9);
        }
        EXPECT_EQ(static_cast<int>(from.goods.size()), c.have - c.moved);
    }
}

TEST_F(Transfers, StoppedRoutineLetsGoodsInTheAirLandAndSendsNoMore) {
    Give(apple, 10);
    auto h = host.StartRoutine(transmitter.MultiTransmittingCoroutine(from, to, std::nullopt));
    platform.Step(7);  // goods at 0, 0.05 and 0.1 s
    // Stopping ends the sending. The hops already under way do not depend on the routine and
    // finish by themselves.
    h.Stop();
    EXPECT_EQ(to.setOff.size(), 3u);
    EXPECT_TRUE(to.landed.empty());
    platform.RunSeconds(1);
    EXPECT_EQ(to.setOff.size(), 3u);
    EXPECT_EQ(to.landed.size(), 3u);
    EXPECT_EQ(from.goods.size(), 7u);

    // A stopped count transfer never calls its callback.
    int sold = 0;
    h = host.StartRoutine(transmitter.MultiCountTransmittingCoroutine(3, std::string("Apple"), from,
                                                                      to, [&] { ++sold; }));
    platform.Step(4);  // goods at 0 and 0.05 s
    h.Stop();
    platform.RunSeconds(1);
    // Totals over both transfers: 3 + 2 = 5 sent, which leaves 5 of the 10.
    EXPECT_EQ(to.setOff.size(), 5u);
    EXPECT_EQ(to.landed.size(), 5u);
    EXPECT_EQ(sold, 0);
    EXPECT_EQ(from.goods.size(), 5u);
}

TEST_F(Transfers, WaitIsTheDelayReportedAtTheStart) {
    Give(apple, 3);
    to.delay = 0.1f;
    host.StartRoutine(transmitter.MultiTransmittingCoroutine(from, to, std::nullopt));
    to.delay = 0.5f;  // later changes do not stretch the running transfer
    platform.RunSeconds(1);
    ASSERT_EQ(to.setOff.size(), 3u);
    // Three goods have two gaps, so 2 x 0.1 = 0.2 s; with the later delay it would be a full
    // second.
    EXPECT_NEAR(to.setOff[2] - to.setOff[0], 0.2, 1e-6);
}

TEST_F(Transfers, TransferEndsQuietlyWhenItsRecipientIsDestroyed) {
    Give(apple, 6);
    // Kept as references because they turn false once the object is destroyed, which a raw pointer
    // could not tell.
    std::vector<ObjectRef<GameObject>> goods;
    for (Item* g : from.goods) goods.emplace_back(g->GetGameObject());
    host.StartRoutine(transmitter.MultiTransmittingCoroutine(from, to, std::nullopt));
    platform.Step(4);
    scene.Destroy(to.GetGameObject());  // the goods in the air go with it
    platform.RunSeconds(1);
    // Two of the six goods had set off by then. The third was still with the sender, so it
    // survives the recipient.
    EXPECT_EQ(from.goods.size(), 4u);
    EXPECT_FALSE(goods[0]);
    EXPECT_FALSE(goods[1]);
    EXPECT_TRUE(goods[2]);
    EXPECT_EQ(scene.Errors().Count(), 0u);
}

TEST_F(Transfers, SingleTransferTellsTheRecipientAtOnce) {
    Give(pear, 1);
    // Takes the good off the sender's list first, since the single transfer is handed the good
    // itself. It needs no host, as there is no routine to run.
    Item* good = from.GetItem(std::nullopt);
    transmitter.TransmittingItem(*good, from, to);
    EXPECT_EQ(to.setOff.size(), 1u);
    platform.RunSeconds(0.6f);
    EXPECT_EQ(to.landed.size(), 1u);
}
