// The tween components' contract: guards, snaps, start states, durations and completion order.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/EngineLoop.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "game/tween/TweenActive.h"
#include "game/tween/TweenMaterial.h"
#include "game/tween/TweenPosition.h"
#include "game/tween/TweenRotation.h"
#include "game/tween/TweenScale.h"
#include "game/tween/TweenSize.h"

namespace rw::game {
namespace {

// Pins down how the transform, size, active-state and material tweens behave when commands, time
// and completion events meet. The fixture makes components whose fields are set before they wake,
// steps the loop in fixed 0.1 s frames, and collects event names in a log that the tests compare
// with the expected order. Commands take effect partly at once (snaps, state writes) and partly
// inside a later frame, so where a check stands relative to Frames is part of what it tests. The
// members differ in their guards and start states, so a rule proven for one must not be assumed
// for another.
void ExpectVec(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Each test gets its own scene and loop, but the clock and the main tween manager are static, so
// they are cleared before and after. Tests mix freely only because nothing is left running between
// them.
class TweenComponents : public ::testing::Test {
 protected:
  TweenComponents() {
    Time::Reset();
    TweenManager::Main().KillAll();
    loop.AddSystem(std::make_unique<TweenSystem>(), 200);
  }
  ~TweenComponents() override {
    // Kills the tweens while the scene and the log still exist, because completion listeners write
    // to log through this.
    TweenManager::Main().KillAll();
    Time::Reset();
  }

  // Adds a component to a fresh object with its fields set before Awake runs, as a load would.
  template <class T>
  T* Make(std::function<void(T&)> setup = {}, bool rect = false, Transform* parent = nullptr) {
    SceneObject* o = scene.CreateObject("Obj" + std::to_string(++made), parent, rect);
    // With the object off, Awake waits until it is switched on again, so setup can fill in fields
    // and the starting transform first. Without this the start state would be applied from the
    // default values.
    o->SetActive(false);
    T* c = o->AddComponent<T>();
    if (setup) setup(*c);
    o->SetActive(true);
    return c;
  }
  void Frames(int n, float dt = 0.1f) {
    // At the default step ten frames make one second. Tests that need a one-second tween to have
    // finished run eleven in total, leaving a spare frame for rounding.
    for (int i = 0; i < n; ++i) loop.RunFrame(dt);
  }
  // Records the order of events and state changes.
  void Log(SceneEvent& ev, std::string what) {
    // The name is captured by copy because the listener lives on after this call returns.
    ev.AddListener([this, what] { log.push_back(what); });
  }

  Scene scene;
  EngineLoop loop{scene, false};
  std::vector<std::string> log;
  int made = 0;
};

TEST_F(TweenComponents, ScaleStartStateRelativeAndClearedAxes) {
  struct Case {
    const char* name;
    bool relative, z, state;
    glm::vec3 expected;
  };
  // The object starts at scale (2, 2, 2); default values are in (1, 1, 0) and out (0, 0, 0).
  const Case cases[] = {
      {"absolute out", false, true, false, {0, 0, 0}},
      {"absolute in writes z = 0", false, true, true, {1, 1, 0}},
      {"absolute in, z cleared", false, false, true, {1, 1, 2}},
      {"relative out is the origin", true, true, false, {2, 2, 2}},
      {"relative in adds to x and y", true, true, true, {3, 3, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* s = Make<TweenScale>([&](TweenScale& t) {
      t.GetTransform().SetLocalScale({2, 2, 2});
      t.relative = c.relative;
      t.z = c.z;
      t.startState = c.state;
    });
    EXPECT_EQ(s->State(), c.state);
    // No frame has run yet: TweenScale applies its start state while it wakes. For the last row
    // the origin (2, 2, 2) plus (1, 1, 0) gives (3, 3, 2).
    ExpectVec(s->GetTransform().LocalScale(), c.expected);  // applied on creation
  }
  // A cleared axis keeps what other code writes while the others follow the tween.
  auto* s = Make<TweenScale>([](TweenScale& t) {
    t.y = false;
    t.timeIn = 1;
    t.easeIn = static_cast<int32_t>(Ease::Linear);
  });
  s->GetTransform().SetLocalScale({0, 7, 0});
  s->In();
  Frames(5);
  // Five of ten linear frames bring x from 0 to 0.5. The 7 on y is kept, and z runs from 0 to 0.
  ExpectVec(s->GetTransform().LocalScale(), {0.5f, 7, 0});
}

// A layout group places its children by their size, so scaling one of them has to trigger a new
// layout or its neighbours would stay where they were.
TEST_F(TweenComponents, ScaleInsideARowLayoutRebuildsTheRowEveryStep) {
  SceneObject* canvas = scene.CreateObject("Canvas", nullptr, true);
  canvas->AddComponent<Canvas>();
  SceneObject* row = scene.CreateObject("Row", &canvas->GetTransform(), true);
  row->AddComponent<HorizontalLayoutGroup>()->spacing = 10;
  auto* a = Make<TweenScale>(
      [](TweenScale& t) {
        t.valueIn = {1, 1, 1};
        t.timeIn = 1;
      },
      true, &row->GetTransform());
  SceneObject* b = scene.CreateObject("B", &row->GetTransform(), true);
  auto* rb = b->GetRectTransform();
  a->In();
  // A marker position that no layout would give: if it is still there after a frame, the row was
  // not laid out again.
  rb->anchoredPosition = {999, 999};
  Frames(1);
  EXPECT_NE(rb->anchoredPosition, glm::vec2(999, 999)) << "the row was laid out again";
  // The growing element pushes its neighbour further along on every step.
  const glm::vec2 placed = rb->anchoredPosition;
  rb->anchoredPosition = {999, 999};
  Frames(1);
  // The first element is larger than a frame ago, so its neighbour lands further right; y stays
  // the same because the row only runs along x.
  EXPECT_GT(rb->anchoredPosition.x, placed.x);
  EXPECT_EQ(rb->anchoredPosition.y, placed.y);
}

TEST_F(TweenComponents, ScaleChangeGuardLeavesARunningTweenAlone) {
  auto* s = Make<TweenScale>([](TweenScale& t) {
    t.valueIn = {1, 1, 1};
    t.timeIn = 1;
    t.easeIn = static_cast<int32_t>(Ease::Linear);
  });
  Log(s->onInComplete, "in");
  s->SetState(true);
  Frames(5);
  // Keeps the handle, so that a repeated command that quietly started a new tween would show up as
  // a different one.
  const Tween before = s->CurrentTween();
  s->SetState(true);
  s->In();  // already in: nothing, although the tween has not arrived
  EXPECT_EQ(s->CurrentTween(), before);
  ExpectVec(s->GetTransform().LocalScale(), {0.5f, 0.5f, 0.5f});
  // These bring the total to 1.1 s, just past the end of the first tween. Had the repeated calls
  // restarted it, the scale would not have reached 1 yet.
  Frames(6);
  ExpectVec(s->GetTransform().LocalScale(), {1, 1, 1});
  EXPECT_EQ(log, (std::vector<std::string>{"in"}));
}

TEST_F(TweenComponents, OutMidInSnapsWhileABareStateWriteDoesNot) {
  for (bool useOut : {true, false}) {
    SCOPED_TRACE(useOut ? "Out()" : "State = false");
    auto* s = Make<TweenScale>([](TweenScale& t) {
      t.valueIn = {1, 1, 1};
      t.timeIn = t.timeOut = 1;
      t.easeIn = t.easeOut = static_cast<int32_t>(Ease::Linear);
    });
    s->In();
    Frames(4);  // 0.4 of the way in
    if (useOut)
      s->Out();
    else
      s->SetState(false);
    EXPECT_FALSE(s->State());
    // Out() first jumps to the in value, so the scale reads 1 at once; a bare state write goes on
    // from 0.4.
    ExpectVec(s->GetTransform().LocalScale(), useOut ? glm::vec3(1) : glm::vec3(0.4f));
    Frames(5);
    // Both out tweens last a full second whatever their starting value. After half of it, 1 has
    // fallen to 0.5 and 0.4 to 0.2.
    ExpectVec(s->GetTransform().LocalScale(), useOut ? glm::vec3(0.5f) : glm::vec3(0.2f));
  }
}

TEST_F(TweenComponents, ForceSetStateSnapsButTheRunningTweenKeepsWritingAndCompletes) {
  auto* s = Make<TweenScale>([](TweenScale& t) {
    t.valueIn = {1, 1, 1};
    t.timeIn = 1;
    t.easeIn = static_cast<int32_t>(Ease::Linear);
  });
  Log(s->onInComplete, "in");
  s->In();
  Frames(5);
  // Writes the out value and the state but does not stop the in tween, which overwrites the scale
  // on the next frame.
  s->ForceSetState(false);
  ExpectVec(s->GetTransform().LocalScale(), {0, 0, 0});
  EXPECT_FALSE(s->State());
  Frames(1);
  // The in tween never noticed the snap: six of its ten frames have passed, so it writes 0.6.
  ExpectVec(s->GetTransform().LocalScale(), {0.6f, 0.6f, 0.6f});
  Frames(5);
  EXPECT_EQ(log, (std::vector<std::string>{"in"}));
  EXPECT_FALSE(s->State()) << "TweenScale's completions do not write state";

  // ForceIn on a component that is already in replays the path and its event.
  s->ForceSetState(true);
  s->ForceIn();
  // The replay starts from the out value, so the scale is 0 straight after the call although the
  // line before had put it at 1.
  ExpectVec(s->GetTransform().LocalScale(), {0, 0, 0});
  Frames(11);
  EXPECT_EQ(log, (std::vector<std::string>{"in", "in"}));
}

TEST_F(TweenComponents, TriggerOutWhenInCompleteAndZeroDurationsStillComplete) {
  // No durations are set, so both directions run with their default length of zero.
  auto* s = Make<TweenScale>([](TweenScale& t) {
    t.valueIn = {1, 1, 1};
    t.triggerOutWhenInComplete = true;
  });
  Log(s->onInComplete, "in");
  Log(s->onOutComplete, "out");
  s->In();
  EXPECT_TRUE(log.empty()) << "even a zero-length tween completes in the tween stage";
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"in"}));
  // The in completion has already turned the state to out, but the out tween it started finishes
  // only in the next frame, so the two events come one frame apart.
  EXPECT_FALSE(s->State());
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"in", "out"}));
  ExpectVec(s->GetTransform().LocalScale(), {0, 0, 0});
}

TEST_F(TweenComponents, ScaledTimeStopsAtTimeScaleZeroUnlessIgnored) {
  // Leaves ignoreTimeScale at its default, which is to run on real time; the second component opts
  // into scaled time.
  auto* real = Make<TweenScale>([](TweenScale& t) {
    t.timeIn = 0.5f;
    t.valueIn = {1, 1, 1};
  });
  auto* game = Make<TweenScale>([](TweenScale& t) {
    t.timeIn = 0.5f;
    t.valueIn = {1, 1, 1};
    t.ignoreTimeScale = false;
  });
  Time::SetTimeScale(0);
  real->In();
  game->In();
  // Six frames are 0.6 s of real time, enough for the 0.5 s tween. In scaled time nothing passes,
  // so the other stays at its out value.
  Frames(6);
  ExpectVec(real->GetTransform().LocalScale(), {1, 1, 1});
  ExpectVec(game->GetTransform().LocalScale(), {0, 0, 0});
}

// With destroyWhenOut and disactiveWhenOut set, each member orders its out completion its own way.
TEST_F(TweenComponents, OutCompletionOrderOfEventDestroyAndDeactivate) {
  // Notes what a listener can see at the moment the event is raised: the object's own active flag,
  // a pending destroy request and the tween's state. The component is held by reference, which
  // works because destruction waits until the end of the frame.
  auto watch = [this](SceneEvent& ev, Component& c, std::function<bool()> state) {
    ev.AddListener([this, &c, state] {
      log.push_back(std::string(c.Owner().ActiveSelf() ? "active" : "inactive") +
                    (c.Owner().DestroyRequested() ? " destroying" : "") +
                    (state() ? " state=in" : " state=out"));
    });
  };
  auto* s = Make<TweenScale>([](TweenScale& t) {
    t.startState = true;
    t.destroyWhenOut = t.disactiveWhenOut = true;
  });
  auto* p = Make<TweenPosition>([](TweenPosition& t) {
    t.startState = true;
    t.destroyWhenOut = t.disactiveWhenOut = true;
  });
  Frames(1);  // TweenPosition's start state runs before the first frame
  watch(s->onOutComplete, *s, [s] { return s->State(); });
  watch(p->onOutComplete, *p, [p] { return p->State(); });
  // Ref handles turn false once the object is gone, whereas the raw pointers s and p must not be
  // used after the frame below.
  Ref<SceneObject> so(&s->Owner()), po(&p->Owner());
  s->Out();
  p->Out();
  loop.RunFrame(0.1f);  // completions, then the deferred destruction at the end of the frame
  // In both cases the state is already out, while neither the destroy request nor the deactivation
  // has happened yet.
  EXPECT_EQ(log, (std::vector<std::string>{"active state=out", "active state=out"}));
  EXPECT_FALSE(so);
  EXPECT_FALSE(po);
}

TEST_F(TweenComponents, PositionHasNoGuardSnapsWhenInactiveAndActivatesOnAnyCommand) {
  SceneObject* holder = scene.CreateObject("Holder");
  auto* p = Make<TweenPosition>(
      [](TweenPosition& t) {
        t.valueIn = {4, 0, 0};
        t.timeIn = 1;
        t.easeIn = static_cast<int32_t>(Ease::Linear);
      },
      false, &holder->GetTransform());
  Log(p->onInComplete, "in");
  Frames(1);
  p->SetState(true);
  Frames(5);
  // The first tween is half way, at x = 2. The new one takes a full second from there, so eleven
  // frames are needed again, and the replaced tween never raises its event.
  p->SetState(true);  // restarts from the current value and completes again
  Frames(11);
  EXPECT_EQ(log, (std::vector<std::string>{"in"}));
  ExpectVec(p->GetTransform().LocalPosition(), {4, 0, 0});

  // Inactive in the hierarchy: the write snaps, raises nothing and leaves a running tween be.
  p->valueOut = {-2, 0, 0};
  p->timeOut = 1;
  p->SetState(false);
  Frames(2);
  // Switches off the parent, so the object's own flag stays on while it is inactive in the
  // hierarchy.
  holder->SetActive(false);
  p->SetState(true);
  ExpectVec(p->GetTransform().LocalPosition(), {4, 0, 0});
  EXPECT_TRUE(p->CurrentTween().IsActive()) << "the out tween keeps running";
  // Together with the two frames before, this takes the one-second out tween past its end, so its
  // completion runs after the snap and has the last word on the state.
  Frames(9);
  EXPECT_EQ(log, (std::vector<std::string>{"in"}));
  EXPECT_FALSE(p->State()) << "the old out tween completed and wrote state";

  // With activeWhenIn even Out() activates the object.
  p->activeWhenIn = true;
  p->ForceSetState(true);
  // Now it is the object's own flag that is off, and the parent comes back on, so only the command
  // can make the object active.
  p->Owner().SetActive(false);
  holder->SetActive(true);
  p->Out();
  EXPECT_TRUE(p->Owner().ActiveSelf());
}

TEST_F(TweenComponents, PositionOnAnInterfaceElementUsesTheAnchoredPositionAndSkipsZ) {
  auto* p = Make<TweenPosition>(
      [](TweenPosition& t) {
        t.valueIn = {10, 20, 30};
        t.valueOut = {1, 2, 3};
        t.relative = true;
      },
      /*rect=*/true);
  auto* rect = p->Owner().GetRectTransform();
  // Set after creation but before the first frame. The origin is read in that frame, so out gives
  // 100 + 1 and 100 + 2, and in gives 110 and 120.
  rect->anchoredPosition = {100, 100};
  Frames(1);  // start state: out, relative to the origin captured now
  EXPECT_EQ(rect->anchoredPosition, glm::vec2(101, 102));
  p->In();
  Frames(1);
  EXPECT_EQ(rect->anchoredPosition, glm::vec2(110, 120));
  // The 30 authored for z has no place in a two-dimensional anchored position and must not leak
  // into the transform.
  EXPECT_EQ(p->GetTransform().LocalPosition().z, 0.0f);

  // ignoreStartState keeps the authored position; the first write tweens from (0, 0, 0).
  auto* q = Make<TweenPosition>([](TweenPosition& t) {
    t.GetTransform().SetLocalPosition({5, 5, 5});
    t.ignoreStartState = true;
    t.valueIn = {8, 8, 8};
    t.timeIn = 1;
    t.easeIn = static_cast<int32_t>(Ease::Linear);
  });
  Frames(1);
  ExpectVec(q->GetTransform().LocalPosition(), {5, 5, 5});
  q->SetState(true);
  Frames(5);
  // Half way from 0 to 8 is 4. Starting from the position on show, 5, would have given 6.5.
  ExpectVec(q->GetTransform().LocalPosition(), {4, 4, 4});
}

TEST_F(TweenComponents, RotationDefaultsTurnsAndExternalTime) {
  auto* r = Make<TweenRotation>([](TweenRotation& t) {
    t.GetTransform().SetLocalEulerAngles({10, 20, 30});
  });
  Frames(1);
  EXPECT_TRUE(r->State());
  // The object was turned by (10, 20, 30) and ends at zero because this component starts in by
  // default. Comparing the forward direction avoids the problem that a quaternion and its negative
  // are the same rotation.
  ExpectVec(r->GetTransform().LocalRotation() * kForward, kForward);  // snapped to 0

  auto* turn = Make<TweenRotation>([](TweenRotation& t) {
    t.relative = true;
    t.valueIn = {0, 360, 0};
    t.timeIn = 1;
    t.easeIn = static_cast<int32_t>(Ease::Linear);
    t.externalTimeOut = [] { return 3.0f; };
  });
  Frames(1);
  // This component starts in, so it is put out first to give In() a whole turn to run.
  turn->ForceSetState(false);
  turn->In();
  Frames(5);
  // Five of ten linear frames cover 180 of the 360 degrees. The tween has to work on angles: as
  // rotations, 0 and 360 are equal and nothing would move.
  ExpectVec(turn->GetTransform().LocalRotation() * kForward, -kForward);  // half a turn
  EXPECT_FLOAT_EQ(turn->CurrentTween().Duration(), 1.0f) << "no delegate for in: timeIn";
  Frames(6);
  ExpectVec(turn->GetTransform().LocalRotation() * kForward, kForward);
  turn->Out();
  // The out direction has a delegate, and its 3 s take the place of timeOut.
  EXPECT_FLOAT_EQ(turn->CurrentTween().Duration(), 3.0f);
}

TEST_F(TweenComponents, SizeCommandBeforeTheFirstFrameCancelsTheStartStateAndAxesHold) {
  auto* s = Make<TweenSize>(
      [](TweenSize& t) {
        t.startState = true;
        t.x = false;
      },
      true);
  auto* rect = s->Owner().GetRectTransform();
  rect->sizeDelta = {30, 40};
  s->SetState(false);  // the current value: changes nothing, but still wins over startState
  Frames(1);
  EXPECT_FALSE(s->State());
  // Neither value was written: the start state was cancelled, and the command matched the state
  // the component already had.
  EXPECT_EQ(rect->sizeDelta, glm::vec2(30, 40));
  s->In();
  Frames(1);
  EXPECT_EQ(rect->sizeDelta, glm::vec2(30, 100)) << "only the height follows";
  EXPECT_TRUE(s->State());
}

// Adds a record of the object's own active flag at each event, which shows whether the switch
// comes before or after the event is raised.
class TweenActiveTest : public TweenComponents {
 protected:
  TweenActive* MakeActive(bool active) {
    auto* a = Make<TweenActive>();
    Frames(1);  // start state: whether the object is active
    a->Owner().SetActive(active);
    // Listeners are added only after the first frame, so the log holds nothing but the results of
    // the test's own commands.
    Log(a->onInComplete, "in");
    Log(a->onOutComplete, "out");
    a->onInComplete.AddListener([this, a] { seenActive.push_back(a->Owner().ActiveSelf()); });
    a->onOutComplete.AddListener([this, a] { seenActive.push_back(a->Owner().ActiveSelf()); });
    return a;
  }
  std::vector<bool> seenActive;
};

TEST_F(TweenActiveTest, InActivatesAfterTimeInOnRealTimeRaisingTheEventFirst) {
  auto* a = MakeActive(true);
  a->ForceSetState(false);
  EXPECT_FALSE(a->Owner().ActiveSelf());
  Time::SetTimeScale(0);
  a->In();
  // The state changes at once, while the object itself waits for timeIn.
  EXPECT_TRUE(a->State());
  // The default timeIn is one second: after nine frames the object is still off, and the tenth
  // switches it on.
  Frames(9);
  EXPECT_FALSE(a->Owner().ActiveSelf());
  Frames(1);
  EXPECT_TRUE(a->Owner().ActiveSelf());
  EXPECT_EQ(log, (std::vector<std::string>{"in"}));
  // The listener saw the object still inactive, so in raises its event before activating.
  EXPECT_EQ(seenActive, (std::vector<bool>{false}));
}

TEST_F(TweenActiveTest, ACommandTheOtherWayCancelsThePendingTimer) {
  auto* a = MakeActive(true);
  a->Out();
  Frames(5);
  a->In();
  // Long enough for both timers, so an out timer that had survived would show up in the log.
  Frames(20);
  EXPECT_TRUE(a->Owner().ActiveSelf());
  EXPECT_EQ(log, (std::vector<std::string>{"in"})) << "never out";

  a->Out();
  Frames(10);
  EXPECT_FALSE(a->Owner().ActiveSelf());
  EXPECT_EQ(log, (std::vector<std::string>{"in", "out"}));
  // The in event found the object still active (it never went off); the out event finds it off.
  EXPECT_EQ(seenActive, (std::vector<bool>{true, false})) << "out: deactivated, then the event";
}

TEST_F(TweenActiveTest, ForceSetStateActsAtOnceAndAPendingTimerStillSwitches) {
  auto* a = MakeActive(true);
  a->ForceIn();  // active and in: off at once, on again after timeIn
  EXPECT_FALSE(a->Owner().ActiveSelf());
  Frames(5);
  // Five frames into the one-second timer this writes out at once but leaves the timer pending.
  // Five frames later the timer fires and sets both the state and the object back to in.
  a->ForceSetState(false);
  EXPECT_FALSE(a->State());
  Frames(5);
  EXPECT_TRUE(a->State());
  EXPECT_TRUE(a->Owner().ActiveSelf());
  EXPECT_EQ(log, (std::vector<std::string>{"in"}));
  a->Switch();
  Frames(10);
  EXPECT_FALSE(a->Owner().ActiveSelf());
}

TEST_F(TweenComponents, MaterialShowsInFirstAndSwitchAlternates) {
  auto red = std::make_shared<Material>("red");
  auto blue = std::make_shared<Material>("blue");
  SceneObject* o = scene.CreateObject("Box");
  auto* mr = o->AddComponent<MeshRenderer>();
  auto* m = o->AddComponent<TweenMaterial>();
  m->valueIn = red;
  m->valueOut = blue;
  Frames(1);
  EXPECT_TRUE(m->State());
  EXPECT_EQ(mr->SharedMaterial(), red);
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    // No frame runs between the switches: a material is swapped at once. Starting from in, three
    // switches give out, in, out.
    m->Switch();
    seen.push_back(mr->SharedMaterial()->name);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"blue", "red", "blue"}));
  m->ForceIn();
  EXPECT_EQ(mr->SharedMaterial(), red);
  m->In();  // already in: nothing
  EXPECT_EQ(mr->SharedMaterial(), red);

  // Without a mesh renderer nothing is written, and one added later is found.
  SceneObject* bare = scene.CreateObject("Bare");
  auto* lonely = bare->AddComponent<TweenMaterial>();
  lonely->valueOut = blue;
  Frames(1);
  lonely->Out();
  EXPECT_FALSE(lonely->State());
  auto* late = bare->AddComponent<MeshRenderer>();
  // The renderer is looked up when a value is written rather than once at creation, so one added
  // after the first frame is still used.
  lonely->In();
  EXPECT_EQ(late->SharedMaterial(), nullptr) << "valueIn is unset";
  lonely->Out();
  EXPECT_EQ(late->SharedMaterial(), blue);
}

TEST_F(TweenComponents, AuthoredFieldsAndEventsDriveAnotherTween) {
  Template tmpl{"inline.json", json::parse(R"({
    "name": "Root",
    "components": [{"type": "TweenScale", "valueIn": [2, 2, 2], "timeIn": 0.5, "easeIn": 1,
                    "startState": true,
                    "onInComplete": [{"target": "Light", "component": "TweenActive",
                                      "method": "ForceIn"}]}],
    "children": [{"name": "Light", "components": [{"type": "TweenActive", "timeIn": 0.2}]}]
  })")};
  SceneObject* root = Instantiate(tmpl, nullptr, scene);
  auto* s = root->GetComponent<TweenScale>();
  auto* light = root->GetTransform().Find("Light")->Owner().GetComponent<TweenActive>();
  ASSERT_TRUE(s && light);
  EXPECT_EQ(s->valueIn, glm::vec3(2));
  EXPECT_EQ(s->easeIn, 1);
  // The easing for out was not authored, so the default of 9 remains.
  EXPECT_EQ(s->easeOut, 9);
  EXPECT_TRUE(s->State());
  EXPECT_EQ(s->GetTransform().LocalScale(), glm::vec3(2)) << "start state from authored fields";
  Frames(1);
  // The start state is already in, so a guarded In() would do nothing; ForceIn replays the path
  // from the out value.
  s->ForceIn();
  Frames(3);
  // Three frames are 0.3 s of 0.5 s, and 0.6 of the way from 0 to 2 is 1.2.
  EXPECT_NEAR(s->GetTransform().LocalScale().x, 1.2f, 1e-3f);
  Frames(2);  // in completes: the light goes off and comes back 0.2 s later
  EXPECT_FALSE(light->Owner().ActiveSelf());
  Frames(2);
  EXPECT_TRUE(light->Owner().ActiveSelf());
}

TEST_F(TweenComponents, AnUnknownEaseNumberIsAContentErrorNamingTheField) {
  Template tmpl{"bad.json", json::parse(R"({
    "name": "Root", "components": [{"type": "TweenPosition", "easeOut": 36}]})")};
  try {
    Instantiate(tmpl, nullptr, scene);
    // Reached only if Instantiate did not throw; FAIL records the failure and leaves the test.
    FAIL() << "expected a ContentError";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.File(), "bad.json");
    EXPECT_NE(e.Pointer().find("/easeOut"), std::string::npos) << e.Pointer();
    EXPECT_NE(e.Message().find("36"), std::string::npos) << e.Message();
  }
  // Instantiate must take back the object it had begun before the bad field was met, or a failed
  // load would leave half-built objects in the scene.
  EXPECT_EQ(scene.Find("Root"), nullptr) << "nothing of the broken copy remains";
}

}  // namespace
}  // namespace rw::game
