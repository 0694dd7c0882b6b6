// Event bus: order, data, and listeners that change the bus while it emits.
#include "engine/services/EventBus.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace rw {
namespace {

// Exercises the bus through listeners that append to calls, so one comparison with the expected
// list checks order, arguments and number of calls together. The bus is static and shared between
// tests, so it is cleared before and after each one. Clearing afterwards also drops listeners that
// point at the fixture or at a test's locals.
class EventBusTest : public ::testing::Test {
 protected:
  void SetUp() override { EventBus::Clear(); }
  void TearDown() override { EventBus::Clear(); }

  // who is captured by value since the argument is gone by the time the listener runs; calls is
  // reached through this.
  EventBus::Listener Record(const std::string& who) {
    return [this, who](const std::string& name) { calls.push_back(who + ":" + name); };
  }
  std::vector<std::string> calls;
};

TEST_F(EventBusTest, CallsListenersOfTheNameInSubscriptionOrderWithItsData) {
  EventBus::Subscribe("music", Record("a"));
  const int b = EventBus::Subscribe("music", Record("b"));
  EventBus::Subscribe("sound", Record("s"));
  EventBus::Subscribe("music", [this](const std::string&) {
    calls.push_back("data=" + EventBus::GetData("music").dump());
  });

  EXPECT_TRUE(EventBus::GetData("music").is_null());
  EventBus::SetData("music", true);
  EventBus::Emit("music");
  EventBus::Unsubscribe(b);
  EventBus::Unsubscribe(b);  // twice is harmless
  EventBus::SetData("music", false);
  EventBus::Emit("music");
  // An event without listeners adds nothing to the list.
  EventBus::Emit("nobody listens");

  EXPECT_EQ(calls,
            (std::vector<std::string>{"a:music", "b:music", "data=true", "a:music", "data=false"}));
}

TEST_F(EventBusTest, ListenersMaySubscribeUnsubscribeAndEmitWhileItEmits) {
  // Declared ahead of the lambdas and captured by reference, because the ids exist only once
  // Subscribe has returned.
  int c = 0, self = 0;
  EventBus::Subscribe("go", [&](const std::string& name) {
    calls.push_back("a:" + name);
    EventBus::Unsubscribe(c);                   // not yet reached in this emit
    EventBus::Subscribe("go", Record("late"));  // first heard by the next emit
    EventBus::Emit("inner");                    // nested emit of another name
  });
  self = EventBus::Subscribe("go", [&](const std::string& name) {
    calls.push_back("self:" + name);
    EventBus::Unsubscribe(self);  // its own function object must survive the call
  });
  c = EventBus::Subscribe("go", Record("c"));
  EventBus::Subscribe("inner", Record("i"));

  EventBus::Emit("go");
  EXPECT_EQ(calls, (std::vector<std::string>{"a:go", "i:inner", "self:go"}));
  calls.clear();
  EventBus::Emit("go");
  // The first emit added one late listener, which is heard now. This emit adds a second one that
  // is not heard yet, so late appears once.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:go", "i:inner", "late:go"}));
}

TEST_F(EventBusTest, AListenerThatReEmitsItsOwnEventStopsAtTheDepthLimit) {
  int depth = 0;
  EventBus::Subscribe("echo", [&](const std::string&) {
    ++depth;
    EventBus::Emit("echo");
  });
  EventBus::Emit("echo");
  // Each emit calls the listener once, so 64 levels run and the next nested emit calls nobody.
  EXPECT_EQ(depth, 64);
  EventBus::Emit("echo");  // the depth count came back down
  EXPECT_EQ(depth, 128);
}

TEST_F(EventBusTest, ASubscriptionUnsubscribesWhenItGoes) {
  {
    EventBus::Subscription sub("tap", Record("scoped"));
    // The subscription passes to moved and sub becomes inactive, so the listener is still called
    // once and goes when the block ends.
    EventBus::Subscription moved = std::move(sub);
    EXPECT_FALSE(sub.Active());
    EventBus::Emit("tap");
  }
  EventBus::Emit("tap");
  EXPECT_EQ(calls, (std::vector<std::string>{"scoped:tap"}));
}

}  // namespace
}  // namespace rw
