// Tests of the tweening library: eases, value tweens, sequences, kill/complete and re-entrancy.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tween/Tween.h"

namespace rw {
namespace {

// Expected values below are worked out in multiples of this step, so five frames are 0.5 s. Adding
// 0.1f repeatedly is not exact, which is why values on the way are compared with a tolerance,
// while landings are compared exactly.
constexpr float kFrame = 0.1f;

// Passes the same time as scaled and unscaled, so the tween's time basis does not matter to tests
// that use this helper. The time-scale test calls Step itself because it needs the two to differ.
void Frames(TweenManager& m, int frames, float dt = kFrame) {
  for (int i = 0; i < frames; ++i) m.Step(dt, dt);
}

// t is the normalised time from 0 to 1 and expected the eased progress. Progress may leave that
// range: InBack dips to about -0.088 at half time.
struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

TEST(EaseTest, ValuesAtStartMiddleAndEnd) {
  // The middle values follow from the curve formulas. InOutCubic at 0.75 is 1 - (2 * 0.25)^3 / 2 =
  // 0.9375, and InBounce at 0.5 is 1 minus OutBounce there, 1 - 0.765625 = 0.234375. Unset must
  // give the same 0.75 as OutQuad, the default ease.
  const EaseCase cases[] = {
      {Ease::Linear, 0.5f, 0.5f},
      {Ease::InSine, 0.5f, 0.2928932f},
      {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InCirc, 0.5f, 0.1339746f},
      {Ease::OutCirc, 0.5f, 0.8660254f},
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.5f, 0.5f},
      // Two blinks by default: five strokes, at the end, back at the start, at the end again.
      {Ease::Flash, 0.2f, 1.0f},
      {Ease::Flash, 0.4f, 0.0f},
      {Ease::Flash, 0.5f, 0.5f},
      {Ease::Unset, 0.5f, 0.75f},
  };
  for (const auto& c : cases) {
    // The loop runs many rows through the same three checks, so the trace tells which ease failed,
    // by its number.
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(EaseValue(c.ease, 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f);
    EXPECT_NEAR(EaseValue(c.ease, 1.0f), 1.0f, 1e-5f);
  }
}

TEST(EaseTest, EveryNumberedEaseLandsOnTheEndAndFlashesReturnToTheStart) {
  // The numbers 0 to 35 must convert to the enumerator of the same value. Reordering the enum or
  // leaving a gap in the conversion breaks this round trip.
  for (int id = 0; id <= 35; ++id) {
    SCOPED_TRACE(id);
    const Ease e = EaseFromInt(id);
    EXPECT_EQ(static_cast<int>(e), id);
    EXPECT_NEAR(EaseValue(e, 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(EaseValue(e, 1.0f), 1.0f, 1e-5f);
  }
  for (Ease e : {Ease::Flash, Ease::InFlash, Ease::OutFlash, Ease::InOutFlash}) {
    // A flash with n blinks has 2n + 1 strokes: one blink goes up, down and up again, so it
    // returns to the start once before ending on 1.
    for (int blinks : {1, 3}) {
      int returns = 0;
      float prev = 0.0f;
      bool rising = true;
      // Walks the curve in 4000 small steps and counts the turns from falling to rising. The last
      // stroke ends at 1 without another turn, so the count equals the number of blinks.
      for (int i = 1; i <= 4000; ++i) {
        const float v = EaseValue(e, i / 4000.0f, static_cast<float>(blinks));
        if (rising && v < prev) rising = false;
        if (!rising && v > prev) {
          rising = true;
          ++returns;
          // At a turn, prev is the lowest sample of the dip. The samples need not hit the bottom
          // exactly, hence a small bound instead of a comparison with 0.
          EXPECT_LT(prev, 0.01f);
        }
        prev = v;
      }
      EXPECT_EQ(returns, blinks) << static_cast<int>(e);
    }
  }
  // Numbers outside the enum, on either side, fall back to the default ease instead of being cast
  // to an invalid enumerator.
  EXPECT_EQ(EaseFromInt(99), kDefaultEase);
  EXPECT_EQ(EaseFromInt(-1), kDefaultEase);
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST(TweenTest, ValueTweenReadsItsStartWhenTheDelayEndsAndFinishesOnTheEndValue) {
  TweenManager m;
  glm::vec3 v{0, 0, 0};
  int done = 0;
  Tween t = m.To([&] { return v; }, [&](glm::vec3 x) { v = x; }, glm::vec3(10, 20, 30), 1.0f)
                .SetEase(Ease::Linear)
                .SetDelay(0.5f)
                .OnComplete([&] { ++done; });
  Frames(m, 3);  // 0.3 s: still waiting
  EXPECT_EQ(v, glm::vec3(0));
  v = glm::vec3(10, 0, 0);  // moved by someone else before the tween starts
  Frames(m, 2);             // 0.5 s: starts from here
  Frames(m, 5);             // 1.0 s: half-way
  // The tween runs from (10, 0, 0) to (10, 20, 30), so half-way is (10, 10, 15). Had the start
  // been read at creation, x would be 5 here.
  EXPECT_NEAR(v.x, 10.0f, 1e-4f);
  EXPECT_NEAR(v.y, 10.0f, 1e-3f);
  EXPECT_NEAR(v.z, 15.0f, 1e-3f);
  EXPECT_TRUE(t.IsActive());
  // This reaches 1.6 s, one frame past the end at 0.5 + 1.0 s, so rounding in the summed time
  // cannot leave the tween unfinished.
  Frames(m, 6);
  EXPECT_EQ(v, glm::vec3(10, 20, 30));
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(m.ActiveCount(), 0);
}

TEST(TweenTest, ZeroDurationCompletesOnTheNextStep) {
  TweenManager m;
  float v = 0;
  int done = 0;
  m.To([&] { return v; }, [&](float x) { v = x; }, 3.0f, 0.0f).OnComplete([&] { ++done; });
  // Creating the tween must not run the callback, even with no duration; completion waits for a
  // step.
  EXPECT_EQ(done, 0);
  // A step of no time at all is enough, so a zero-length tween also finishes while time stands
  // still.
  m.Step(0.0f, 0.0f);
  EXPECT_EQ(v, 3.0f);
  EXPECT_EQ(done, 1);
}

TEST(TweenTest, SequenceTimingWithJoinInsertIntervalAndCallback) {
  TweenManager m;
  float a = 0, b = 0, c = 0, d = 0;
  std::vector<std::string> log;
  // Capturing x by reference binds to the caller's float, which outlives the helper call. The name
  // is captured by value because the parameter itself is gone by the time the callback runs.
  auto tween = [&](float& x, float dur, const char* name) {
    return m.To([&x] { return x; }, [&x](float v) { x = v; }, 1.0f, dur)
        .SetEase(Ease::Linear)
        .OnComplete([&log, name] { log.push_back(name); });
  };
  Sequence s = m.NewSequence();
  s.Append(tween(a, 1.0f, "a"))            // 0 .. 1
      .Join(tween(b, 0.5f, "b"))           // 0 .. 0.5
      .AppendInterval(0.5f)                // 1 .. 1.5
      .Append(tween(c, 1.0f, "c"))         // 1.5 .. 2.5
      .Insert(0.25f, tween(d, 0.5f, "d"))  // 0.25 .. 0.75
      .AppendCallback([&] { log.push_back("cb"); });
  s.OnComplete([&] { log.push_back("seq"); });
  // Only the appended parts add length: 1 + 0.5 + 1. The joined and inserted tweens end inside
  // that span, and a callback takes no time.
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  EXPECT_EQ(m.ActiveCount(), 1);  // the inner tweens run only through the sequence

  Frames(m, 1);  // 0.1
  EXPECT_NEAR(a, 0.1f, 1e-4f);
  // b covers its range in 0.5 s, so 0.1 s is a fifth of it, while d does not begin before 0.25 s.
  EXPECT_NEAR(b, 0.2f, 1e-4f);
  EXPECT_EQ(d, 0.0f);
  Frames(m, 4);  // 0.5
  EXPECT_NEAR(a, 0.5f, 1e-4f);
  // d is (0.5 - 0.25) / 0.5 = half-way, at the moment b reaches its end.
  EXPECT_NEAR(d, 0.5f, 1e-3f);
  EXPECT_EQ(b, 1.0f);
  Frames(m, 8);  // 1.3: in the interval
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(c, 0.0f);
  Frames(m, 5);  // 1.8
  // c began at 1.5 s, so at 1.8 s it has run 0.3 of its one second.
  EXPECT_NEAR(c, 0.3f, 1e-3f);
  EXPECT_TRUE(s.IsActive());
  Frames(m, 8);  // 2.6
  EXPECT_EQ(c, 1.0f);
  EXPECT_FALSE(s.IsActive());
  // Inner completions come in order of end time: b at 0.5, d at 0.75, a at 1 and c at 2.5. The
  // callback shares the time 2.5 with the end of c but was appended after it, and the sequence
  // reports last.
  EXPECT_EQ(log, (std::vector<std::string>{"b", "d", "a", "c", "cb", "seq"}));
}

TEST(TweenTest, CompleteWithoutCallbacksSkipsInnerOnesAndWithCallbacksRunsThemAll) {
  for (bool withCallbacks : {false, true}) {
    SCOPED_TRACE(withCallbacks);
    // Each pass needs its own manager and values, as the first one leaves a and b at their ends.
    TweenManager m;
    float a = 0, b = 0;
    std::vector<std::string> log;
    Sequence s = m.NewSequence();
    s.Append(m.To([&] { return a; }, [&](float v) { a = v; }, 2.0f, 1.0f).OnComplete([&] {
       log.push_back("a");
     }))
        .AppendCallback([&] { log.push_back("cb"); })
        .Append(m.To([&] { return b; }, [&](float v) { b = v; }, 3.0f, 1.0f).OnComplete([&] {
          log.push_back("b");
        }));
    s.OnComplete([&] { log.push_back("seq"); });
    // At 0.2 s the first tween is under way and neither the callback nor the second tween has been
    // reached, so Complete has to handle both a running and a waiting part.
    Frames(m, 2);
    s.Complete(withCallbacks);
    EXPECT_EQ(a, 2.0f);
    EXPECT_EQ(b, 3.0f);  // a tween not yet reached still lands on its end
    EXPECT_FALSE(s.IsActive());
    if (withCallbacks)
      EXPECT_EQ(log, (std::vector<std::string>{"a", "cb", "b", "seq"}));
    else
      EXPECT_TRUE(log.empty());
    // Three more seconds outlast the two-second sequence, so a callback that was merely postponed,
    // or run a second time, would show up in the log.
    Frames(m, 30);
    EXPECT_EQ(log.size(), withCallbacks ? 4u : 0u);
  }
}

TEST(TweenTest, KillWithAndWithoutCompletingAndStaleHandles) {
  TweenManager m;
  float v = 0;
  int done = 0;
  // Each call creates a fresh tween on the same value and counter, which lets the test compare an
  // old handle with a newer one.
  auto start = [&] {
    return m.To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).OnComplete([&] { ++done; });
  };
  Tween t = start();
  Frames(m, 2);
  const float mid = v;
  t.Kill();
  // Two seconds are twice the duration; a tween that was still running would have moved v off mid
  // and raised done.
  Frames(m, 20);
  EXPECT_EQ(v, mid);
  EXPECT_EQ(done, 0);

  Tween u = start();  // reuses the slot: the old handle must not reach it
  t.Kill();
  EXPECT_TRUE(u.IsActive());
  // Killing with true completes first: the value lands on its end and the completion callback
  // runs.
  u.Kill(true);
  EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(done, 1);
  // A handle whose tween has ended must ignore further calls, otherwise done would be raised
  // again.
  u.Kill(true);
  u.Complete();
  EXPECT_EQ(done, 1);
  // A default-constructed handle refers to no tween; its methods must accept that and do nothing.
  Tween empty;
  empty.Kill();
  EXPECT_FALSE(empty.IsActive());
}

TEST(TweenTest, CompletionMayKillItselfAndRestartOnTheSameTarget) {
  TweenManager m;
  float v = 0;
  int target = 0;
  Tween t;
  int completions = 0;
  // A std::function declared before its assignment lets the lambda call itself by name from the
  // completion callback.
  std::function<void(float)> go;
  go = [&](float to) {
    t = m.To([&] { return v; }, [&](float x) { v = x; }, to, 0.3f)
            .SetTarget(&target)
            .OnComplete([&] {
              // The order matters: KillTarget has to come before go, since the new tween carries
              // the same target and would be killed with the rest. Until go assigns t, it still
              // names the tween that just completed.
              ++completions;
              t.Kill();               // the tween that just completed: harmless
              m.KillTarget(&target);  // nothing else runs on it
              if (completions < 3) go(completions * 10.0f);
            });
  };
  go(1.0f);
  Frames(m, 3);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(v, 1.0f);
  // t was reassigned inside the callback, so it now names the restarted tween heading for 10. The
  // third completion starts no further one.
  EXPECT_TRUE(t.IsActive());
  Frames(m, 3);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(v, 10.0f);
  Frames(m, 3);
  EXPECT_EQ(completions, 3);
  EXPECT_EQ(v, 20.0f);
  EXPECT_EQ(m.ActiveCount(), 0);
}

TEST(TweenTest, KillOrCompleteFromInsideItsOwnStepIsDeferredSafely) {
  TweenManager m;
  float v = 0;
  int done = 0;
  // Declared ahead of the tween so that the setter can capture it by reference and reach the
  // handle assigned below.
  Tween self;
  // A setter that completes its own tween half-way: the tween lands on its end exactly once.
  self = m.To([&] { return v; },
              [&](float x) {
                v = x;
                // The writes go 0.2, 0.4, 0.6, so the third is the first inside this range. The
                // landing write of 2.0 lies outside it, so it does not ask for completion again.
                if (x > 0.5f && x < 1.0f) self.Complete();
              },
              2.0f, 1.0f)
             .SetEase(Ease::Linear)
             .OnComplete([&] { ++done; });
  Frames(m, 4);  // 0.8 on the way passes the threshold
  EXPECT_EQ(v, 2.0f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(self.IsActive());

  // An inner callback that completes its sequence without callbacks, or kills it.
  for (bool kill : {false, true}) {
    SCOPED_TRACE(kill);
    float a = 0, b = 0;
    std::vector<std::string> log;
    Sequence s = m.NewSequence();
    // The callback sits at 0.2 s, right after this tween, and is reached within the three frames
    // stepped below. The tween of b follows it and has not begun by then.
    s.Append(m.To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 0.2f))
        .AppendCallback([&] {
          log.push_back("cb");
          if (kill)
            s.Kill();
          else
            s.Complete(false);
        })
        .Append(m.To([&] { return b; }, [&](float x) { b = x; }, 1.0f, 1.0f).OnComplete([&] {
          log.push_back("b");
        }));
    s.OnComplete([&] { log.push_back("seq"); });
    Frames(m, 3);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(log, (std::vector<std::string>{"cb"}));
    // Completing moves the waiting tween to its end without logging "b" or "seq", while killing
    // leaves b where it was.
    EXPECT_EQ(b, kill ? 0.0f : 1.0f);
    Frames(m, 20);
    EXPECT_EQ(log.size(), 1u);
  }
  EXPECT_EQ(m.ActiveCount(), 0);
}

TEST(TweenTest, UnscaledRunsAtTimeScaleZeroWhileScaledStops) {
  TweenManager m;
  float scaled = 0, unscaled = 0;
  m.To([&] { return scaled; }, [&](float x) { scaled = x; }, 1.0f, 1.0f)
      .SetTimeBasis(TimeBasis::Scaled);
  m.To([&] { return unscaled; }, [&](float x) { unscaled = x; }, 1.0f, 1.0f)
      .SetIgnoreTimeScale(true);
  // Step takes the scaled time first and the unscaled second: these 20 frames add 2 s of unscaled
  // time and none of scaled.
  for (int i = 0; i < 20; ++i) m.Step(0.0f, kFrame);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_EQ(unscaled, 1.0f);
  // The unscaled tween has finished and gone; the scaled one remains, stopped but still active.
  EXPECT_EQ(m.ActiveCount(), 1);
}

TEST(TweenTest, DestroyedTargetStopsTheTweenWithoutTouchingIt) {
  TweenManager m;
  bool alive = true;
  int writes = 0, done = 0;
  float v = 0;
  Tween t = m.To([&] { return v; },
                 [&](float x) {
                   // Turns a write after the target's end into a failure at the moment it happens.
                   // The counter below checks the same from outside.
                   EXPECT_TRUE(alive);
                   ++writes;
                   v = x;
                 },
                 1.0f, 1.0f)
                .SetTarget(&v, [&] { return alive; })
                .OnComplete([&] { ++done; });
  Frames(m, 2);
  const int before = writes;
  alive = false;
  Frames(m, 20);
  EXPECT_EQ(writes, before);
  EXPECT_EQ(done, 0);
  // The end of the target also ends the tween, and without a completion: done stays 0.
  EXPECT_FALSE(t.IsActive());
}

TEST(TweenTest, KillAndCompleteEveryTweenOfATarget) {
  TweenManager m;
  int keyA = 0, keyB = 0;
  float a1 = 0, a2 = 0, b = 0;
  int done = 0;
  // The handle is dropped here, so the manager alone keeps the tween running and the key is the
  // one way left to reach it. Keys are compared as addresses, and their ints are not read.
  auto make = [&](float& x, const void* key) {
    m.To([&x] { return x; }, [&x](float v) { x = v; }, 5.0f, 1.0f).SetTarget(key).OnComplete([&] {
      ++done;
    });
  };
  make(a1, &keyA);
  make(a2, &keyA);
  make(b, &keyB);
  // The result is the number of tweens affected, and false keeps their completion callbacks from
  // running. No step is taken in this test, so all of it must take effect at once.
  EXPECT_EQ(m.CompleteTarget(&keyA, false), 2);
  EXPECT_EQ(a1, 5.0f);
  EXPECT_EQ(a2, 5.0f);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(m.KillTarget(&keyB), 1);
  EXPECT_EQ(m.KillTarget(&keyB), 0);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(m.ActiveCount(), 0);
}

TEST(TweenTest, SteadyCreateAndKillKeepsThePoolFlat) {
  TweenManager m;
  float v = 0;
  std::size_t warm = 0;
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 3000; ++i) {
      Tween t = m.To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
      // Half of the 3000 are killed straight after creation, so about 1500 are alive at the end of
      // a round. A capacity below 3000 is possible only if killed slots are used again within the
      // round.
      if (i % 2) t.Kill();
    }
    m.KillAll();
    Frames(m, 1);
    // The first round may grow the pool to its working size; later rounds with the same load must
    // not change it.
    if (round == 0) warm = m.Capacity();
    EXPECT_EQ(m.Capacity(), warm);
    EXPECT_LT(m.Capacity(), 3000u);  // a killed tween's slot is reused at once
  }
}

}  // namespace
}  // namespace rw
