// Delayed calls: due order, cancelling, and calls that change or destroy their own set.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/DelayedCalls.h"

namespace rw {
namespace {

// Queues named callbacks with delays and steps time by hand to see which ones run and in what
// order. A set can be advanced by itself or through AdvanceAll, which also reaches it without
// being given the object. The last test lets callbacks alter or destroy the set that is running
// them.
TEST(DelayedCalls, RunWhenDueInDueOrder) {
  DelayedCalls calls;
  std::vector<std::string> ran;
  calls.Invoke("late", 0.3f, [&] { ran.push_back("late"); });
  calls.Invoke("early", 0.1f, [&] { ran.push_back("early"); });
  // A repeated name adds a second call instead of replacing the first; with equal due times they
  // run in the order added.
  calls.Invoke("early", 0.1f, [&] { ran.push_back("early2"); });
  EXPECT_NEAR(calls.TimeLeft("late"), 0.3f, 1e-6f);
  calls.Advance(0.05f);
  EXPECT_TRUE(ran.empty());
  calls.Advance(0.5f);
  EXPECT_EQ(ran, (std::vector<std::string>{"early", "early2", "late"}));
  EXPECT_FALSE(calls.IsInvoking());
}

TEST(DelayedCalls, CancelAllOrByName) {
  DelayedCalls calls;
  int a = 0, b = 0;
  calls.Invoke("a", 0.1f, [&] { ++a; });
  calls.Invoke("b", 0.1f, [&] { ++b; });
  calls.CancelInvoke("a");
  EXPECT_FALSE(calls.IsInvoking("a"));
  EXPECT_TRUE(calls.IsInvoking("b"));
  calls.CancelInvoke();
  calls.Advance(1.0f);
  EXPECT_EQ(a + b, 0);
}

TEST(DelayedCalls, CallsMayCancelAddOrDestroy) {
  auto calls = std::make_unique<DelayedCalls>();
  std::vector<std::string> ran;
  calls->Invoke("first", 0.1f, [&] {
    ran.push_back("first");
    // "second" is also due within this 0.5 s step, so the cancelling must take effect in the
    // middle of the step.
    calls->CancelInvoke("second");
    calls->Invoke("added", 0.0f, [&] { ran.push_back("added"); });
  });
  calls->Invoke("second", 0.2f, [&] { ran.push_back("second"); });
  DelayedCalls::AdvanceAll(0.5f);
  EXPECT_EQ(ran, std::vector<std::string>{"first"}) << "a call added while stepping waits a frame";
  DelayedCalls::AdvanceAll(0.0f);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "added"}));

  // The set vanishes during its own step, so "after" must be dropped although it is due; `ran`
  // stays at 2 entries.
  calls->Invoke("destroy", 0.0f, [&] { calls.reset(); });
  calls->Invoke("after", 0.0f, [&] { ran.push_back("after"); });
  DelayedCalls::AdvanceAll(0.1f);
  EXPECT_EQ(calls, nullptr);
  EXPECT_EQ(ran.size(), 2u);
}

}  // namespace
}  // namespace rw
