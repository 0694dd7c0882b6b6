// Transform tweens, the frame-loop stage and waiting on a tween from a routine.
#include <gtest/gtest.h>

#include "engine/app/EngineLoop.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/WaitFor.h"

namespace rw {
namespace {

// Runs transform tweens with fixed time steps and compares positions, scales and rotations
// part-way and at the end. The fixture steps a manager of its own by hand, while the last test
// goes through EngineLoop, the shared main manager and routines that wait on tweens. Linear easing
// is set where an exact value part-way is checked, so it follows directly from the elapsed time.
// Lifetime is covered too: destroyed objects, and tweens killed or completed by target.
void ExpectVec(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTweens : public ::testing::Test {
 protected:
  void Frames(int n, float dt = 0.1f) {
    // The same step is passed as scaled and unscaled time, so ignoring the time scale makes no
    // difference in these tests.
    for (int i = 0; i < n; ++i) m.Step(dt, dt);
  }
  // Members are initialised in this order: the objects need the scene, `obj` needs `parent`, and
  // `t` refers into `obj`.
  Scene scene;
  TweenManager m;
  SceneObject* parent = scene.CreateObject("Parent");
  SceneObject* obj = scene.CreateObject("Obj", &parent->GetTransform());
  Transform& t = obj->GetTransform();
};

TEST_F(TransformTweens, MovesReachTheirEndAndPassHalfWayLinearly) {
  // The offset makes world and local positions differ: a world target of x = 12 must end at local
  // x = 2.
  parent->GetTransform().SetLocalPosition({10, 0, 0});
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    Tween (*start)(Transform&, TweenManager&);
    glm::vec3 mid, local;
  };
  const Case cases[] = {
      {"world",
       [](Transform& t, TweenManager& m) {
         return MoveTo(t, {12, 4, 0}, 1, false, m);
       },
       {1, 2, 0},
       {2, 4, 0}},
      {"local",
       [](Transform& t, TweenManager& m) {
         return LocalMoveTo(t, {2, 4, 6}, 1, false, m);
       },
       {1, 2, 3},
       {2, 4, 6}},
      {"local x",
       [](Transform& t, TweenManager& m) { return LocalMoveXTo(t, 4, 1, false, m); },
       {2, 0, 0},
       {4, 0, 0}},
      {"local y",
       [](Transform& t, TweenManager& m) { return LocalMoveYTo(t, 4, 1, false, m); },
       {0, 2, 0},
       {0, 4, 0}},
      {"world y",
       [](Transform& t, TweenManager& m) { return MoveYTo(t, -4, 1, false, m); },
       {0, -2, 0},
       {0, -4, 0}},
      {"scale",
       [](Transform& t, TweenManager& m) { return ScaleTo(t, 3.0f, 1, m); },
       {0, 0, 0},
       {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t.SetLocalPosition({0, 0, 0});
    t.SetLocalScale({1, 1, 1});
    c.start(t, m).SetEase(Ease::Linear);
    // Five steps of 0.1 s are half of the one-second tween, so a linear move is exactly half-way.
    Frames(5);
    if (std::string(c.name) == "scale") {
      ExpectVec(t.LocalScale(), {2, 2, 2});
    } else {
      ExpectVec(t.LocalPosition(), c.mid);
    }
    // Brings the total to 1.1 s, so rounding in the summed steps can't leave the tween just short
    // of its end.
    Frames(6);
    if (std::string(c.name) == "scale") {
      ExpectVec(t.LocalScale(), {3, 3, 3});
    } else {
      ExpectVec(t.LocalPosition(), c.local);
    }
  }
}

TEST_F(TransformTweens, SingleAxisLeavesTheOthersToOtherCodeAndSnappingRounds) {
  LocalMoveXTo(t, 10, 1, /*snapping=*/true, m).SetEase(Ease::Linear);
  Frames(3);
  // Other code moves y while the tween runs; writing the whole vector on the next step would undo
  // the 7.
  t.SetLocalPosition({t.LocalPosition().x, 7, 0});
  Frames(1);  // 0.4 s: x = 4 exactly after rounding
  ExpectVec(t.LocalPosition(), {4, 7, 0});
  t.SetLocalPosition({4, 7, 0});
  Frames(1);  // 0.5 s
  // Compared exactly, since snapping must give a whole number and not one merely close to 5.
  EXPECT_EQ(t.LocalPosition().x, 5.0f);
}

TEST_F(TransformTweens, RotationsTakeTheShortWayOrAddLocalTurns) {
  RotateTo(t, glm::vec3(0, 270, 0), 1, m).SetEase(Ease::Linear);
  Frames(5);
  // The short way to 270 is -90 about y, so half-way is -45, not 135.
  ExpectVec(t.Rotation() * kForward, QuatFromEuler({0, -45, 0}) * kForward);
  Frames(6);
  ExpectVec(t.Rotation() * kForward, QuatFromEuler({0, 270, 0}) * kForward);

  t.SetLocalRotation(glm::quat(1, 0, 0, 0));
  // A full turn ends where it began, so as a target rotation it would not move; it has to be added
  // as an angle. The half-way check proves that it really turns.
  RotateByLocal(t, {0, 360, 0}, 1, m).SetEase(Ease::Linear);
  Frames(5);
  ExpectVec(t.LocalRotation() * kForward, -kForward);  // half a turn
  Frames(6);
  ExpectVec(t.LocalRotation() * kForward, kForward);

  // The point is given relative to the object's own position, which the parent shifts, so the
  // direction is straight along x.
  LookAtPoint(t, glm::vec3(10, 0, 0) + t.Position(), m);
  Frames(1);
  ExpectVec(t.Forward(), kRight);
}

TEST_F(TransformTweens, JumpHopsAndLands) {
  JumpTo(t, {4, 0, 0}, 2.0f, 2, 1.0f, false, m).SetEase(Ease::Linear);
  Frames(2);  // 0.2: first hop (0 .. 0.5) is at 40 % of its arc
  // Each hop lasts 0.5 s, so 0.2 s is 40 % of the first. The arc 4 * height * p * (1 - p) gives 4
  // * 2 * 0.4 * 0.6 = 1.92.
  EXPECT_NEAR(t.Position().y, 4 * 2.0f * 0.4f * 0.6f, 1e-3f);
  Frames(3);  // 0.5: between hops, on the ground
  EXPECT_NEAR(t.Position().y, 0.0f, 1e-3f);
  EXPECT_NEAR(t.Position().x, 2.0f, 1e-3f);
  Frames(6);
  ExpectVec(t.Position(), {4, 0, 0});
}

TEST_F(TransformTweens, PunchesSwingAwayAndReturnToTheStart) {
  t.SetLocalPosition({1, 1, 1});
  t.SetLocalScale({2, 2, 2});
  // Three punches run at once on position, scale and rotation, and none may disturb the others'
  // return to the start.
  PunchPosition(t, {0, 1, 0}, 1.0f, 4, 0.5f, false, m).SetEase(Ease::Linear);
  PunchScale(t, {1, 1, 1}, 1.0f, 4, 1.0f, m).SetEase(Ease::Linear);
  PunchRotation(t, {0, 30, 0}, 1.0f, 4, 1.0f, m).SetEase(Ease::Linear);
  float highest = 1, lowest = 1;
  for (int i = 0; i < 40; ++i) {
    // Forty small steps cover the whole second finely enough to catch the peaks of the swing.
    m.Step(0.025f, 0.025f);
    highest = std::max(highest, t.LocalPosition().y);
    lowest = std::min(lowest, t.LocalPosition().y);
  }
  EXPECT_GT(highest, 1.5f);
  EXPECT_LT(lowest, 1.0f);
  // With a highest point of 1.8, for example, the lowest must stay above 0.2.
  EXPECT_GT(lowest, 1.0f - (highest - 1.0f));  // elasticity 0.5: the back swing is smaller
  Frames(2);
  ExpectVec(t.LocalPosition(), {1, 1, 1});
  ExpectVec(t.LocalScale(), {2, 2, 2});
  ExpectVec(t.LocalRotation() * kForward, kForward);
  EXPECT_EQ(m.ActiveCount(), 0);
}

TEST_F(TransformTweens, APunchRidesOnWhateverElseChangesTheSameValue) {
  struct Case {
    const char* name;
    Tween (*other)(Transform&, TweenManager&);
    glm::vec3 end;
  };
  const Case cases[] = {
      {"a scale added beside it",
       [](Transform& t, TweenManager& m) {
         return ScaleBy(t, {1, 0.5f, 1}, 0.3f, m);
       },
       {3, 2.5f, 3}},
      {"a second punch",
       [](Transform& t, TweenManager& m) {
         return PunchScale(t, {0.5f, 0, 0}, 0.4f, 3, 1.0f, m);
       },
       {2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.SetLocalScale({2, 2, 2});
    PunchScale(t, {0, 1, 0}, 1.0f, 5, 1.0f, m);
    // Lets the punch move the scale off 2 before the other tween starts, so the latter begins from
    // a displaced value.
    Frames(1);
    c.other(t, m);
    Frames(12);
    // 1.3 s have passed, so both have ended. ScaleBy must leave its full change, 2 + 0.5 = 2.5 in
    // y, and the punches nothing. The tight tolerance would show any remainder.
    ExpectVec(t.LocalScale(), c.end, 1e-5f);
    EXPECT_EQ(m.ActiveCount(), 0);
  }
}

TEST_F(TransformTweens, ATweenOnADestroyedObjectDiesQuietly) {
  int done = 0;
  Tween tw = MoveTo(t, {5, 5, 5}, 1, false, m).OnComplete([&] { ++done; });
  Frames(2);
  scene.Destroy(obj);
  // Destroy only marks the object; it is freed here, while the tween's target still refers to it.
  scene.FlushDestroyed();
  Frames(20);  // would write through a dangling pointer if it still ran
  EXPECT_FALSE(tw.IsActive());
  // Dying with its target is not completion, so OnComplete must stay silent.
  EXPECT_EQ(done, 0);
}

TEST_F(TransformTweens, KillAndCompleteByObject) {
  Tween a = MoveTo(t, {5, 0, 0}, 1, false, m);
  Tween b = ScaleTo(t, 2.0f, 1, m);
  EXPECT_TRUE(a.IsActive() && b.IsActive());
  Tween other = ScaleTo(parent->GetTransform(), 2.0f, 1, m);
  // Completing jumps both tweens to their end values without a time step and returns how many were
  // affected.
  EXPECT_EQ(m.CompleteTarget(t), 2);
  ExpectVec(t.Position(), {5, 0, 0});
  ExpectVec(t.LocalScale(), {2, 2, 2});
  EXPECT_FALSE(a.IsActive() || b.IsActive());
  EXPECT_TRUE(other.IsActive());
  EXPECT_EQ(m.KillTarget(parent->GetTransform()), 1);
  // Killing, unlike completing, leaves the value where it is, and no step had been run.
  ExpectVec(parent->GetTransform().LocalScale(), {1, 1, 1});
}

class Waiter : public Component {
 public:
  Tween tween;
  bool resumed = false;
  void Start() override { StartRoutine(Wait(tween)); }
  // The tween is taken by value, so the handle is kept in the coroutine's own frame while it is
  // suspended.
  Routine Wait(Tween t) {
    co_await WaitFor(t);
    resumed = true;
  }
};

TEST(TweenSystemTest, StepsScaledAndUnscaledTimeAndRoutinesWaitForTweens) {
  Time::Reset();
  // The main manager is shared by the whole program, so tweens left by other tests would otherwise
  // be stepped too.
  TweenManager::Main().KillAll();
  Scene scene;
  EngineLoop loop{scene, false};
  loop.AddSystem(std::make_unique<TweenSystem>(), 200);
  float scaled = 0, unscaled = 0;
  auto& m = TweenManager::Main();
  Tween s = m.To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.5f);
  Tween u = m.To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 0.5f)
                .SetIgnoreTimeScale(true);
  auto* waiter = scene.CreateObject("W")->AddComponent<Waiter>();
  // Set before the first frame, because Start passes the tween to the routine and a later change
  // would not reach it.
  waiter->tween = u;
  // Lasts 100 s, so within this test only Kill() can end it.
  Tween doomed = m.To([&] { return scaled; }, [](float) {}, 1.0f, 100.0f);
  auto* killedWaiter = scene.CreateObject("K")->AddComponent<Waiter>();
  killedWaiter->tween = doomed;
  // At scale 0 the ordinary tween stands still, while the one that ignores the scale goes on with
  // real frame time.
  Time::SetTimeScale(0);
  loop.RunFrame(0.1f);
  EXPECT_FALSE(killedWaiter->resumed);
  doomed.Kill();
  loop.RunFrame(0.1f);
  EXPECT_TRUE(killedWaiter->resumed) << "a tween that dies ends the wait too";
  // With the two frames above this makes five of 0.1 s, the full 0.5 s of the unscaled tween.
  for (int i = 0; i < 3; ++i) loop.RunFrame(0.1f);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_EQ(unscaled, 1.0f);
  EXPECT_TRUE(s.IsActive());
  loop.RunFrame(0.1f);  // the routine sees the tween gone on the frame after it ended
  EXPECT_TRUE(waiter->resumed);
  Time::SetTimeScale(1);
  // Scaled time starts from zero only now, so the 0.5 s tween needs five frames; the sixth allows
  // for rounding.
  for (int i = 0; i < 6; ++i) loop.RunFrame(0.1f);
  EXPECT_EQ(scaled, 1.0f);
  Time::Reset();
}

}  // namespace
}  // namespace rw
