/*
 * Exercises Event, EventToken and Subscriptions. Raise calls subscribers in the order they were
 * added, a token undoes one subscription, and a Subscriptions holder drops its tokens when its
 * scope ends. Three cases change the event from inside a running callback: removal acts at once,
 * while an addition waits for the next raise.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Event.h"

using engine::Event;
using engine::EventToken;

TEST(Event, CallsSubscribersInOrderWithArgument) {
    Event<int> e;
    std::vector<int> calls;
    e.Add([&](int v) { calls.push_back(v * 10 + 1); });
    e.Add([&](int v) { calls.push_back(v * 10 + 2); });
    e.Raise(3);
    EXPECT_EQ(calls, (std::vector<int>{31, 32}));
}

TEST(Event, RaiseWithoutSubscribersAndUnknownRemoveDoNothing) {
    Event<> e;
    e.Raise();
    EventToken never;
    e.Remove(never);
    EventToken t = e.Add([] {});
    t.Remove();
    t.Remove();  // twice
    EXPECT_EQ(e.Count(), 0u);
}

TEST(Event, RemovingLaterSubscriberDuringRaiseSkipsIt) {
    Event<> e;
    int second = 0;
    // Declared before the first lambda, which captures it by reference; it is filled by the second
    // Add, before Raise reads it.
    EventToken t2;
    e.Add([&] { t2.Remove(); });
    t2 = e.Add([&] { ++second; });
    e.Raise();
    EXPECT_EQ(second, 0);
    EXPECT_EQ(e.Count(), 1u);
}

TEST(Event, AddingDuringRaiseTakesEffectOnNextRaise) {
    Event<> e;
    int added = 0;
    // The second raise calls the subscriber added by the first and adds another that is not called
    // yet, so added is 1 and not 2.
    e.Add([&] { e.Add([&] { ++added; }); });
    e.Raise();
    EXPECT_EQ(added, 0);
    e.Raise();
    EXPECT_EQ(added, 1);
}

TEST(Event, SubscriberMayDestroyTheEventDuringRaise) {
    auto owner = std::make_unique<Event<>>();
    int after = 0;
    owner->Add([&] { owner.reset(); });
    owner->Add([&] { ++after; });
    owner->Raise();
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(after, 1);  // the raise finishes over its snapshot
}

TEST(Event, TokenOutlivingEventIsHarmless) {
    EventToken t;
    {
        Event<float> e;
        t = e.Add([](float) {});
    }
    EXPECT_FALSE(t.Valid());
    t.Remove();
}

TEST(Subscriptions, ClearRemovesAll) {
    Event<> a, b;
    int n = 0;
    {
        engine::Subscriptions subs;
        subs += a.Add([&] { ++n; });
        subs += b.Add([&] { ++n; });
        a.Raise();
    }
    a.Raise();
    b.Raise();
    EXPECT_EQ(n, 1);
}
