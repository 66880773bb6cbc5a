/*
 * Drives Event through raises and dropped subscriptions and judges it by what the handlers leave
 * in a sum, a log or a vector, and by subscriberCount(). Subscribe returns a Subscription that
 * keeps its handler attached, so the tests end handlers by scope, Reset() or clear(). Two tests
 * change the set of handlers during a raise or out of order and pin the resulting call order.
 */
#include "engine/core/Event.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Event;
using engine::Subscription;

TEST(Event, RaisingWithoutSubscribersIsSafe) {
  Event<int> e;
  e.Invoke(1);
  EXPECT_EQ(e.subscriberCount(), 0u);
}

TEST(Event, SubscriptionsUnsubscribeWhenDestroyed) {
  Event<int> e;
  int sum = 0;
  {
    Subscription s = e.Subscribe([&](int v) { sum += v; });
    e.Invoke(2);
  }
  e.Invoke(5);
  EXPECT_EQ(sum, 2);
  EXPECT_EQ(e.subscriberCount(), 0u);
}

TEST(Event, HandlersMayUnsubscribeAnyoneAndSubscribeWhileRaised) {
  Event<> e;
  std::string log;
  std::optional<Subscription> second;
  std::optional<Subscription> late;
  Subscription first = e.Subscribe([&] {
    log += "1";
    second.reset();  // removes the next handler before it runs
    // The check keeps the second raise from replacing this handler, which would leave a new one
    // still waiting and no "L" in the log.
    if (!late) late.emplace(e.Subscribe([&] { log += "L"; }));
  });
  second.emplace(e.Subscribe([&] { log += "2"; }));
  Subscription third = e.Subscribe([&] {
    log += "3";
    third.Reset();  // itself
  });
  e.Invoke();
  EXPECT_EQ(log, "13") << "a handler added during a raise waits for the next one";
  e.Invoke();
  EXPECT_EQ(log, "131L");
  EXPECT_EQ(e.subscriberCount(), 2u);
}

TEST(Event, HandlersKeepTheirOrderWhateverOrderOthersLeaveIn) {
  Event<> e;
  std::vector<int> order;
  std::vector<Subscription> subs;
  for (int i = 0; i < 100; ++i) subs.push_back(e.Subscribe([&order, i] { order.push_back(i); }));
  std::vector<int> expected;
  for (int i = 99; i >= 0; --i) {
    if (i % 3 == 0) subs[i].Reset();
  }
  subs[50].Reset();
  subs[50].Reset();  // twice is harmless
  // The 34 multiples of 3 and handler 50 are gone, so 65 calls are expected, still in ascending
  // order.
  for (int i = 0; i < 100; ++i) {
    if (i % 3 != 0 && i != 50) expected.push_back(i);
  }
  e.Invoke();
  EXPECT_EQ(order, expected);
  EXPECT_EQ(e.subscriberCount(), expected.size());
  subs.clear();
  EXPECT_EQ(e.subscriberCount(), 0u);
}

TEST(Event, SubscriptionOutlivingItsEventIsHarmless) {
  Subscription s;
  {
    // The event dies first here, so the subscription must notice that and Reset() must not reach
    // into it.
    Event<> e;
    s = e.Subscribe([] {});
  }
  EXPECT_FALSE(s.active());
  s.Reset();
}

}  // namespace
